// The keyboard beyond player 1's arrows, through vorpa-sim: W, A, S and D as player 2's
// joystick, pause, and F8 once per press.
#include <gtest/gtest.h>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;

// Player 1 starts at (24, 312) on a floor, player 2 at (36, 312); a switch one cell to the
// right, water further on, one steel cell up in the air.
TGrid KeysLevel() {
  TGrid g = test::MakeGrid({".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                            "..........S", ".", ".", ".@o...w"});
  for (int col = 0; col < kCols; ++col) g[static_cast<std::size_t>(CellIndex(col, 14))] = Brick;
  return g;
}

std::string KeysDir() {
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {KeysLevel()});
  return dir;
}

std::string Cell(const Json& dump, int col, int row) {
  return dump["Grid"].text.substr(static_cast<std::size_t>(2 * CellIndex(col, row)), 2);
}

TEST(SimKeyboardStick, PlayerTwoWalksJumpsSwitchesDiesAndRestarts) {
  auto r = RunSim({},
                  "press F2\ntick 2\ndump\n"
                  // D walks player 2 one cell right, onto the switch; player 1 stays.
                  "down D\ntick 6\nup D\ndump\n"
                  // S is button 2: the switch under player 2.
                  "down S\ntick\nup S\ndump\n"
                  // W is button 1: a jump.
                  "down W\ntick 3\nup W\ndump\ntick 20\n"
                  // A walks back left; then D on into the water.
                  "down A\ntick 2\nup A\ndump\ndown D\ntick 30\nup D\ndump\n"
                  // Player 1 follows into the water; then S restarts the level.
                  "down RIGHT\ntick 40\nup RIGHT\ndump\ndown S\ntick\nup S\ndump\n",
                  KeysDir());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[0]["PlayerX"][1].Int(), 36);
  EXPECT_EQ(d[0]["PlayerY"][1].Int(), 312);

  EXPECT_EQ(d[1]["PlayerX"][1].Int(), 60);
  EXPECT_EQ(d[1]["PlayerX"][0].Int(), 24) << "player 1's keys are the arrows";
  EXPECT_EQ(d[1]["Facing"][1].Int(), 0);
  EXPECT_EQ(d[1]["StickKeys"].Int(), 0);

  EXPECT_EQ(Cell(d[2], 2, 13), "0d") << "the switch turned on";
  EXPECT_EQ(Cell(d[2], 10, 10), "00") << "the steel went";
  EXPECT_EQ(d[2]["Score"][1].Int(), 5);
  EXPECT_EQ(d[2]["Score"][0].Int(), 0);

  EXPECT_LT(d[3]["PlayerY"][1].Int(), 312);
  EXPECT_GT(d[3]["JumpPhase"][1].Int(), 0);
  EXPECT_EQ(d[3]["PlayerY"][0].Int(), 312);

  EXPECT_EQ(d[4]["PlayerX"][1].Int(), 52);
  EXPECT_EQ(d[4]["Facing"][1].Int(), 4);

  EXPECT_TRUE(d[5]["Dead"][1].boolean) << "player 2 walked into the water";
  EXPECT_FALSE(d[5]["Dead"][0].boolean);
  EXPECT_TRUE(d[6]["Dead"][0].boolean);
  EXPECT_EQ(d[6]["Lives"].Int(), 10);

  // The restart: both back at the start, lives and scores kept, the switch off again.
  EXPECT_FALSE(d[7]["Dead"][0].boolean);
  EXPECT_FALSE(d[7]["Dead"][1].boolean);
  EXPECT_EQ(d[7]["PlayerX"][1].Int(), 36);
  EXPECT_EQ(d[7]["Lives"].Int(), 10);
  EXPECT_EQ(d[7]["Score"][1].Int(), 5);
  EXPECT_EQ(Cell(d[7], 2, 13), "0c");
}

