// One player's tick: falling, the joystick, walking, jumping, tiles, the cannon and the hits.
#include <gtest/gtest.h>

#include <vector>

#include "tests/play/Fixtures.h"

namespace vorpa {
namespace {

using test::FloorWith;
using test::HeadlessGame;
using test::MakeGrid;

const TGrid kOpenFloor = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                    ".", "@"});

// Player 1's rise or fall (y's change) in each of n updates.
std::vector<int> YSteps(TForm1& form, std::size_t n) {
  std::vector<int> steps;
  for (std::size_t i = 0; i < n; ++i) {
    const int before = form.PlayerY[1];
    form.UpdatePlayer(1);
    steps.push_back(form.PlayerY[1] - before);
  }
  return steps;
}

class PlayerUpdate : public ::testing::Test {
 protected:
  HeadlessGame game;
  TForm1& f = game.form;
};

TEST_F(PlayerUpdate, AJumpWithRoomAboveTakesFifteenTicksAndLandsWhereItStarted) {
  game.Start({kOpenFloor});
  ASSERT_EQ(f.PlayerY[1], 312);
  game.Key(tk::vk::Up);
  ASSERT_EQ(f.JumpPhase[1], 1);
  EXPECT_EQ(YSteps(f, 15),
            (std::vector<int>{-12, -10, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 10, 12}));
  EXPECT_EQ(f.JumpPhase[1], 0);
  EXPECT_EQ(f.PlayerY[1], 312);
  EXPECT_EQ(f.AnimStep[1], 3);  // a jump on the spot animates: 15 steps from 0
}

TEST_F(PlayerUpdate, AJumpUnderACeilingEndsAtTheFirstBlockedStep) {
  struct Case {
    const char* ceiling;  // the row that may hold a brick above the player
    int ceilingRow;
    std::vector<int> steps;
  };
  const Case cases[] = {
      // A brick right above the player's cell: 6 pixels of room, the first step is 12.
      {"#", 12, {0}},
      // Two cells up: 30 pixels of room; 12 + 10 fit, the next 10 does not.
      {"#", 11, {-12, -10, 0, 5}},
  };
  for (const Case& c : cases) {
    HeadlessGame g;
    TGrid grid = kOpenFloor;
    grid[static_cast<std::size_t>(CellIndex(0, c.ceilingRow))] = Brick;
    g.Start({grid});
    g.Key(tk::vk::Up);
    EXPECT_EQ(YSteps(g.form, c.steps.size()), c.steps) << "ceiling in row " << c.ceilingRow;
  }
}

TEST_F(PlayerUpdate, FallsFiveAPixelsATickAndLandsFlush) {
  struct Case {
    int gap;
    std::vector<int> falls;
  };
  const Case cases[] = {{12, {5, 5, 2, 0}}, {0, {0, 0}}, {3, {3, 0}}, {7, {5, 2, 0}}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({kOpenFloor});
    g.Place(1, 0, 312 - c.gap);
    EXPECT_EQ(YSteps(g.form, c.falls.size()), c.falls) << "gap " << c.gap;
  }
}

TEST_F(PlayerUpdate, AFallOutOfTheGridEndsFarBelowIt) {
  // Far out of sight the fall stops, so the position never runs towards the counter's end.
  game.Start({MakeGrid({"@"})});
  game.Place(1, 0, kFarBelow - 7);
  EXPECT_EQ(YSteps(f, 4), (std::vector<int>{5, 5, 0, 0}));
  // A walker as well.
  f.EnemyCount = 1;
  f.Enemies[1] = TEnemy{240, kFarBelow - 2, 1, 34, 34, 34};
  f.EnemiesStep();
  f.EnemiesStep();
  EXPECT_EQ(f.Enemies[1].Y, kFarBelow + 3);
}

TEST_F(PlayerUpdate, WalksUpToTheWindowEdgesAndWalls) {
  struct Case {
    int x;
    std::uint16_t key;
    int expectedX;
  };
  const Case cases[] = {
      {464, tk::vk::Right, 468}, {468, tk::vk::Right, 468},  // x + 14 <= 479
      {4, tk::vk::Left, 0},      {0, tk::vk::Left, 0},  // x - 4 >= 0
      {104, tk::vk::Right, 108}, {108, tk::vk::Right, 108},  // the brick of column 5
      {147, tk::vk::Left, 143},  {143, tk::vk::Left, 143},  // its right side: 143 is no one's
  };
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                        "@....#"})});
    g.Place(1, c.x, 312);
    g.Key(c.key);
    g.form.UpdatePlayer(1);
    EXPECT_EQ(g.form.PlayerX[1], c.expectedX) << "from " << c.x;
    EXPECT_EQ(g.form.AnimStep[1], c.expectedX == c.x ? 0 : 1) << "from " << c.x;
    EXPECT_EQ(g.form.Walk[1], c.key == tk::vk::Right ? 1 : 2) << "a blocked walk stays set";
  }
}

