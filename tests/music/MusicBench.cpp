// How long the game's thread spends in playModule (loading and swapping a tune in), and how long
// modgen takes over a tune. Run: build/tests/music/music-bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

void ComposeTitle(benchmark::State& state) {
  std::ifstream in(std::string(VORPA_SOURCE_DIR) + "/game/assets/music/title.tune");
  std::stringstream text;
  text << in.rdbuf();
  for (auto _ : state) benchmark::DoNotOptimize(modgen::WriteModule(modgen::Compose(text.str())));
}
BENCHMARK(ComposeTitle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