TEST(SimKeyboardStick, EitherButtonRestartsWhenAllAreDead) {
  for (const char* key : {"S", "W"}) {
    auto r = RunSim({},
                    std::string("press F2\ntick 2\ndown RIGHT\ndown D\ntick 40\nup RIGHT\nup D\n"
                                "dump\ndown ") +
                        key + "\ntick\nup " + key + "\ndump\n",
                    KeysDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]["Dead"][0].boolean && d[0]["Dead"][1].boolean) << key;
    EXPECT_FALSE(d[1]["Dead"][0].boolean || d[1]["Dead"][1].boolean) << key;
    EXPECT_EQ(d[1]["PlayerX"][0].Int(), 24) << key;
  }
}

TEST(SimKeyboardStick, ASecondJoystickTakesOverAndOnePlayerIgnoresTheKeys) {
  struct Case {
    const char* setup;
    const char* why;
  } cases[] = {
      {"press F2\njoy 2 32767 0\n", "a plugged-in second joystick drives player 2"},
      {"press F1\n", "a one-player game has no player 2"},
  };
  for (const Case& c : cases) {
    auto r = RunSim({}, std::string(c.setup) + "tick 2\ndown D\ndown W\ntick 6\ndump\n", KeysDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const Json d = r.Dumps().at(0);
    EXPECT_EQ(d["PlayerX"][1].Int(), 36) << c.why;
    EXPECT_EQ(d["PlayerY"][1].Int(), 312) << c.why;
    EXPECT_EQ(d["PlayerX"][0].Int(), 24) << c.why;
  }
}

// Player 1 at (24, 312) and player 2 at (36, 312) between two switches, water further right.
TGrid SwitchesLevel() {
  TGrid g =
      test::MakeGrid({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "o@o...w"});
  for (int col = 0; col < kCols; ++col) g[static_cast<std::size_t>(CellIndex(col, 14))] = Brick;
  return g;
}

TEST(SimKeyMends, HeldKeysAndButtonsActForTheirOwnPlayerAndNoTapIsLost) {
  struct Case {
    const char* why;
    const char* setup;  // then a dump: the state before
    const char* keys;   // then a dump: the state after
    const char* field;
    int player;  // 1 or 2; 0 for a field of the whole game
    long long before, after;
  } cases[] = {
      {"Right held, Left tapped: the walk goes on right",
       "press F1\ntick 2\ndown RIGHT\ntick 2\ndown LEFT\ntick\n", "up LEFT\ntick\n", "Walk", 1, 2,
       1},
      {"Left held, Right tapped: the walk goes on left",
       "press F1\ntick 2\ndown LEFT\ntick\ndown RIGHT\ntick\n", "up RIGHT\ntick\n", "Walk", 1, 1,
       2},
      {"the only arrow let go still stops the walk", "press F1\ntick 2\ndown RIGHT\ntick 2\n",
       "up RIGHT\ntick\n", "Walk", 1, 1, 0},
      {"after player 2 worked a switch, SPACE is still player 1's",
       "press F2\ntick 2\ndown D\ntick 3\nup D\ndown S\ntick\nup S\ndown LEFT\ntick\nup LEFT\n"
       "tick\n",
       "press SPACE\ntick\n", "Score", 1, 0, 5},
      {"player 2 dead on an empty pool: W does not end player 1's game",
       "press F2\ntick 2\nset Lives 0\ndown D\ntick 30\nup D\n", "down W\ntick\nup W\ntick\n",
       "Lives", 0, -1, -1},
      {"both dead on an empty pool: W starts a new game",
       "press F2\ntick 2\nset Lives 1\ndown D\ndown RIGHT\ntick 40\nup D\nup RIGHT\n",
       "down W\ntick\nup W\ntick\n", "Lives", 0, -1, 6},
      {"W pressed and let go between two ticks jumps", "press F2\ntick 2\n", "press W\ntick\n",
       "JumpPhase", 2, 0, 2},
      {"D pressed and let go between two ticks steps", "press F2\ntick 2\n", "press D\ntick\n",
       "PlayerX", 2, 36, 40},
      {"S pressed and let go between two ticks works the switch",
       "press F2\ntick 2\ndown D\ntick 3\nup D\n", "press S\ntick\n", "Score", 2, 0, 5},
  };
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {SwitchesLevel()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, std::string(c.setup) + "dump\n" + c.keys + "dump\n", dir);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 2u);
    const auto value = [&](const Json& dump) {
      return c.player == 0 ? dump[c.field].Int()
                           : dump[c.field][static_cast<std::size_t>(c.player - 1)].Int();
    };
    EXPECT_EQ(value(d[0]), c.before) << c.field << " before";
    EXPECT_EQ(value(d[1]), c.after) << c.field << " after";
  }
}