TEST_F(PlayerUpdate, JoystickXThresholds) {
  struct Case {
    std::uint32_t x;
    int walk;
    int facing;
    bool steering;
  };
  // Player 1 walking right by the stick before: the middle range stops it once.
  const Case cases[] = {{19999, 2, 4, true}, {20000, 0, 0, false}, {32767, 0, 0, false},
                        {40000, 0, 0, false}, {40001, 1, 0, true}, {0, 2, 4, true},
                        {65535, 1, 0, true}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({kOpenFloor});
    g.form.Walk[1] = 1;
    g.form.JoystickSteering = true;
    g.Stick(1, c.x);
    g.form.UpdatePlayer(1);
    EXPECT_EQ(g.form.Walk[1], c.walk) << c.x;
    EXPECT_EQ(g.form.Facing[1], c.facing) << c.x;
    EXPECT_EQ(g.form.JoystickSteering, c.steering) << c.x;
  }
}

TEST_F(PlayerUpdate, ACentredSecondStickAlwaysStopsPlayerTwo) {
  game.Start({kOpenFloor}, tk::vk::F2);
  f.Walk[2] = 1;
  f.JoystickSteering = false;
  game.Stick(2, 30000);
  f.UpdatePlayer(2);
  EXPECT_EQ(f.Walk[2], 0);
  game.Stick(2, 50000);
  f.UpdatePlayer(2);
  EXPECT_EQ(f.Walk[2], 1);
  EXPECT_TRUE(f.JoystickSteering) << "either stick sets the one flag";
}

TEST_F(PlayerUpdate, KeyboardAndFirstStickShareIt) {
  game.Start({kOpenFloor}, tk::vk::F2);
  game.Stick(1, 32767);
  // A walk the keys began is not stopped by a resting stick.
  game.Key(tk::vk::Right);
  f.UpdatePlayer(1);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Walk[1], 1);
  EXPECT_EQ(f.PlayerX[1], 8);
  // The stick steers, then its return to the middle stops the player once.
  game.Stick(1, 10000);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Walk[1], 2);
  game.Stick(1, 32767);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Walk[1], 0);
  EXPECT_FALSE(f.JoystickSteering);
  // While the second stick is deflected, a centred first stick stops each keyboard walk.
  game.Stick(2, 60000);
  game.Key(tk::vk::Right);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Walk[1], 1) << "the key came after the flag was last set";
  f.UpdatePlayer(2);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Walk[1], 0);
}

TEST_F(PlayerUpdate, JoystickButtonsWhileAlive) {
  struct Case {
    std::uint32_t buttons;
    int jumpPhase;  // after the tick: a jump started by the button takes its first step too
    int score;      // the switch under the player works for 5
  };
  const Case cases[] = {{1, 2, 0}, {2, 0, 5}, {3, 0, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@o"})});
    g.Place(1, 24, 312);  // top-left pixel in the switch's cell
    g.Stick(1, 32767, c.buttons);
    g.form.UpdatePlayer(1);
    EXPECT_EQ(g.form.JumpPhase[1], c.jumpPhase) << "mask " << c.buttons;
    EXPECT_EQ(g.form.Score[1], c.score) << "mask " << c.buttons;
  }
}

TEST_F(PlayerUpdate, ASecondStickButtonActsForPlayerTwo) {
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@o"})},
             tk::vk::F2);
  game.Place(2, 24, 312);
  game.Stick(2, 32767, 2);
  f.UpdatePlayer(2);
  EXPECT_EQ(f.Score[2], 5);
  EXPECT_EQ(f.Score[1], 0);
}

