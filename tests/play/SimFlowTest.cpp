// Game flow as the player meets it, through vorpa-sim: doors and their music, the finish, deaths
// with their messages, the death gate and the joystick.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;
using test::FloorWith;

std::string LevelDir(const std::vector<TGrid>& levels) {
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, levels);
  return dir;
}

std::string Repeat(const std::string& lines, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += lines;
  return out;
}

// The start drops the players straight onto an open door: one level a tick.
const TGrid kDoorUnderStart = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                         ".", ".@", ".D"});

TEST(SimDoors, MusicChangesAsLevels5To20StartAndNowhereElse) {
  auto r = RunSim({}, "press F1\n" + Repeat("tick\ndump\n", 21),
                  LevelDir(std::vector<TGrid>(22, kDoorUnderStart)));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Which level each playModule call came with.
  std::vector<std::string> tunes;
  long long level = 1;
  std::vector<long long> startedOn;
  for (const Json& o : r.objects) {
    if (o.Has("tick")) level = o["Level"].Int();
    if (o["event"].text == "music" && o["call"].text == "playModule") {
      tunes.push_back(o["arg"].text);
      startedOn.push_back(level);
    }
  }
  // title.mod at start-up and music1.mod for F1 come before the first dump.
  EXPECT_EQ(tunes, (std::vector<std::string>{"title.mod", "music1.mod", "music2.mod",
                                             "music3.mod", "music4.mod", "music5.mod"}));
  EXPECT_EQ(startedOn, (std::vector<long long>{1, 1, 4, 9, 14, 19})) << "the level left";
  const Json last = r.Dumps().back();
  EXPECT_EQ(last["Level"].Int(), 22);
  EXPECT_EQ(last["Score"][0].Int(), 210);  // 10 per door
}

TEST(SimDoors, TheLastGemOpensTheDoorsAndTheDoorLeadsOn) {
  const TGrid first = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".", "@g..d.d"});
  const TGrid second = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                  ".", "..........@"});
  auto r = RunSim({}, "press F1\ndown RIGHT\ntick 4\ndump\ntick 20\ndump\n",
                  LevelDir({first, second}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  // The gem was the only one: the leftmost door of the row opened, 10 points, no point for it.
  EXPECT_EQ(dumps[0]["Grid"].text.substr(2 * CellIndex(0, 13), 14), "00000000060005");
  EXPECT_EQ(dumps[0]["Score"][0].Int(), 10);
  EXPECT_EQ(dumps[1]["Level"].Int(), 2);
  EXPECT_EQ(dumps[1]["Score"][0].Int(), 20);
  EXPECT_EQ(dumps[1]["PlayerX"][0].Int(), 240);
}

TEST(SimFinish, TheFinishDoorEndsTheGameUntilF1) {
  const TGrid level = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".@", ".E", "."});
  auto r = RunSim({}, "press F1\ntick 3\ndump\ntick 20\ndump\npress F1\ndump\ntick 3\n",
                  LevelDir({level}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.Trace(),
            (std::vector<std::string>{
                "music:initTonrix", "music:playModule:title.mod", "music:playModule:music1.mod",
                "music:playSound:finish", "messagebox:Congratulations! You've finished the game!",
                "messagebox:Press F1 in order to play it again", "dump", "dump",
                "music:playModule:music1.mod", "dump",
                // the new game's player falls onto the same door
                "music:playSound:finish", "messagebox:Congratulations! You've finished the game!",
                "messagebox:Press F1 in order to play it again", "music:shutdownTonrix"}));
  const auto boxes = r.Events("messagebox");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0]["caption"].text, "Murel Vorpa");
  EXPECT_EQ(boxes[1]["caption"].text, "Murel Vorpa");
  const auto dumps = r.Dumps();
  EXPECT_EQ(dumps[0]["Caption"].text, "Game finished!");
  EXPECT_FALSE(dumps[0]["Timer1"].boolean);
  EXPECT_EQ(dumps[1]["PlayerY"][0], dumps[0]["PlayerY"][0]) << "nothing moves any more";
  EXPECT_TRUE(dumps[2]["Timer1"].boolean);
  EXPECT_EQ(dumps[2]["Caption"].text, "Murel Vorpa");
}

