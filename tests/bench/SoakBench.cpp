// Not a test: a long two-player game of random play through every level of the game, to see
// that nothing grows. Prints the peak memory after 10 thousand ticks and at the end (1 million
// by default); they should be equal.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/play/MainUnit.h"
#include "game/shell/GameParts.h"
#include "tests/fuzz/PlayInput.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace {

using namespace vorpa;

// The process's peak resident memory in kB, as the kernel counts it.
long PeakKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

// Its own generator, so the game's Random is left to the game.
struct Dice {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  std::uint32_t Next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const long long ticks = argc > 1 ? std::atoll(argv[1]) : 1000000;
  if (ticks < 10000) {
    std::fprintf(stderr, "usage: engine-soak [TICKS >= 10000]\n");
    return 2;
  }
  // The game's own level file, in a folder of the run's own.
  char folder[] = "/tmp/vorpa-soak-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::copy_file(VORPA_LEVEL_FILE, std::string(folder) + "/vorpa.dat");
  if (chdir(folder) != 0) return 1;
  const int levels = static_cast<int>(std::filesystem::file_size("vorpa.dat") / kCells);

  tk::HeadlessBackend backend;
  tk::Application app(backend);
  TForm1 form(app, vorpa::GameStartup());
  form.BackBuffer.bitmap.Resize(kClientWidth, kClientHeight);
  form.BackBuffer.Width = kClientWidth;
  form.BackBuffer.Height = kClientHeight;
  app.SetActiveForm(&form);

  // The first 10 thousand ticks visit every level once, so the early figure has met every
  // picture and path; then every level gets an equal share of the rest. A lost or finished
  // game starts again on the level of the moment.
  const long long early = 10000 / levels;
  const long long perLevel = (ticks - early * levels) / levels + 1;
  auto scheduledLevel = [&](long long t) {
    if (t <= early * levels) return static_cast<int>((t - 1) / early) + 1;
    return static_cast<int>((t - 1 - early * levels) / perLevel) + 1;
  };
  auto go = [&](int level) {
    form.Level = static_cast<std::uint8_t>(level);
    form.LoadLevel();
    form.SetupLevel();
    form.FormPaint();
  };
  Dice dice;
  form.FormKeyDown(tk::vk::F2);
  std::uint8_t input = 0;
  long long hold = 0, restarts = 0, newGames = 0, levelsLeft = 0;
  int level = 1;
  long peakEarly = 0;
  std::size_t heapEarly = 0;
  const auto started = std::chrono::steady_clock::now();
  for (long long t = 1; t <= ticks; ++t) {
    const int scheduled = scheduledLevel(t);
    if (scheduled != level) {
      level = scheduled;
      go(level);
    }
    if (form.AllPlayersDead() || !form.Timer1.Enabled()) {
      if (form.Lives > kGameOver && form.Timer1.Enabled()) {
        form.FormKeyDown(tk::vk::Space);
        ++restarts;
      } else {
        form.FormKeyDown(tk::vk::F2);
        go(level);
        ++newGames;
      }
    }
    // Each choice of keys and stick is held for a while, as a player would.
    if (hold-- <= 0) {
      input = static_cast<std::uint8_t>(dice.Next() % 0xFE);  // no F1/F2 from the dice
      hold = dice.Next() % 20;
    }
    const std::uint8_t before = form.Level;
    fuzz::PlayByte(form, backend, input);
    fuzz::Tick(form);
    if (form.Level != before) ++levelsLeft;
    if (t == 10000) {
      peakEarly = PeakKb();
      heapEarly = mallinfo2().uordblks;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const long peakEnd = PeakKb();
  const std::size_t heapEnd = mallinfo2().uordblks;

  std::remove("vorpa.dat");
  if (chdir("/") == 0) rmdir(folder);
  std::printf("%lld ticks over %d levels in %.1f s (%.0f ticks/s): %lld level restarts, %lld new "
              "games, %lld doors taken\n",
              ticks, levels, seconds, static_cast<double>(ticks) / seconds, restarts, newGames,
              levelsLeft);
  std::printf("peak memory after 10000 ticks: %ld kB, heap in use %zu bytes\n", peakEarly,
              heapEarly);
  std::printf("peak memory after %lld ticks: %ld kB, heap in use %zu bytes (%s)\n", ticks, peakEnd,
              heapEnd, peakEnd == peakEarly && heapEnd == heapEarly ? "equal" : "GREW");
  return 0;
}