TEST_F(PlayerUpdate, ADeadPlayersButtonIsSpaceOrAfterGameOverF1) {
  struct Case {
    std::int8_t lives;
    std::uint32_t buttons;
    bool restarted;   // SPACE: the level again, lives kept
    bool newGame;     // F1: 6 lives, one player
  };
  const Case cases[] = {{2, 4, true, false}, {0, 1, true, false}, {-1, 3, false, true},
                        {2, 0, false, false}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({kOpenFloor}, tk::vk::F2);
    g.form.Dead[1] = true;
    g.form.Dead[2] = true;
    g.form.Lives = c.lives;
    g.Stick(1, 32767, c.buttons);
    g.form.UpdatePlayer(1);
    SCOPED_TRACE(testing::Message() << "lives " << int{c.lives} << " mask " << c.buttons);
    EXPECT_EQ(!g.form.Dead[1], c.restarted || c.newGame);
    EXPECT_EQ(g.form.Lives, c.newGame ? 6 : c.lives);
    EXPECT_EQ(g.form.TwoPlayers, !c.newGame);
    if (c.restarted || c.newGame) {
      EXPECT_EQ(g.form.Tag, 1);
    }
  }
}

TEST_F(PlayerUpdate, TheLastGemOpensTheLeftmostClosedDoorOfEveryRow) {
  struct Case {
    TGrid grid;
    int score;
    std::vector<std::pair<int, int>> opened;  // (col, row)
    std::vector<std::pair<int, int>> closed;
  };
  const Case cases[] = {
      {FloorWith({".", ".", ".", "...d", ".", ".", ".", ".", ".", "........d", ".", ".", ".",
                  "@g"}),
       20, {{3, 3}, {8, 9}}, {}},
      {FloorWith({".", ".", "..d.d..d", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@g"}),
       10, {{2, 2}}, {{4, 2}, {7, 2}}},
      // Another gem left: one point, no door.
      {FloorWith({"...g", ".", "..d", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@g"}), 1,
       {}, {{2, 2}}},
  };
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({c.grid});
    g.Place(1, 20, 312);  // touching the gem in column 1
    g.form.UpdatePlayer(1);
    EXPECT_EQ(g.form.Grid[CellIndex(1, 13)], Empty);
    EXPECT_EQ(g.form.Score[1], c.score);
    for (auto [col, row] : c.opened) EXPECT_EQ(g.form.Grid[CellIndex(col, row)], DoorOpen);
    for (auto [col, row] : c.closed) EXPECT_EQ(g.form.Grid[CellIndex(col, row)], DoorClosed);
    EXPECT_EQ(g.form.ParticleCount, 10);
    EXPECT_EQ(g.form.Particles[1].Gravity, 0.0);
    EXPECT_EQ(g.form.ParticleGravity, kNormalGravity);
  }
}

TEST_F(PlayerUpdate, TilesAreTakenInTheirOrderOnePerTick) {
  // The gem comes before the water: collected now, drowned in the next tick.
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                         "@gw"})});
  game.Place(1, 40, 312);  // tile box 40..49 touches columns 1 and 2
  f.UpdatePlayer(1);
  EXPECT_FALSE(f.Dead[1]);
  EXPECT_EQ(f.Grid[CellIndex(1, 13)], Empty);
  f.UpdatePlayer(1);
  EXPECT_TRUE(f.Dead[1]);
  EXPECT_EQ(f.Lives, 5);
}

TEST_F(PlayerUpdate, WaterAndSlimeKillWithTheirSplash) {
  for (char hazard : {'w', 's'}) {
    HeadlessGame g;
    const char row[] = {'@', hazard, '\0'};
    g.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", row})});
    g.Place(1, 24, 312);
    g.form.UpdatePlayer(1);
    EXPECT_TRUE(g.form.Dead[1]) << hazard;
    EXPECT_EQ(g.form.ParticleCount, 300) << hazard;
    EXPECT_EQ(g.form.Particles[1].Y, 13 * 24 + 23.0) << hazard;
    EXPECT_EQ(g.form.Particles[1].Gravity, 0.1) << hazard;
  }
}

TEST_F(PlayerUpdate, AnOpenDoorLeadsToTheNextLevel) {
  const TGrid first = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 "@D"});
  const TGrid second = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                  ".", "..........@"});
  game.Start({first, second});
  game.Place(1, 24, 312);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.Level, 2);
  EXPECT_EQ(f.Score[1], 10);
  EXPECT_EQ(f.PlayerX[1], 240) << "set up from the second level";
  EXPECT_EQ(f.Grid, [&] {
    TGrid g = second;
    g[CellIndex(10, 13)] = Empty;
    return g;
  }());
}

TEST_F(PlayerUpdate, RedGemGivesALifeButNeverWrapsTheCounter) {
  struct Case {
    std::int8_t before;
    std::int8_t after;
  };
  for (const Case c : {Case{0, 1}, Case{5, 6}, Case{126, 127}, Case{127, 127}}) {
    HeadlessGame g;
    g.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@R"})});
    g.form.Lives = c.before;
    g.Place(1, 24, 312);
    g.form.UpdatePlayer(1);
    EXPECT_EQ(g.form.Lives, c.after) << int{c.before};
    EXPECT_EQ(g.form.Grid[CellIndex(1, 13)], Empty);
    EXPECT_EQ(g.form.ParticleCount, 20);
    EXPECT_EQ(g.form.Particles[1].Gravity, kNormalGravity);
  }
}

