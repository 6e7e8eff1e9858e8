// The music library in the browser: our module player feeding Web Audio. The page's audio
// starts at the player's first key press or click, as browsers allow no sound before one.
#include "tonrix/web/Tonrix.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tonrix/ModPlayer.h"

namespace {

// Amiga channels are panned hard left and right; a narrower image is kinder on headphones.
constexpr int kStereoMix = 40;
constexpr long kMaxModuleBytes = 8L * 1024 * 1024;
// About 46 ms a buffer at 44.1 kHz: short enough for no more than about 100 ms of delay, long
// enough for a busy page not to run dry.
constexpr int kBufferFrames = 2048;

std::unique_ptr<tonrix::ModPlayer> playing;
bool started = false;
std::vector<std::int16_t> mix(kBufferFrames * 2);
std::vector<float> left(kBufferFrames), right(kBufferFrames);
long long renderedFrames = 0;
long long loudFrames = 0;

std::vector<std::uint8_t> ReadFile(const char* fileName) {
  std::vector<std::uint8_t> bytes;
  if (fileName == nullptr || *fileName == '\0') return bytes;
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return bytes;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size > 0 && size <= kMaxModuleBytes && std::fseek(file, 0, SEEK_SET) == 0) {
    bytes.resize(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

// clang-format off
EM_JS(int, tonrix_open, (int frames), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try { ctx = new Context({ sampleRate: 44100, latencyHint: "interactive" }); } catch (e) { return 0; }
  const node = ctx.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = function(ev) {
    const out = ev.outputBuffer;
    const n = out.length;
    const at = Module._tonrixFill(n);
    out.getChannelData(0).set(HEAPF32.subarray(at >> 2, (at >> 2) + n));
    out.getChannelData(1).set(HEAPF32.subarray((at >> 2) + n, (at >> 2) + 2 * n));
  };
  node.connect(ctx.destination);
  Module.tonrixContext = ctx;
  const start = function() {
    if (ctx.state !== "running") ctx.resume();
  };
  // Browsers start sound only from a gesture of the player"s.
  for (const kind of ["keydown", "mousedown", "touchstart"]) window.addEventListener(kind, start, true);
  return 1;
});
EM_JS(void, tonrix_close, (), {
  if (Module.tonrixContext) Module.tonrixContext.close();
  Module.tonrixContext = null;
});
// clang-format on

extern "C" {

// Mixes the next frames (at most one buffer) as two planes of floats; returns where they are.
EMSCRIPTEN_KEEPALIVE float* tonrixFill(int frames) {
  frames = frames < 0 ? 0 : frames > kBufferFrames ? kBufferFrames : frames;
  if (playing) {
    playing->Render(mix.data(), frames);
  } else {
    std::memset(mix.data(), 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
  }
  for (int i = 0; i < frames; ++i) {
    left[static_cast<std::size_t>(i)] = mix[2 * static_cast<std::size_t>(i)] / 32768.0f;
    right[static_cast<std::size_t>(i)] = mix[2 * static_cast<std::size_t>(i) + 1] / 32768.0f;
    if (mix[2 * static_cast<std::size_t>(i)] != 0 || mix[2 * static_cast<std::size_t>(i) + 1] != 0) {
      ++loudFrames;
    }
  }
  renderedFrames += frames;
  // One buffer: the right plane follows the left one.
  static std::vector<float> planes(2 * kBufferFrames);
  std::memcpy(planes.data(), left.data(), sizeof(float) * static_cast<std::size_t>(frames));
  std::memcpy(planes.data() + frames, right.data(), sizeof(float) * static_cast<std::size_t>(frames));
  return planes.data();
}

// For the page's checks: frames handed to the audio output, and how many of them were not silent.
EMSCRIPTEN_KEEPALIVE double tonrixRenderedFrames() { return static_cast<double>(renderedFrames); }
EMSCRIPTEN_KEEPALIVE double tonrixLoudFrames() { return static_cast<double>(loudFrames); }

}  // extern "C"

unsigned char webInitTonrix() {
  if (started) return 1;
  if (!tonrix_open(kBufferFrames)) return 0;
  started = true;
  return 1;
}

void webPlayModule(const char* fileName) {
  if (!started) return;
  const std::vector<std::uint8_t> bytes = ReadFile(fileName);
  // An unreadable module still replaces what plays: silence, as the name asked for nothing.
  auto player = std::make_unique<tonrix::ModPlayer>();
  player->SetStereoMix(kStereoMix);
  player->Load(bytes.data(), bytes.size());
  playing = std::move(player);
}

void webShutdownTonrix() {
  if (!started) return;
  tonrix_close();
  playing.reset();
  started = false;
}

void* TonrixSymbol(const char* symbol) {
  if (std::strcmp(symbol, "initTonrix") == 0) return reinterpret_cast<void*>(&webInitTonrix);
  if (std::strcmp(symbol, "playModule") == 0) return reinterpret_cast<void*>(&webPlayModule);
  if (std::strcmp(symbol, "shutdownTonrix") == 0) return reinterpret_cast<void*>(&webShutdownTonrix);
  return nullptr;
}
