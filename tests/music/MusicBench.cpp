// How long the game's thread spends in playModule (loading and swapping a tune in), in starting
// and stopping the library, and how long modgen takes over a tune.
// Run: build/tests/music/music-bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/modgen/Module.h"
#include "tools/modgen/Score.h"

namespace {

// The library loaded and bound, in the game's folder, with the dummy output; false (and the
// benchmark skipped) when any of that fails.
struct Tonrix {
  void* lib = nullptr;
  unsigned char (*init)() = nullptr;
  void (*play)(const char*) = nullptr;
  void (*shutdown)() = nullptr;
};
bool Load(benchmark::State& state, Tonrix& t) {
  setenv("VORPA_AUDIO", "dummy", 1);
  if (chdir(VORPA_GAME_DIR) != 0) {
    state.SkipWithError("no game folder");
    return false;
  }
  t.lib = dlopen(VORPA_GAME_DIR "/libtonrix.so", RTLD_NOW | RTLD_LOCAL);
  if (t.lib == nullptr) {
    state.SkipWithError("no libtonrix.so");
    return false;
  }
  t.init = reinterpret_cast<unsigned char (*)()>(dlsym(t.lib, "initTonrix"));
  t.play = reinterpret_cast<void (*)(const char*)>(dlsym(t.lib, "playModule"));
  t.shutdown = reinterpret_cast<void (*)()>(dlsym(t.lib, "shutdownTonrix"));
  if (t.init() == 0) {
    state.SkipWithError("no audio device");
    return false;
  }
  return true;
}

void PlayModule(benchmark::State& state) {
  Tonrix t;
  if (!Load(state, t)) return;
  const char* names[] = {"title.mod", "music5.mod"};
  int i = 0;
  for (auto _ : state) t.play(names[i++ & 1]);
  t.shutdown();
}
BENCHMARK(PlayModule)->Unit(benchmark::kMicrosecond);

// What the game's start and close pay for the music: the library loaded and started, the title
// tune asked for, and, once it plays, stopped (its thread ends after the period it is writing)
// and unloaded.
void StartAndStop(benchmark::State& state) {
  for (auto _ : state) {
    Tonrix t;
    if (!Load(state, t)) return;
    t.play("title.mod");
    // Stopped as the game stops it: while the tune plays on (the wait is not counted).
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.ResumeTiming();
    t.shutdown();
    dlclose(t.lib);
  }
}
BENCHMARK(StartAndStop)->Unit(benchmark::kMillisecond);

void ComposeTitle(benchmark::State& state) {
  std::ifstream in(std::string(VORPA_SOURCE_DIR) + "/game/assets/music/title.tune");
  std::stringstream text;
  text << in.rdbuf();
  // The score is read once, above; each pass times composing and writing, plus the string copy
  // that text.str() makes.
  for (auto _ : state) benchmark::DoNotOptimize(modgen::WriteModule(modgen::Compose(text.str())));
}
BENCHMARK(ComposeTitle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
