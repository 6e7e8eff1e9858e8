// Busy play allocates nothing: both players, enemies, the cannon, the fireball, deaths, level
// restarts, game over, new games and level changes, for thousands of ticks after a warm-up.
// Every operator new and every malloc of the process is counted while the game runs
// (tests/engine/AllocationCounter.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/play/MainUnit.h"
#include "game/play/Progress.h"
#include "game/shell/ProgramStart.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/play/Fixtures.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace vorpa {
namespace {

using test::MakeGrid;

// The music library's stand-in: it plays nothing, but the calls are real.
int gLibrary;
int gTunes = 0;
unsigned char InitMusic() { return 1; }
void PlayMusic(const char*) { ++gTunes; }
void ShutdownMusic() {}

TGrid FloorWith(std::initializer_list<std::string_view> rows) {
  TGrid g = MakeGrid(rows);
  for (int col = 0; col < kCols; ++col) g[static_cast<std::size_t>(CellIndex(col, 14))] = Brick;
  return g;
}

// Level 1: the first stick walks player 1 right over a gem to the door, the second walks
// player 2 left over the last gem into the water. A cannon fires along their row, the
// fireball spins and sparks, three enemies move out of reach.
const TGrid kLevel1 = FloorWith({".",
                                 ".......r........",
                                 ".....f",
                                 ".",
                                 ".",
                                 "..............P",
                                 ".",
                                 ".",
                                 ".....b",
                                 "...######",
                                 ".",
                                 ".",
                                 ".",
                                 "c.w....g.@.g......d"});
// Level 2: an open door right under the start.
const TGrid kLevel2 = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".@", ".D"});
// Level 3: both players drop onto a switch that clears the steel; a blob kills them both;
// the fireball circles in reach.
const TGrid kLevel3 = FloorWith({".", ".SSSS", ".", ".........P", ".", ".", ".", ".",
                                 ".", ".", ".", ".", ".@", ".o........b"});

// Plays the cycle again and again, one tick at a time, reacting to what it sees.
class BusyPlayer {
 public:
  BusyPlayer(tk::HeadlessBackend& backend, int warmupTicks, int measuredTicks)
      : backend_(backend), warmup_(warmupTicks), total_(warmupTicks + measuredTicks) {}

  bool Step();

  int ticks = 0;
  int levelChanges = 0;
  int deaths = 0;
  int gameOvers = 0;
  int restarts = 0;
  int newGames = 0;
  int maxParticles = 0;
  int switches = 0;
  int bullets = 0;

 private:
  // The harness's own event queue may grow; that is not the game's doing.
  void Key(std::uint16_t key) {
    const bool counting = testing::SetCounting(false);
    tk::Event e;
    e.window = Form1->Id();
    e.key = key;
    e.type = tk::EventType::KeyDown;
    backend_.Push(e);
    e.type = tk::EventType::KeyUp;
    backend_.Push(e);
    testing::SetCounting(counting);
  }
  void Stick(int p, std::uint32_t x, std::uint32_t buttons) {
    backend_.joystickPresent[p - 1] = true;
    backend_.joysticks[p - 1].x = x;
    backend_.joysticks[p - 1].buttons = buttons;
  }

  tk::HeadlessBackend& backend_;
  int warmup_;
  int total_;
  bool started_ = false;
  bool closing_ = false;
  int lastLevel_ = 0;
  bool lastDead_[2] = {false, false};
  int deadSince_ = -1;
  int levelSince_ = 0;
  int lastBulletX_ = kNoBullet;
  int lastSteel_ = 0;
};

