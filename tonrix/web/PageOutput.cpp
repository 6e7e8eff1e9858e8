// The browser library's output: Web Audio, asking for its frames from the page's thread. The
// page's audio starts at the player's first key press or click, as browsers allow no sound
// before one.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "tonrix/Output.h"
#include "tonrix/Sounds.h"
#include "tonrix/Tonrix.h"
#include "tonrix/web/Tonrix.h"

namespace {

// About 12 ms a buffer at 44.1 kHz: an effect is handed to the audio graph within one buffer
// of its call and the node holds one more, so it is heard within about 23 ms and the
// browser's own output latency; a page busy for a frame of the game still keeps up.
constexpr int kBufferFrames = 512;

tonrix::Source* source = nullptr;  // while the output is open
std::vector<std::int16_t> mix(kBufferFrames * 2);
// One buffer as two planes of floats: the right one follows the left.
std::vector<float> planes(kBufferFrames * 2);
long long renderedFrames = 0;
long long loudFrames = 0;
int peak = 0;             // the loudest sample since the page last asked
int watchAbove = 0;       // a level the page waits for the output to pass, or 0
long long passedAt = -1;  // the first frame handed over past it since then

}  // namespace

// clang-format off
EM_JS(int, tonrix_open, (int frames), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  // Browsers allow sound only from a gesture of the player's, so the output is made at the
  // first key press or click, and the music plays from then on.
  const kinds = ["keydown", "mousedown", "touchstart"];
  const start = function() {
    for (const kind of kinds) window.removeEventListener(kind, start, true);
    if (Module.tonrixContext !== undefined) return;
    // The effects' samples are made here, before the game takes the gesture that may start one.
    Module._tonrixMakeSounds();
    let ctx;
    try { ctx = new Context({ sampleRate: 44100, latencyHint: "interactive" }); } catch (e) { Module.tonrixContext = null; return; }
    const node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(ev) {
      const out = ev.outputBuffer;
      const n = out.length;
      // Where the context plays these frames against how many came before them: constant
      // while no buffer is missed, one buffer more for each the page was too late for.
      const lead = Math.round(ev.playbackTime * ctx.sampleRate) - Module._tonrixRenderedFrames();
      if (Module.tonrixLeadLow === undefined || lead < Module.tonrixLeadLow) Module.tonrixLeadLow = lead;
      if (Module.tonrixLeadHigh === undefined || lead > Module.tonrixLeadHigh) Module.tonrixLeadHigh = lead;
      Module.tonrixLead = lead;
      const at = Module._tonrixFill(n) >> 2;
      out.getChannelData(0).set(HEAPF32.subarray(at, at + n));
      out.getChannelData(1).set(HEAPF32.subarray(at + n, at + 2 * n));
    };
    node.connect(ctx.destination);
    if (ctx.state !== "running") ctx.resume();
    Module.tonrixContext = ctx;
    Module.tonrixNode = node;
  };
  for (const kind of kinds) window.addEventListener(kind, start, true);
  Module.tonrixStart = start;
  return 1;
});
EM_JS(void, tonrix_close, (), {
  if (Module.tonrixStart) for (const kind of ["keydown", "mousedown", "touchstart"]) window.removeEventListener(kind, Module.tonrixStart, true);
  if (Module.tonrixNode) Module.tonrixNode.disconnect();
  if (Module.tonrixContext) Module.tonrixContext.close();
  Module.tonrixContext = undefined;
  Module.tonrixNode = null;
});
// clang-format on

extern "C" {

// Mixes the next frames (at most one buffer); returns where their planes are.
EMSCRIPTEN_KEEPALIVE float* tonrixFill(int frames) {
  frames = frames < 0 ? 0 : frames > kBufferFrames ? kBufferFrames : frames;
  const auto n = static_cast<std::size_t>(frames);
  if (source != nullptr) {
    source->Mix(mix.data(), frames);
  } else {
    std::memset(mix.data(), 0, sizeof(std::int16_t) * 2 * n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::int16_t l = mix[2 * i], r = mix[2 * i + 1];
    planes[i] = l / 32768.0f;
    planes[n + i] = r / 32768.0f;
    if (l != 0 || r != 0) ++loudFrames;
    const int level = std::max(std::abs(static_cast<int>(l)), std::abs(static_cast<int>(r)));
    peak = std::max(peak, level);
    if (watchAbove > 0 && passedAt < 0 && level > watchAbove)
      passedAt = renderedFrames + static_cast<long long>(i);
  }
  renderedFrames += frames;
  return planes.data();
}

// For the page's checks: frames handed to the audio output, and how many of them were not silent.
EMSCRIPTEN_KEEPALIVE double tonrixRenderedFrames() { return static_cast<double>(renderedFrames); }
EMSCRIPTEN_KEEPALIVE double tonrixLoudFrames() { return static_cast<double>(loudFrames); }
// The loudest sample handed to the output since the last call.
EMSCRIPTEN_KEEPALIVE int tonrixPeak() { return std::exchange(peak, 0); }
// From now on notes the first frame handed over louder than `level`; -1 until there is one.
EMSCRIPTEN_KEEPALIVE void tonrixWatch(int level) {
  watchAbove = level;
  passedAt = -1;
}
EMSCRIPTEN_KEEPALIVE double tonrixPassedAt() { return static_cast<double>(passedAt); }
// Makes the effects' samples, once (tonrix/Sounds.h).
EMSCRIPTEN_KEEPALIVE void tonrixMakeSounds() { tonrix::MakeSounds(); }
// An effect started as the game starts one.
EMSCRIPTEN_KEEPALIVE void tonrixPlaySound(const char* name) { playSound(name); }

}  // extern "C"

namespace tonrix {
namespace {

class PageOutput : public Output {
 public:
  explicit PageOutput(Source& from) { source = &from; }
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;
  ~PageOutput() override {
    tonrix_close();
    source = nullptr;
  }
  bool CallsForFrames() const override { return true; }
  bool Write(const std::int16_t*, int, const std::atomic<bool>&) override { return false; }
};

}  // namespace

std::unique_ptr<Output> OpenOutput(Source& from) {
  if (!tonrix_open(kBufferFrames)) return nullptr;
  return std::make_unique<PageOutput>(from);
}

}  // namespace tonrix

void* TonrixSymbol(const char* symbol) {
  if (std::strcmp(symbol, "initTonrix") == 0) return reinterpret_cast<void*>(&initTonrix);
  if (std::strcmp(symbol, "playModule") == 0) return reinterpret_cast<void*>(&playModule);
  if (std::strcmp(symbol, "playSound") == 0) return reinterpret_cast<void*>(&playSound);
  if (std::strcmp(symbol, "setVolume") == 0) return reinterpret_cast<void*>(&setVolume);
  if (std::strcmp(symbol, "shutdownTonrix") == 0) return reinterpret_cast<void*>(&shutdownTonrix);
  return nullptr;
}