// White pixels in the band across the middle, where "Paused" stands.
int WhiteInTheMiddle(const std::string& path) {
  const simtest::Png png = simtest::ReadPng(path);
  int n = 0;
  for (int y = 150; y < 210 && y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) n += png.At(x, y) == 0xFFFFFF;
  return n;
}

TEST(SimPause, NothingChangesWhilePausedAndPResumes) {
  const std::string dir = KeysDir();
  auto r = RunSim({},
                  "press F2\ntick 2\ndown RIGHT\ndown D\ntick 3\nframe before.png\ndump\n"
                  "press P\ntick 40\nframe paused.png\n"
                  // Play keys while paused do nothing.
                  "press UP\npress SPACE\ndown LEFT\ntick 5\ndump\n"
                  "press P\ntick 2\nframe after.png\ndump\n"
                  // Pause, then a new game, which runs unpaused.
                  "press PAUSE\ntick\ndump\npress F1\ntick 2\ndump\n",
                  dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_TRUE(d[1]["Paused"].boolean);
  for (const auto& [key, value] : d[0].members) {
    // Held keys are followed while paused, so that play resumes with them as they are.
    if (key == "tick" || key == "Paused" || key == "StickKeys" || key == "ArrowKeys") continue;
    EXPECT_EQ(value, d[1][key]) << key << " changed while paused";
  }
  EXPECT_EQ(WhiteInTheMiddle(dir + "/before.png"), 0);
  EXPECT_GT(WhiteInTheMiddle(dir + "/paused.png"), 50) << "\"Paused\" is shown";
  EXPECT_EQ(WhiteInTheMiddle(dir + "/after.png"), 0);

  EXPECT_FALSE(d[2]["Paused"].boolean);
  EXPECT_GT(d[2]["PlayerX"][0].Int(), d[1]["PlayerX"][0].Int()) << "play went on";
  EXPECT_TRUE(d[3]["Paused"].boolean) << "the Pause key pauses too";
  EXPECT_FALSE(d[4]["Paused"].boolean);
  EXPECT_FALSE(d[4]["TwoPlayers"].boolean);
}

TEST(SimPause, TheTitleScreenAndTheEditorIgnoreP) {
  struct Case {
    std::vector<std::string> options;
    const char* why;
  } cases[] = {
      {{}, "the title screen"},
      {{"--arg", "--editor"}, "the editor"},
  };
  for (const Case& c : cases) {
    auto r = RunSim(c.options, "tick\npress P\ntick\ndump\n", KeysDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_FALSE(r.Dumps().at(0)["Paused"].boolean) << c.why;
  }
}

TEST(SimFullScreenKey, F8HeldThroughItsRepeatsSwitchesOnce) {
  auto r = RunSim({},
                  "press F1\ntick\ndown F8\ndown F8\ndown F8\ndown F8\ntick\ndump\n"
                  "up F8\npress F8\ntick\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(d[0]["FullScreen"].boolean);
  EXPECT_EQ(d[0]["Display"][0].Int(), 480);
  EXPECT_FALSE(d[1]["FullScreen"].boolean) << "a new press switches back";
  EXPECT_EQ(d[1]["Display"][0].Int(), 1024);
}

}  // namespace
}  // namespace vorpa
