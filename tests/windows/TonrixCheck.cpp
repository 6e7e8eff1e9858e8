// tonrix.dll as the game binds it: loaded by name, its four functions looked up by name.
// Run in a folder holding tonrix.dll and title.mod. A console program; its exit code is the
// number of failures.
//   tonrix-check none           no audio device: init fails, every call stays harmless
//   tonrix-check device FILE    an audio device whose output lands in FILE (raw PCM): the
//                               music is heard, unknown and broken modules give silence,
//                               eight sound effects at once are heard and do not clip,
//                               shutdown and a second init work
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/windows/Check.h"
#include "toolkit/win32/WinApi.h"

namespace {

using InitFn = unsigned char (*)();
using PlayFn = void (*)(const char*);
using ShutdownFn = void (*)();

InitFn init = nullptr;
PlayFn play = nullptr;
PlayFn sound = nullptr;
ShutdownFn shutdown = nullptr;

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The share of nonzero bytes the device wrote between two sizes of its file.
double Loudness(const std::string& path, long long from, long long to) {
  const std::vector<unsigned char> all = ReadAll(path);
  if (to > static_cast<long long>(all.size())) to = static_cast<long long>(all.size());
  if (from < 0) from = 0;
  if (to <= from) return -1;
  long long nonzero = 0;
  for (long long i = from; i < to; ++i) nonzero += all[static_cast<std::size_t>(i)] != 0;
  return static_cast<double>(nonzero) / static_cast<double>(to - from);
}

// The loudest 16-bit sample the device wrote between two sizes of its file.
int Peak(const std::string& path, long long from, long long to) {
  const std::vector<unsigned char> all = ReadAll(path);
  if (to > static_cast<long long>(all.size())) to = static_cast<long long>(all.size());
  int peak = 0;
  for (long long i = (from < 0 ? 0 : from) & ~1LL; i + 1 < to; i += 2) {
    const auto at = static_cast<std::size_t>(i);
    const int v = static_cast<std::int16_t>(all[at] | (all[at + 1] << 8));
    peak = v < 0 ? (-v > peak ? -v : peak) : (v > peak ? v : peak);
  }
  return peak;
}

// Frames of 16-bit stereo between two sizes of the device's file.
std::vector<std::int16_t> Samples(const std::string& path, long long from, long long to) {
  const std::vector<unsigned char> all = ReadAll(path);
  if (to > static_cast<long long>(all.size())) to = static_cast<long long>(all.size());
  std::vector<std::int16_t> samples;
  for (long long i = (from < 0 ? 0 : from) & ~3LL; i + 1 < to; i += 2) {
    const auto at = static_cast<std::size_t>(i);
    samples.push_back(static_cast<std::int16_t>(all[at] | (all[at + 1] << 8)));
  }
  return samples;
}

// The longest run of silent frames in samples: a buffer the device ran out of plays as one.
long long LongestSilence(const std::vector<std::int16_t>& samples) {
  long long run = 0, longest = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    run = samples[i] == 0 && samples[i + 1] == 0 ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

// The first frame that is not silent, or -1.
long long FirstSound(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
    if (samples[i] != 0 || samples[i + 1] != 0) return static_cast<long long>(i / 2);
  return -1;
}

struct Heard {
  long long from, to;  // sizes of the file
  double loud;
};

// What the device wrote while `ms` went by, after `settle` ms for what was already queued.
Heard Listen(const std::string& path, int settle, int ms) {
  Sleep(static_cast<DWORD>(settle));
  const long long from = FileSize(path);
  Sleep(static_cast<DWORD>(ms));
  const long long to = FileSize(path);
  const double loud = Loudness(path, from, to);
  std::printf("  %lld bytes written, %.3f of them nonzero\n", to - from, loud);
  return {from, to, loud};
}

void WriteBroken() {
  // The head of a real module: the header promises patterns and samples that are not there.
  std::vector<unsigned char> bytes = ReadAll("title.mod");
  CHECK(bytes.size() > 2000);
  bytes.resize(1500);
  std::ofstream out("broken.mod", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WithoutDevice() {
  CHECK(init() == 0);
  play("title.mod");
  play("missing.mod");
  sound("gem");
  shutdown();
  shutdown();
  CHECK(init() == 0);
  play("title.mod");
  shutdown();
}

void WithDevice(const std::string& out) {
  CHECK(init() != 0);
  CHECK(init() != 0);  // already open: still ready
  // Silence waits longer to settle: the buffers queued before the call still play music.
  const struct {
    const char* module;
    int settle, ms;
    bool heard;
  } steps[] = {
      {"title.mod", 300, 1000, true},
      {"missing.mod", 500, 700, false},
      {"title.mod", 300, 700, true},
      {"broken.mod", 500, 700, false},
  };
  for (const auto& step : steps) {
    std::printf("%s:\n", step.module);
    play(step.module);
    const Heard heard = Listen(out, step.settle, step.ms);
    CHECK(step.heard ? heard.loud > 0.5 : heard.loud == 0.0);
    if (!step.heard) continue;
    // The title's music has no silent moment longer than a few frames.
    const long long silence = LongestSilence(Samples(out, heard.from, heard.to));
    std::printf("  longest silence %lld frames\n", silence);
    CHECK(silence < 100);
  }
  // Over silence a shot at a time, each at its own moment of the buffers' cycle: everything
  // the device took before the call was silence, so the first sound is the shot's, which
  // starts two frames in.
  long long latest = 0;
  for (int round = 0; round < 8; ++round) {
    Sleep(static_cast<DWORD>(250 + 3 * round));
    const long long at = FileSize(out);
    sound("shot");
    Sleep(300);
    const long long first = FirstSound(Samples(out, at, at + 44100 * 4 / 4));
    CHECK(first >= 0);
    if (first > latest) latest = first;
  }
  std::printf("a shot at a time: heard at most %lld frames (%.1f ms) after the call\n", latest,
              static_cast<double>(latest) * 1000 / 44100);
  // Measured here through Wine's own mixer, which holds about 40 ms more behind waveOut (each
  // of our buffers adds 10 ms to this figure: two give 60 ms, four 80 ms). Four buffers of
  // 23 ms gave 133 ms.
  CHECK(latest < 44100 * 100 / 1000);
  // Over the silence of a missing module: eight of the loudest effect at once, an unknown
  // name nothing. Half a second of what the device takes from the call on (44.1 kHz stereo).
  std::printf("eight shots at once over silence:\n");
  sound("no-such-sound");
  const long long from = FileSize(out);
  for (int i = 0; i < 8; ++i) sound("shot");
  Sleep(1200);
  const long long to = from + 44100 * 4 / 2;
  const double loud = Loudness(out, from, to);
  const int peak = Peak(out, from, to);
  std::printf("  %.3f of the bytes nonzero, peak %d\n", loud, peak);
  CHECK(loud > 0.1);
  CHECK(peak > 5000 && peak <= 32000);
  std::printf("music1.mod, then shutdown twice and a call after it:\n");
  play("music1.mod");
  Sleep(300);
  shutdown();
  shutdown();
  play("title.mod");
  std::printf("init after shutdown:\n");
  CHECK(init() != 0);
  play("title.mod");
  CHECK(Listen(out, 300, 700).loud > 0.5);
  shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "none" && !(mode == "device" && argc > 2)) {
    std::printf("usage: tonrix-check none | device FILE\n");
    return 2;
  }
  HMODULE library = LoadLibraryA("tonrix.dll");
  CHECK(library != nullptr);
  if (library == nullptr) return failures;
  init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(library, "initTonrix")));
  play = reinterpret_cast<PlayFn>(reinterpret_cast<void*>(GetProcAddress(library, "playModule")));
  shutdown = reinterpret_cast<ShutdownFn>(reinterpret_cast<void*>(GetProcAddress(library, "shutdownTonrix")));
  sound = reinterpret_cast<PlayFn>(reinterpret_cast<void*>(GetProcAddress(library, "playSound")));
  CHECK(init != nullptr && play != nullptr && shutdown != nullptr && sound != nullptr);
  if (init == nullptr || play == nullptr || shutdown == nullptr || sound == nullptr)
    return failures;

  // Before init nothing happens.
  play("title.mod");
  sound("gem");
  shutdown();
  WriteBroken();
  if (mode == "none") WithoutDevice();
  else WithDevice(argv[2]);
  std::printf("tonrix-check %s: %d failure(s)\n", mode.c_str(), failures);
  return failures;
}