TEST(SimDoors, ADoorPastTheLastWholeRecordEndsTheGameAsTheFinishDoes) {
  // Level 2 is missing, or only half of it is there: no run through missing levels on the old
  // grid's door, but the end of the game.
  struct Case {
    const char* what;
    std::size_t extraBytes;  // of a second record
  } cases[] = {{"one level", 0}, {"one level and half a record", 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = LevelDir({kDoorUnderStart});
    if (c.extraBytes) {
      std::FILE* f = std::fopen((dir + "/vorpa.dat").c_str(), "ab");
      ASSERT_NE(f, nullptr);
      const std::vector<unsigned char> half(c.extraBytes, Brick);
      std::fwrite(half.data(), 1, half.size(), f);
      std::fclose(f);
    }
    auto r = RunSim({}, "press F1\n" + Repeat("tick\ndump\n", 6), dir);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const Json last = r.Dumps().back();
    EXPECT_EQ(last["Level"].Int(), 1);
    EXPECT_EQ(last["Score"][0].Int(), 0);
    EXPECT_EQ(last["Caption"].text, "Game finished!");
    EXPECT_FALSE(last["Timer1"].boolean);
    EXPECT_EQ(r.Trace(),
              (std::vector<std::string>{
                  "music:initTonrix", "music:playModule:title.mod", "music:playModule:music1.mod",
                  "music:playSound:finish", "messagebox:Congratulations! You've finished the game!",
                  "messagebox:Press F1 in order to play it again", "dump", "dump", "dump", "dump",
                  "dump", "dump", "music:shutdownTonrix"}));
  }
}

TEST(SimDoors, TheScoreStopsAtItsTop) {
  auto r = RunSim({}, "press F1\nset Score[1] 2147483640\ntick 3\ndump\n",
                  LevelDir({kDoorUnderStart, kDoorUnderStart}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.Dumps().at(0)["Level"].Int(), 2);
  EXPECT_EQ(r.Dumps().at(0)["Score"][0].Int(), 2147483647);
}

TEST(SimDeaths, OnlyAPoolWithLivesLeftBringsTheDeadPlayerThroughTheDoor) {
  // Player 2's stick walks it into the water; then player 1 walks left through the door.
  const TGrid first = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".", "D@.w"});
  const TGrid second = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                  ".", "........@"});
  struct Case {
    int lives;  // before player 2's death
    bool player2Back;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    auto r = RunSim({}, "press F2\nset Lives " + std::to_string(c.lives) +
                            "\njoy 2 60000 0\ntick 14\njoy 2 none\ndump\ndown LEFT\ntick 4\n"
                            "up LEFT\ndump\ntick 20\ndump\n",
                    LevelDir({first, second}));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 3u);
    ASSERT_TRUE(d[0]["Dead"][1].boolean);
    ASSERT_FALSE(d[0]["Dead"][0].boolean);
    for (std::size_t i : {1u, 2u}) {
      EXPECT_EQ(d[i]["Level"].Int(), 2);
      EXPECT_EQ(d[i]["Lives"].Int(), c.lives - 1);
      EXPECT_FALSE(d[i]["Dead"][0].boolean);
      EXPECT_EQ(d[i]["Dead"][1].boolean, !c.player2Back) << i;
    }
  }
}

// Water right under the start: a death in the first ticks of every try.
const TGrid kWaterUnderStart = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                          ".", ".@", ".w"});

