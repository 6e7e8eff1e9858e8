// One game tick on the busiest level, with every drawing step and the copy to the window.
#include <benchmark/benchmark.h>

#include <utility>

#include "game/shell/GameParts.h"
#include "tests/engine/BusyLevel.h"
#include "toolkit/Canvas.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace {

using namespace vorpa;

// The game window on the headless backend with the busy level laid out and painted.
struct BusyWindow {
  explicit BusyWindow(int warmUp = 40) { testing::BuildBusyLevel(form, warmUp); }
  tk::HeadlessBackend backend;
  tk::Application app{backend};
  TForm1 form{app, vorpa::GameStartup()};
};

// The same tick every time: the state is put back between runs, so the particle store stays
// as it was and nobody walks out of the picture.
void RunSameTick(benchmark::State& state, TForm1& form) {
  const TGameState start = form;
  for (auto _ : state) {
    state.PauseTiming();
    static_cast<TGameState&>(form) = start;
    state.ResumeTiming();
    form.Timer1Timer();
    benchmark::DoNotOptimize(std::as_const(form.WindowSurface()).Pixels().data());
  }
  // What the measured tick had to do, to read beside the figure.
  state.counters["enemies"] = start.EnemyCount;
  state.counters["particles"] = start.ParticleCount;
  state.counters["bullet"] = start.BulletX > kNoBullet;
  state.counters["fireball"] = start.PivotX >= 0;
  state.counters["moving_players"] = (start.Walk[1] != 0) + (start.Walk[2] != 0);
  state.counters["alive_after"] = !form.Dead[1] + !form.Dead[2];
  state.counters["particles_after"] = form.ParticleCount;
}

void BM_BusyTick(benchmark::State& state) {
  BusyWindow w;
  RunSameTick(state, w.form);
}
BENCHMARK(BM_BusyTick)->Unit(benchmark::kMicrosecond);

// The worst tick: the whole full store expires in it, as when two deaths' particles run out
// together, with every enemy, the fireball, the bullet and both players moving.
void BM_BusyTickAllExpiring(benchmark::State& state) {
  BusyWindow w;
  for (int i = 1; i <= w.form.ParticleCount; ++i) w.form.Particles[i].Fade = 0.6;
  RunSameTick(state, w.form);
}
BENCHMARK(BM_BusyTickAllExpiring)->Unit(benchmark::kMicrosecond);

// The yardstick the ticks are read against: one bare copy of a whole frame.
void BM_BareFrameCopy(benchmark::State& state) {
  tk::Surface back(kClientWidth, kClientHeight, tk::Rgb(1, 2, 3)), window(kClientWidth, kClientHeight);
  tk::Canvas src(back), dst(window);
  const tk::Rect all{0, 0, kClientWidth, kClientHeight};
  for (auto _ : state) {
    dst.CopyRect(all, src, all);
    benchmark::DoNotOptimize(window.Pixels().data());
  }
}
BENCHMARK(BM_BareFrameCopy)->Unit(benchmark::kMicrosecond);

// The same level running on from tick to tick, without the state put back.
void BM_BusyTicksRunning(benchmark::State& state) {
  BusyWindow w;
  for (auto _ : state) {
    w.form.Timer1Timer();
    benchmark::DoNotOptimize(std::as_const(w.form.WindowSurface()).Pixels().data());
  }
}
BENCHMARK(BM_BusyTicksRunning)->Unit(benchmark::kMicrosecond);

// The full repaint a level start or a death makes.
void BM_FormPaint(benchmark::State& state) {
  BusyWindow w(0);
  for (auto _ : state) {
    w.form.FormPaint();
    benchmark::DoNotOptimize(std::as_const(w.form.WindowSurface()).Pixels().data());
  }
}
BENCHMARK(BM_FormPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