TEST_F(PlayerUpdate, TheFinishDoorStopsTheGameWithTwoMessages) {
  std::vector<std::string> texts;
  game.backend.OnMessageBox = [&](const tk::HeadlessBackend::MessageBoxRecord& box) {
    texts.push_back(box.text);
    EXPECT_FALSE(f.Timer1.Enabled()) << "stopped before the messages";
  };
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@E"})});
  game.Place(1, 24, 312);
  f.UpdatePlayer(1);
  // The step only marks the end; the window then stops and tells.
  EXPECT_TRUE(f.Finished);
  EXPECT_TRUE(texts.empty());
  f.ShowState();
  EXPECT_EQ(texts, (std::vector<std::string>{"Congratulations! You've finished the game!",
                                             "Press F1 in order to play it again"}));
  EXPECT_EQ(f.Caption(), "Game finished!");
  EXPECT_FALSE(f.Timer1.Enabled());
  EXPECT_FALSE(f.EditorMode);
}

TEST_F(PlayerUpdate, WithTheEditorEnabledBothDoorsOpenTheEditorOnThisLevel) {
  for (const char* row : {"@D", "@E"}) {
    test::RecordingEditor editor;
    HeadlessGame g(test::PlayAlone(&editor));
    int boxes = 0;
    g.backend.OnMessageBox = [&](const tk::HeadlessBackend::MessageBoxRecord&) { ++boxes; };
    g.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", row}),
             kOpenFloor});
    g.form.EditorEnabled = true;
    g.Place(1, 24, 312);
    g.form.UpdatePlayer(1);
    SCOPED_TRACE(row);
    EXPECT_EQ(editor.opened, std::vector<int>{1});
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(g.form.Level, 1);
    EXPECT_EQ(g.form.Score[1], 0);
  }
}

TEST_F(PlayerUpdate, TheCannonOfTheTopEdgesRowFiresOnceAtATime) {
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "......c",
                         "c", "@.........c"})});
  // Top edge in row 12 while the feet are in row 13: only row 12's cannon fires.
  game.Place(1, 240, 300);
  f.JumpPhase[1] = 8;  // keeps the height for one step
  f.UpdatePlayer(1);
  EXPECT_EQ(f.BulletX, -6);
  EXPECT_EQ(f.BulletY, 12 * 24 + 10);
  // While it flies no cannon fires, not even the one in the player's new row.
  game.Place(1, 240, 312);
  f.UpdatePlayer(1);
  EXPECT_EQ(f.BulletX, -6);
  EXPECT_EQ(f.BulletY, 12 * 24 + 10);
}

TEST_F(PlayerUpdate, ABulletArmedBesideThePlayerHitsAtOnce) {
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                         "@c"})});
  game.Place(1, 16, 312);  // contact box 16..25 meets the bullet at 18..27, rows 322..325
  f.UpdatePlayer(1);
  EXPECT_EQ(f.BulletX, 18);
  EXPECT_TRUE(f.Dead[1]);
  EXPECT_EQ(f.ParticleCount, 400);
  EXPECT_EQ(f.Particles[1].X, 28.0);
  EXPECT_EQ(f.Particles[1].Gravity, 0.0);
}

TEST_F(PlayerUpdate, TheFireballKillsAtThePlaceOfThePreviousTick) {
  game.Start({kOpenFloor});
  f.FireballX = 5;
  f.FireballY = 300;
  f.UpdatePlayer(1);
  EXPECT_TRUE(f.Dead[1]);
  EXPECT_EQ(f.ParticleCount, 400);
  EXPECT_EQ(f.Particles[1].Gravity, -0.05);
  EXPECT_EQ(f.Particles[1].Fade, 0.01);
}

TEST_F(PlayerUpdate, ADeadPlayerIsLeftAlone) {
  game.Start({FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@",
                         "......c"})});
  game.Place(1, 0, 280);  // in the air
  f.Dead[1] = true;
  f.Walk[1] = 1;
  f.UpdatePlayer(1);
  EXPECT_EQ(f.PlayerX[1], 0);
  EXPECT_EQ(f.PlayerY[1], 280);
  EXPECT_EQ(f.BulletX, kNoBullet);
}

}  // namespace
}  // namespace vorpa
