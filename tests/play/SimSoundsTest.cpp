// The sound effects as vorpa-sim prints them: each one at the tick its rule happens. Committed
// replays are played with a dump after every tick, and each tick's sounds are checked against
// what changed in the state over that tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using Sounds = std::multiset<std::string>;

// The script with every "tick N" spelled out as N ticks, each followed by a dump, and its own
// dumps left out.
std::string DumpEveryTick(const std::string& path) {
  std::ifstream in(path);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line == "dump") continue;
    if (line == "tick" || line.rfind("tick ", 0) == 0) {
      const int n = line == "tick" ? 1 : std::stoi(line.substr(5));
      for (int i = 0; i < n; ++i) out += "tick\ndump\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

int CountCells(const Json& dump, int code) {
  const std::string& grid = dump["Grid"].text;
  int n = 0;
  for (std::size_t i = 0; i + 1 < grid.size(); i += 2)
    n += std::stoi(grid.substr(i, 2), nullptr, 16) == code;
  return n;
}

// The sounds a tick from before to after must have made, judged by the state alone. A shell
// fired and broken on a brick in the same tick leaves no trace in the state: those two are
// returned in maybe.
Sounds Expected(const Json& before, const Json& after, Sounds& maybe) {
  Sounds s;
  const bool sameLevel = after["Level"].Int() == before["Level"].Int();
  if (!sameLevel) s.insert("door");
  if (sameLevel) {
    const int gemsBefore = CountCells(before, Gem), gemsAfter = CountCells(after, Gem);
    for (int i = gemsAfter; i < gemsBefore; ++i) s.insert("gem");
    if (gemsBefore > 0 && gemsAfter == 0) s.insert("doors");
    if (CountCells(after, SwitchOff) < CountCells(before, SwitchOff)) s.insert("switch");
    if (CountCells(after, RedGem) < CountCells(before, RedGem)) s.insert("redgem");
  }
  for (std::size_t p = 0; p < 2; ++p) {
    if (after["JumpPhase"][p].Int() == 2) s.insert("jump");
    if (after["Dead"][p].boolean && !before["Dead"][p].boolean) {
      s.insert("death");
      if (after["Lives"].Int() == kGameOver) s.insert("gameover");
    }
  }
  const bool flewBefore = before["BulletX"].Int() > kNoBullet;
  const bool fliesAfter = after["BulletX"].Int() > kNoBullet;
  if (!flewBefore && fliesAfter) s.insert("shot");
  if (flewBefore && !fliesAfter && sameLevel) s.insert("hit");
  if (!flewBefore && !fliesAfter) maybe = {"shot", "hit"};
  if (after["Caption"].text == "Game finished!" && before["Caption"].text != "Game finished!")
    s.insert("finish");
  return s;
}

// Checks every tick of the run and returns the names heard in all.
std::set<std::string> CheckTicks(const simtest::SimResult& r) {
  std::set<std::string> heard;
  const Json* before = nullptr;
  Sounds sounds;
  for (const Json& o : r.objects) {
    if (o["event"].text == "music" && o["call"].text == "playSound") {
      sounds.insert(o["arg"].text);
      heard.insert(o["arg"].text);
    }
    if (!o.Has("tick")) continue;
    if (before != nullptr) {
      Sounds maybe;
      const Sounds want = Expected(*before, o, maybe);
      Sounds withMaybe = want;
      withMaybe.insert(maybe.begin(), maybe.end());
      EXPECT_TRUE(sounds == want || (!maybe.empty() && sounds == withMaybe))
          << "tick " << o["tick"].Int() << ": heard " << ::testing::PrintToString(sounds)
          << ", the state says " << ::testing::PrintToString(want);
    }
    sounds.clear();
    before = &o;
  }
  return heard;
}

TEST(SimSounds, CommittedReplaysSoundEachRuleAtItsTick) {
  const struct {
    const char* replay;
    std::set<std::string> heard;
  } cases[] = {
      {"level01.vsim", {"gem", "doors", "door"}},
      {"level05.vsim", {"gem", "doors", "door", "jump", "switch"}},
      {"level54.vsim", {"gem", "doors", "jump", "switch", "redgem", "shot", "hit", "finish"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replay);
    auto r = simtest::RunSim({}, DumpEveryTick(std::string(VORPA_REPLAYS) + "/" + c.replay),
                             VORPA_GAME_DIR);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_GT(r.Dumps().size(), 100u);
    EXPECT_EQ(CheckTicks(r), c.heard);
  }
}

// Water under the start: six deaths with a life lost each, the seventh the last life.
TEST(SimSounds, EveryDeathIsHeardAndTheLastLifeAlsoEndsInGameOver) {
  const TGrid water =
      test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".@", ".w"});
  const std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {water});
  std::string script = "press F1\n";
  for (int death = 1; death <= 7; ++death)
    script += "tick\ndump\ntick\ndump\ntick\ndump\npress SPACE\ndump\n";
  auto r = simtest::RunSim({}, script, dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(CheckTicks(r), (std::set<std::string>{"death", "gameover"}));
  std::vector<std::string> sounds;
  for (const Json& e : r.Events("music"))
    if (e["call"].text == "playSound") sounds.push_back(e["arg"].text);
  std::vector<std::string> want(7, "death");
  want.emplace_back("gameover");  // after the death that caused it
  EXPECT_EQ(sounds, want);
}

// In the event stream the door's sound comes before the next level's tune, and the last gem's
// before the doors'.
TEST(SimSounds, TheLastGemOpensTheDoorsThenTheDoorLeadsToTheNextTune) {
  const TGrid first = test::FloorWith(
      {".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".@g.......d"});
  const TGrid second = test::FloorWith(
      {".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "..........@"});
  const std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {first, first, first, first, second});
  auto r = simtest::RunSim({}, "press F1\ngoto 4\ndown RIGHT\ntick 80\n", dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::vector<std::string> trace = r.Trace();
  trace.erase(trace.begin(), std::find(trace.begin(), trace.end(), "music:playModule:music1.mod"));
  EXPECT_EQ(trace,
            (std::vector<std::string>{"music:playModule:music1.mod", "music:playSound:gem",
                                      "music:playSound:doors", "music:playSound:door",
                                      "music:playModule:music2.mod", "music:shutdownTonrix"}));
}

}  // namespace
}  // namespace vorpa
