// Not a test: what the module player costs the Windows library's mixing thread, per buffer of
// 1024 frames (23 ms of music), and what loading a module costs the game's thread.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tonrix/ModPlayer.h"

namespace {

std::vector<std::uint8_t> Module(const char* name) {
  std::ifstream in(std::string(VORPA_GAME_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MixOneBuffer(benchmark::State& state) {
  const auto bytes = Module("music5.mod");
  tonrix::ModPlayer player;
  player.SetStereoMix(40);
  if (!player.Load(bytes.data(), bytes.size())) state.SkipWithError("music5.mod did not load");
  std::vector<std::int16_t> buffer(2 * 1024);
  for (auto _ : state) {
    player.Render(buffer.data(), 1024);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(MixOneBuffer);

void LoadModule(benchmark::State& state) {
  const auto bytes = Module("music5.mod");
  for (auto _ : state) {
    tonrix::ModPlayer player;
    benchmark::DoNotOptimize(player.Load(bytes.data(), bytes.size()));
  }
}
BENCHMARK(LoadModule);

}  // namespace

BENCHMARK_MAIN();