TEST(SimDeaths, SevenDeathsFromSixLivesEndTheGame) {
  // Each death: the message scrolls, SPACE restarts; after the seventh SPACE does nothing.
  std::string script = "press F1\n";
  for (int death = 1; death <= 7; ++death) script += "tick 3\ndump\npress SPACE\ndump\n";
  script += "press F1\ndump\n";
  auto r = RunSim({}, script, LevelDir({kWaterUnderStart}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 15u);
  for (int death = 1; death <= 7; ++death) {
    const Json& dead = dumps[static_cast<std::size_t>(2 * (death - 1))];
    const Json& after = dumps[static_cast<std::size_t>(2 * (death - 1) + 1)];
    SCOPED_TRACE(death);
    EXPECT_TRUE(dead["Dead"][0].boolean);
    EXPECT_EQ(dead["Lives"].Int(), 6 - death);
    EXPECT_EQ(dead["Message"].text, death < 7 ? "Oops! Take care..." : "Game Over");
    EXPECT_EQ(dead["ParticleCount"].Int(), 300);
    EXPECT_EQ(after["Dead"][0].boolean, death == 7) << "SPACE restarts while lives are left";
  }
  EXPECT_FALSE(dumps.back()["Dead"][0].boolean);
  EXPECT_EQ(dumps.back()["Lives"].Int(), 6);
}

TEST(SimDeaths, TheMessageScrollsAcrossThenAsksForSpace) {
  auto r = RunSim({}, "press F1\ntick 2\ndump\ntick\ndump\n" + Repeat("tick 10\ndump\n", 20),
                  LevelDir({kWaterUnderStart}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_TRUE(dumps[0]["Dead"][0].boolean);
  EXPECT_EQ(dumps[1]["MessageX"].Int(), dumps[0]["MessageX"].Int() - 5);
  EXPECT_EQ(dumps[0]["Message"].text, "Oops! Take care...");
  bool asked = false;
  for (const Json& d : dumps) asked = asked || d["Message"].text == "...and press SPACE";
  EXPECT_TRUE(asked);
}

TEST(SimDeaths, BothPlayersDyingOnTheLastLifeLeaveMinusOne) {
  // Both stand on the water; the first death takes the last life, the second keeps -1.
  auto r = RunSim({}, "press F2\nset Lives 0\ntick 3\ndump\npress SPACE\ntick\ndump\n",
                  LevelDir({kWaterUnderStart}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  EXPECT_TRUE(dumps[0]["Dead"][0].boolean);
  EXPECT_TRUE(dumps[0]["Dead"][1].boolean);
  EXPECT_EQ(dumps[0]["Lives"].Int(), -1);
  EXPECT_EQ(dumps[0]["Message"].text, "Game Over");
  EXPECT_EQ(dumps[0]["ParticleCount"].Int(), 600);
  EXPECT_TRUE(dumps[1]["Dead"][0].boolean) << "SPACE does nothing after Game Over";
}

TEST(SimDeaths, InATwoPlayerGameTheOtherPlaysOnWithoutAMessage) {
  // The second stick walks player 2 into the water; player 1 then walks on by the keys.
  const TGrid level = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".", "@.w"});
  auto r = RunSim({}, "press F2\njoy 2 60000 0\ntick 10\ndump\ndown RIGHT\ntick 5\ndump\n",
                  LevelDir({level}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  EXPECT_FALSE(dumps[0]["Dead"][0].boolean);
  EXPECT_TRUE(dumps[0]["Dead"][1].boolean);
  EXPECT_EQ(dumps[0]["Lives"].Int(), 11);
  EXPECT_EQ(dumps[0]["Message"].text, "Oops! Take care...");
  EXPECT_EQ(dumps[1]["MessageX"].Int(), 479) << "not scrolled: no message while one plays on";
  EXPECT_EQ(dumps[1]["PlayerX"][0].Int(), dumps[0]["PlayerX"][0].Int() + 20)
      << "player 1 plays on";
}

TEST(SimJoystick, SticksSteerTheirPlayersAndADeadPlayersButtonRestarts) {
  const TGrid level = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".", "....@........w"});
  auto r = RunSim({}, "press F2\njoy 1 60000 0\njoy 2 5000 0\ntick 5\ndump\n"
                      "joy 1 32767 0\ntick\ndump\njoy 2 32767 0\ntick\ndump\n"
                      "joy 1 65535 0\ntick 60\ndump\njoy 1 32767 1\ntick\ndump\n",
                  LevelDir({level}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  EXPECT_EQ(d[0]["PlayerX"][0].Int(), 96 + 20);
  EXPECT_EQ(d[0]["PlayerX"][1].Int(), 108 - 20);
  EXPECT_EQ(d[0]["Facing"][1].Int(), 4);
  EXPECT_TRUE(d[0]["JoystickSteering"].boolean);
  EXPECT_EQ(d[1]["Walk"][0].Int(), 0) << "the first stick back in the middle stops player 1";
  EXPECT_EQ(d[1]["Walk"][1].Int(), 2);
  EXPECT_EQ(d[2]["Walk"][1].Int(), 0);
  // Player 1 walks into the water. Its button is then SPACE, which restarts nothing while
  // player 2 lives.
  EXPECT_TRUE(d[3]["Dead"][0].boolean);
  EXPECT_FALSE(d[3]["Dead"][1].boolean);
  EXPECT_TRUE(d[4]["Dead"][0].boolean);
}

TEST(SimJoystick, ADeadPlayersButtonAfterGameOverStartsAOnePlayerGame) {
  auto r = RunSim({}, "press F2\nset Lives 0\ntick 3\ndump\njoy 2 32767 2\ntick\ndump\n",
                  LevelDir({kWaterUnderStart}));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d[0]["Lives"].Int(), -1);
  // Player 1's update in this tick sees no stick; player 2's button then stands for F1.
  // F1 makes it a one-player game, so player 2's stick is not polled again.
  EXPECT_FALSE(d[1]["TwoPlayers"].boolean);
  EXPECT_EQ(d[1]["Lives"].Int(), 6);
  EXPECT_FALSE(d[1]["Dead"][0].boolean);
}

}  // namespace
}  // namespace vorpa
