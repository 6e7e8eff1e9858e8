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

void PlayModule(benchmark::State& state) {
  setenv("VORPA_AUDIO", "dummy", 1);
  if (chdir(VORPA_GAME_DIR) != 0) {
    state.SkipWithError("no game folder");
    return;
  }
  void* lib = dlopen(VORPA_GAME_DIR "/libtonrix.so", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    state.SkipWithError("no libtonrix.so");
    return;
  }
  auto init = reinterpret_cast<unsigned char (*)()>(dlsym(lib, "initTonrix"));
  auto play = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "playModule"));
  auto shutdown = reinterpret_cast<void (*)()>(dlsym(lib, "shutdownTonrix"));
  if (init() == 0) {
    state.SkipWithError("no audio device");
    return;
  }
  const char* names[] = {"title.mod", "music5.mod"};
  int i = 0;
  for (auto _ : state) play(names[i++ & 1]);
  shutdown();
}
BENCHMARK(PlayModule)->Unit(benchmark::kMicrosecond);

// What the game's start and close pay for the music: the library loaded and started, the title
// tune asked for, and, once it plays, stopped (its thread ends after the period it is writing)
// and unloaded.
void StartAndStop(benchmark::State& state) {
  setenv("VORPA_AUDIO", "dummy", 1);
  if (chdir(VORPA_GAME_DIR) != 0) {
    state.SkipWithError("no game folder");
    return;
  }
  for (auto _ : state) {
    void* lib = dlopen(VORPA_GAME_DIR "/libtonrix.so", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      state.SkipWithError("no libtonrix.so");
      return;
    }
    auto init = reinterpret_cast<unsigned char (*)()>(dlsym(lib, "initTonrix"));
    auto play = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "playModule"));
    auto shutdown = reinterpret_cast<void (*)()>(dlsym(lib, "shutdownTonrix"));
    if (init() == 0) {
      state.SkipWithError("no audio device");
      return;
    }
    play("title.mod");
    // Stopped as the game stops it: while the tune plays on (the wait is not counted).
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.ResumeTiming();
    shutdown();
    dlclose(lib);
  }
}
BENCHMARK(StartAndStop)->Unit(benchmark::kMillisecond);

void ComposeTitle(benchmark::State& state) {
  std::ifstream in(std::string(VORPA_SOURCE_DIR) + "/game/assets/music/title.tune");
  std::stringstream text;
  text << in.rdbuf();
  for (auto _ : state) benchmark::DoNotOptimize(modgen::WriteModule(modgen::Compose(text.str())));
}
BENCHMARK(ComposeTitle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