bool BusyPlayer::Step() {
  TForm1* f = Form1;
  if (!f || closing_) return false;
  if (!started_) {
    started_ = true;
    Key(tk::vk::F2);
    ++newGames;
    return true;
  }
  if (ticks == warmup_) {
    // Forgotten, so that the doors while counting keep the furthest level again.
    f->FurthestLevel = 1;
    testing::CountAllocations(true);
  }
  if (ticks == total_) {
    testing::CountAllocations(false);
    closing_ = true;
    tk::Event e;
    e.type = tk::EventType::Close;
    e.window = f->Id();
    backend_.Push(e);
    return true;
  }

  // What the last tick did.
  if (f->Level != lastLevel_) {
    ++levelChanges;
    lastLevel_ = f->Level;
    levelSince_ = ticks;
  }
  for (int p = 1; p <= 2; ++p) {
    if (f->Dead[p] && !lastDead_[p - 1]) ++deaths;
    lastDead_[p - 1] = f->Dead[p];
  }
  if (f->ParticleCount > maxParticles) maxParticles = f->ParticleCount;
  if (f->BulletX > lastBulletX_ + 6) ++bullets;  // armed anew
  lastBulletX_ = f->BulletX;
  int steel = 0;
  for (std::uint8_t c : f->Grid) steel += c == Steel;
  if (steel < lastSteel_) ++switches;
  lastSteel_ = steel;

  const int inLevel = ticks - levelSince_;
  if (f->AllPlayersDead()) {
    if (deadSince_ < 0) deadSince_ = ticks;
    const int waited = ticks - deadSince_;
    if (f->Lives < 0) {
      // Let "Game Over" and "Press F1 to play again" scroll through, then a new game.
      if (waited == 300) {
        ++gameOvers;
        Stick(1, 60000, 0);
        Stick(2, 5000, 0);
        Key(tk::vk::F2);
        ++newGames;
        deadSince_ = -1;
      }
    } else if (waited == 40) {
      Stick(1, 32767, 4);  // a dead player's button stands for SPACE
      ++restarts;
    }
  } else {
    deadSince_ = -1;
    if (f->Level == 1) {
      Stick(1, 60000, 0);
      Stick(2, 5000, 0);
      if (inLevel % 45 == 30) Key(tk::vk::Up);
    } else {
      // On the switch: button 2 is SPACE for its player; then the keys walk player 1.
      Stick(1, 32767, inLevel == 8 ? 2 : 0);
      Stick(2, 32767, 0);
      if (inLevel == 20) Key(tk::vk::Right);
    }
  }

  ++ticks;
  backend_.AllowTimeUntil(backend_.NowMs() + 30);
  return true;
}

TEST(NoAllocation, ThousandsOfTicksOfBusyPlay) {
  test::ScratchDir dir;
  dir.WriteLevels({kLevel1, kLevel2, kLevel3});
  const std::string userData = dir.Path() + "/user-data";
  ::setenv("XDG_DATA_HOME", userData.c_str(), 1);

  tk::HeadlessBackend backend;
  backend.loadLibrary = [](std::string_view name) -> void* {
    return name == "tonrix.dll" ? &gLibrary : nullptr;
  };
  backend.getProcAddress = [](void*, const char* symbol) -> void* {
    if (std::strcmp(symbol, "initTonrix") == 0) return reinterpret_cast<void*>(&InitMusic);
    if (std::strcmp(symbol, "playModule") == 0) return reinterpret_cast<void*>(&PlayMusic);
    if (std::strcmp(symbol, "shutdownTonrix") == 0) return reinterpret_cast<void*>(&ShutdownMusic);
    return nullptr;
  };
  // One cycle of play (level 1, 2, 3, deaths down to game over) takes about 1500 ticks; the
  // warm-up plays a whole one, so every text and picture has been drawn once before counting.
  BusyPlayer player(backend, 2500, 6000);
  backend.OnIdle = [&player] { return player.Step(); };

  RunProgram(backend, nullptr);

  EXPECT_EQ(testing::AllocationsCounted(), 0);
  EXPECT_EQ(ReadFurthestLevel((userData + "/vorpa/furthest-level").c_str()), 3)
      << "the doors kept the furthest level";
  // Every game was recorded as it was played, the best one kept.
  for (const char* replay : {"last.vrep", "best.vrep"}) {
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(userData + "/vorpa/replays/" + replay, error), 100u)
        << replay;
  }
  // The play really was busy.
  EXPECT_EQ(player.ticks, 8500);
  EXPECT_GE(player.newGames, 4);
  EXPECT_GE(player.gameOvers, 3);
  EXPECT_GE(player.levelChanges, 10);
  EXPECT_GE(player.deaths, 30);
  EXPECT_GE(player.restarts, 10);
  EXPECT_GE(player.switches, 10);
  EXPECT_GE(player.bullets, 50);
  EXPECT_GE(player.maxParticles, 800);
  EXPECT_GE(gTunes, 4);
  std::printf("ticks %d, new games %d, game overs %d, level changes %d, deaths %d, restarts %d, "
              "switches %d, bullets %d, most particles %d\n",
              player.ticks, player.newGames, player.gameOvers, player.levelChanges, player.deaths,
              player.restarts, player.switches, player.bullets, player.maxParticles);
}

}  // namespace
}  // namespace vorpa
