// Keys, game starts, the death gate, the switch, deaths and lives.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "game/play/Progress.h"
#include "tests/play/Fixtures.h"

namespace vorpa {
namespace {

using test::FloorWith;
using test::HeadlessGame;
using test::MakeGrid;

// The gem in cell (0, 0) is a marker: the death gate test empties that cell and finds the gem
// again only if the level was reloaded. The start in column 5 gives x = 5 * 24 = 120.
const TGrid kLevel1 = FloorWith({"g", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 ".....@"});
// Starts in column 0 and has no gem, so a player at x = 120 or a gem at (0, 0) shows that level 1
// was loaded.
const TGrid kLevel2 = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 "@"});

// The states a game can be in when F1 or F2 comes.
struct GameStateCase {
  const char* name;
  std::function<void(HeadlessGame&)> reach;
};

const GameStateCase kStates[] = {
    {"title", [](HeadlessGame&) {}},
    {"playing on level 2",
     [](HeadlessGame& g) {
       g.Key(tk::vk::F2);
       g.form.Level = 2;
       g.form.LoadLevel();
       g.form.SetupLevel();
       g.form.Score[1] = 7;
       g.form.Tag = 2;
     }},
    {"all dead, lives left",
     [](HeadlessGame& g) {
       g.Key(tk::vk::F1);
       g.form.KillPlayer(1, CauseWater);
     }},
    {"game over",
     [](HeadlessGame& g) {
       g.Key(tk::vk::F1);
       g.form.Lives = 0;
       g.form.KillPlayer(1, CauseHit);
     }},
    {"finished",
     [](HeadlessGame& g) {
       g.Key(tk::vk::F1);
       g.form.Timer1.SetEnabled(false);
       g.form.SetCaption("Game finished!");
     }},
    {"editor",
     [](HeadlessGame& g) {
       g.Key(tk::vk::F1);
       g.form.EditorEnabled = true;
       g.form.OpenEditor(1);
       g.form.EditorMode = true;  // whatever the editor's own steps are
       g.form.Timer2.SetEnabled(true);
       g.form.SetContextMenu(&g.form.pmEdit);
     }},
};

// Six states times two keys give twelve games, each in a fresh window. What a state left behind
// must be gone after the key, except that F2 keeps Tag.
TEST(NewGame, F1AndF2StartAGameFromEveryState) {
  for (const GameStateCase& state : kStates) {
    for (std::uint16_t key : {tk::vk::F1, tk::vk::F2}) {
      HeadlessGame g;
      g.dir.WriteLevels({kLevel1, kLevel2});
      state.reach(g);
      const int tagBefore = g.form.Tag;
      g.Key(key);
      const bool two = key == tk::vk::F2;
      TForm1& f = g.form;
      SCOPED_TRACE(testing::Message() << state.name << (two ? ", F2" : ", F1"));
      EXPECT_FALSE(f.Title.Visible);
      EXPECT_EQ(f.Score[1], 0);
      EXPECT_EQ(f.Score[2], 0);
      EXPECT_EQ(f.Lives, two ? 12 : 6);
      EXPECT_EQ(f.TwoPlayers, two);
      EXPECT_EQ(f.Tag, two ? tagBefore : 1);
      EXPECT_FALSE(f.EditorEnabled);
      EXPECT_FALSE(f.EditorMode);
      EXPECT_EQ(f.Caption(), "Murel Vorpa");
      EXPECT_EQ(f.ContextMenu(), nullptr);
      EXPECT_TRUE(f.Timer1.Enabled());
      EXPECT_FALSE(f.Timer2.Enabled());
      EXPECT_EQ(f.Level, 1);
      EXPECT_FALSE(f.Dead[1]);
      EXPECT_FALSE(f.Dead[2]);
      // Player 2 is put 12 pixels right of player 1, 120 + 12 = 132, and this holds for F1 as
      // well, where player 2 does not play.
      EXPECT_EQ(f.PlayerX[1], 120);
      EXPECT_EQ(f.PlayerX[2], 132);
      EXPECT_EQ(f.Grid[CellIndex(0, 0)], Gem) << "the level read afresh";
    }
  }
}

// Which keys get through when players are dead.
TEST(DeathGate, OnlySpaceWithLivesLeftAndF1F2GetThrough) {
  struct Case {
    const char* what;
    bool twoPlayers;
    bool dead1, dead2;
    // The count after the deaths, as the flags are set directly: 0 still allows a restart, -1 is
    // game over.
    std::int8_t lives;
    std::uint16_t key;
    bool restarted;  // the level again, everyone alive
    bool keyActs;    // the key did its play-time job
  };
  // The gate closes when every player in the game is dead. In a two-player game one survivor keeps
  // it open, so LEFT works there even with player 1 dead.
  const Case cases[] = {
      {"one player dead, SPACE", false, true, false, 2, tk::vk::Space, true, false},
      {"one player dead, no life left, SPACE", false, true, false, 0, tk::vk::Space, true, false},
      {"game over, SPACE", false, true, false, -1, tk::vk::Space, false, false},
      {"one player dead, LEFT", false, true, false, 2, tk::vk::Left, false, false},
      {"one player dead, F8", false, true, false, 2, tk::vk::F8, false, false},
      {"both dead, SPACE", true, true, true, 3, tk::vk::Space, true, false},
      {"both dead, LEFT", true, true, true, 3, tk::vk::Left, false, false},
      {"only player 2 dead, LEFT", true, false, true, 3, tk::vk::Left, false, true},
      {"only player 1 dead, LEFT", true, true, false, 3, tk::vk::Left, false, true},
      {"alive, LEFT", false, false, false, 3, tk::vk::Left, false, true},
  };
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({kLevel1}, c.twoPlayers ? tk::vk::F2 : tk::vk::F1);
    g.form.Grid[CellIndex(0, 0)] = Empty;  // taken; a restart brings it back
    g.form.Dead[1] = c.dead1;
    g.form.Dead[2] = c.dead2;
    g.form.Lives = c.lives;
    g.form.PlayerX[1] = 60;
    g.Key(c.key);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(g.form.Grid[CellIndex(0, 0)] == Gem, c.restarted);
    EXPECT_EQ(!g.form.Dead[1] && !g.form.Dead[2], c.restarted || (!c.dead1 && !c.dead2));
    EXPECT_EQ(g.form.Lives, c.lives) << "a restart keeps the lives";
    if (c.key == tk::vk::Left) {
      EXPECT_EQ(g.form.Walk[1] == 2, c.keyActs);
    }
    if (c.key == tk::vk::F8) {
      EXPECT_FALSE(g.form.FullScreen);
    }
  }
}

// A level restart would keep Lives at 2; the 12 proves that F2 opened a new game in spite of the
// closed gate.
TEST(DeathGate, F2AfterADeathStartsATwoPlayerGame) {
  HeadlessGame g;
  g.Start({kLevel1});
  g.form.KillPlayer(1, CauseHit);
  g.form.Lives = 2;
  g.Key(tk::vk::F2);
  EXPECT_TRUE(g.form.TwoPlayers);
  EXPECT_EQ(g.form.Lives, 12);
  EXPECT_FALSE(g.form.Dead[1]);
}

// Row 13 has switches in columns 1 and 3, at x = 24 and 72, one under each player. The five points
// and the turned switch show whose place SPACE used.
TEST(Tag, SpaceActsForTheLastJoystickPlayerUntilF1) {
  const TGrid level = FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                 "@o.o"});
  HeadlessGame g;
  g.Start({level, level}, tk::vk::F2);
  g.Place(1, 24, 312);  // on the switch of column 1
  g.Place(2, 72, 312);  // on the switch of column 3
  g.form.Tag = 2;       // as the second stick's button leaves it
  g.Key(tk::vk::F2);    // F2 keeps it
  // The new game sent both players back to the start cell, so they must be put on their switches
  // again.
  g.Place(1, 24, 312);
  g.Place(2, 72, 312);
  g.form.Dead[2] = true;  // a dead player 2 still works its switch: no gate for one death
  g.Key(tk::vk::Space);
  EXPECT_EQ(g.form.Score[2], 5);
  EXPECT_EQ(g.form.Grid[CellIndex(3, 13)], SwitchOn);
  EXPECT_EQ(g.form.Grid[CellIndex(1, 13)], SwitchOff);
  g.Key(tk::vk::F1);
  g.Place(1, 24, 312);
  g.Key(tk::vk::Space);
  EXPECT_EQ(g.form.Score[1], 5);
  EXPECT_EQ(g.form.Grid[CellIndex(1, 13)], SwitchOn);
}

TEST(Switch, RemovesEverySteelPlateOnceWithItsParticles) {
  HeadlessGame g;
  g.Start({FloorWith({".", ".", "S.S", ".", ".", "...S", ".", ".", ".", ".", ".", ".", ".",
                      "@o"})});
  g.Place(1, 30, 320);  // top-left pixel in cell (1, 13)
  g.Key(tk::vk::Space);
  TForm1& f = g.form;
  for (std::uint8_t c : f.Grid) ASSERT_NE(c, Steel);
  EXPECT_EQ(f.Grid[CellIndex(1, 13)], SwitchOn);
  EXPECT_EQ(f.Score[1], 5);
  ASSERT_EQ(f.ParticleCount, 15);
  // Visited row by row: (0, 2), (2, 2), then (3, 5).
  const int cellX[] = {0, 48, 72};
  const int cellY[] = {48, 48, 120};
  // Slots count from 1 and each plate gives five: particle 6 has (6 - 1) / 5 = 1, the plate at
  // (48, 48). Offsets run from 0 to 23, so the upper bounds are exclusive.
  for (int i = 1; i <= 15; ++i) {
    const int cell = (i - 1) / 5;
    EXPECT_GE(f.Particles[i].X, cellX[cell]);
    EXPECT_LT(f.Particles[i].X, cellX[cell] + 24);
    EXPECT_GE(f.Particles[i].Y, cellY[cell]);
    EXPECT_LT(f.Particles[i].Y, cellY[cell] + 24);
  }
  g.Key(tk::vk::Space);  // now SwitchOn: nothing
  EXPECT_EQ(f.Score[1], 5);
  EXPECT_EQ(f.ParticleCount, 15);
}

TEST(Switch, WorksOnlyUnderThePlayersTopLeftPixelInsideTheGrid) {
  // Cell (1, 0) covers x 24 to 47 and y 0 to 23. Division truncates toward zero, so y = -30 gives
  // row -1 and y = 400 gives row 16, both outside, as is column 41 for x = 1000. The five points
  // come even with no steel to remove.
  struct Case {
    int x, y;
    int score;
  };
  // The switch is in cell (1, 0); no steel in the level.
  const Case cases[] = {{24, 0, 5}, {47, 23, 5}, {23, 0, 0}, {24, 24, 0},
                        {24, -10, 5},  // -10 div 24 is row 0
                        {24, -30, 0}, {24, 400, 0}, {1000, 0, 0}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({MakeGrid({".o", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                       "@"})});
    g.Place(1, c.x, c.y);
    g.Key(tk::vk::Space);
    EXPECT_EQ(g.form.Score[1], c.score) << c.x << "," << c.y;
  }
}

// Walk is 1 for right, 2 for left and 0 for standing. The latest arrow wins, and a release counts
// only for the direction being walked; otherwise letting go of Right would stop a player who has
// turned left.
TEST(Keys, ArrowsAndTheirReleases) {
  HeadlessGame g;
  g.Start({kLevel2});
  TForm1& f = g.form;
  f.JoystickSteering = true;
  g.Key(tk::vk::Right);
  EXPECT_EQ(f.Walk[1], 1);
  EXPECT_EQ(f.Facing[1], 0);
  EXPECT_FALSE(f.JoystickSteering);
  g.Key(tk::vk::Left);  // while Right is held
  EXPECT_EQ(f.Walk[1], 2);
  EXPECT_EQ(f.Facing[1], 4);
  g.KeyUp(tk::vk::Right);
  EXPECT_EQ(f.Walk[1], 2) << "releasing the other way changes nothing";
  g.KeyUp(tk::vk::Left);
  EXPECT_EQ(f.Walk[1], 0);
}

// At y = 300 there are 12 pixels of air down to 312, so the key is refused and leaves
// JoystickSteering alone; an accepted jump clears it.
TEST(Keys, UpJumpsOnlyFromAFloor) {
  HeadlessGame g;
  g.Start({kLevel2});
  TForm1& f = g.form;
  f.JoystickSteering = true;
  g.Place(1, 0, 300);  // in the air
  g.Key(tk::vk::Up);
  EXPECT_EQ(f.JumpPhase[1], 0);
  EXPECT_TRUE(f.JoystickSteering);
  g.Place(1, 0, 312);
  // A leftover phase, to show that the jump restarts at 1 and does not count on from here.
  f.JumpPhase[1] = 6;
  g.Key(tk::vk::Up);
  EXPECT_EQ(f.JumpPhase[1], 1);
  EXPECT_FALSE(f.JoystickSteering);
}

// The editor's own steps are its tests'; play's part is to hand it the key and do nothing more.
TEST(Keys, InTheEditorKeysGoToTheEditorAndNothingElse) {
  for (std::uint16_t key : {tk::vk::Space, tk::vk::Add, tk::vk::Left, tk::vk::Up}) {
    test::RecordingEditor editor;
    HeadlessGame g(test::PlayAlone(&editor));
    g.Start({kLevel2});
    g.form.EditorMode = true;
    g.Key(key);
    SCOPED_TRACE(key);
    EXPECT_EQ(editor.keys, std::vector<std::uint16_t>{key});
    EXPECT_EQ(g.form.Walk[1], 0);
    EXPECT_EQ(g.form.JumpPhase[1], 0);
  }
}

TEST(KillPlayer, LivesCaptionAndMessage) {
  struct Case {
    std::int8_t before;
    MessageCode message;
    const char* caption;
    std::int8_t after;
  };
  // -1 is met only in a two-player game whose other player lost the last life.
  const Case cases[] = {{6, OopsMessage, "Oops! Take care...", 5},
                        {1, OopsMessage, "Oops! Take care...", 0},
                        {0, GameOverMessage, "Game Over", -1},
                        {-1, GameOverMessage, "Game Over", -1}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({kLevel2}, tk::vk::F2);
    g.form.Lives = c.before;
    g.form.MessageX = -300;
    g.form.KillPlayer(2, CauseFireball);
    EXPECT_EQ(g.form.MessageText, c.message) << int{c.before};
    g.form.ShowState();
    EXPECT_EQ(g.form.Label1.Caption(), c.caption) << int{c.before};
    EXPECT_EQ(g.form.Lives, c.after) << int{c.before};
    EXPECT_EQ(g.form.MessageX, 479);
    EXPECT_TRUE(g.form.Dead[2]);
    EXPECT_FALSE(g.form.Dead[1]);
    EXPECT_EQ(g.form.ParticleGravity, kNormalGravity);
  }
}

TEST(KillPlayer, TheDeadPlayerIsPaintedOut) {
  HeadlessGame g;
  g.Start({kLevel2});
  TForm1& f = g.form;
  g.Place(1, 100, 200);  // over empty cells only
  f.FormPaint();
  auto playerCellIsBackdrop = [&] {
    for (int y = 200; y < 224; ++y) {
      for (int x = 100; x < 124; ++x) {
        if (f.BackBuffer.bitmap.Pixel(x, y) != f.bImg.bitmap.Pixel(x, y)) return false;
      }
    }
    return true;
  };
  ASSERT_FALSE(playerCellIsBackdrop()) << "drawn before";
  f.KillPlayer(1, CauseHit);
  EXPECT_FALSE(playerCellIsBackdrop()) << "the death itself draws nothing";
  f.ApplyRepaints();
  EXPECT_TRUE(playerCellIsBackdrop());
}

// In a one-player game just Dead[1] counts, and Dead[2] alone gives false; with two players both
// flags are needed. The fields are set directly, so no level is loaded.
TEST(AllPlayersDead, OneOrBothAsTheGameHasThem) {
  struct Case {
    bool two, dead1, dead2, all;
  };
  for (const Case c : {Case{false, true, false, true}, Case{false, false, true, false},
                       Case{true, true, false, false}, Case{true, false, true, false},
                       Case{true, true, true, true}}) {
    HeadlessGame g;
    g.form.TwoPlayers = c.two;
    g.form.Dead[1] = c.dead1;
    g.form.Dead[2] = c.dead2;
    EXPECT_EQ(g.form.AllPlayersDead(), c.all);
  }
}

// A window built without an editor, in the editor's mode as a script may set it: the mouse, the
// blink and the editor's keys reach nothing, and leaving the level needs no answer.
TEST(WithoutAnEditor, WhatWouldReachTheEditorChangesNothing) {
  HeadlessGame g;
  g.Start({kLevel1});
  g.form.EditorMode = true;
  g.form.Unsaved = true;
  const TGrid grid = g.form.Grid;
  const std::vector<tk::Color> window = g.form.WindowSurface().Pixels();
  int boxes = 0;
  g.backend.OnMessageBox = [&](const tk::HeadlessBackend::MessageBoxRecord&) { ++boxes; };
  tk::ShiftState left;
  left.left = true;
  g.form.FormMouseDown(tk::MouseButton::Left, left, 50, 50);
  g.form.FormMouseMove(left, 130, 90);
  g.form.Timer2Timer();
  g.Key(tk::vk::Space);
  EXPECT_EQ(g.form.Grid, grid);
  EXPECT_EQ(g.form.CursorCol, kNone);
  EXPECT_EQ(g.form.EditorTile, 0);
  EXPECT_EQ(g.form.WindowSurface().Pixels(), window);
  g.Key(tk::vk::F1);
  EXPECT_EQ(boxes, 0);
  EXPECT_FALSE(g.form.EditorMode);
  EXPECT_TRUE(g.form.Timer1.Enabled());
}

// Equality of the state table's field types.
bool Same(const TEnemy& a, const TEnemy& b) {
  bool same = true;
#define VORPA_SAME_ENEMY(name, range) same = same && a.name == b.name;
  VORPA_ENEMY_FIELDS(VORPA_SAME_ENEMY)
#undef VORPA_SAME_ENEMY
  return same;
}
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}
template <class T, int N, int First>
bool Same(const IndexedArray<T, N, First>& a, const IndexedArray<T, N, First>& b) {
  for (int i = First; i < First + N; ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

// The rules alone, with no window, against the game window over the same keys and ticks: every
// field the next tick depends on agrees after every tick, through deaths, the switch
// and a change of level.
TEST(RulesAlone, PlayAsTheGameWindowPlays) {
  const TGrid first =
      MakeGrid({".", ".", ".", ".", ".", ".", ".", "..........P", ".", "....................",
                "SSSSSSSSSSSSSSSSSSSS", ".", "..g................c", "@.g.o.D....b........",
                "####################"});
  HeadlessGame g;
  g.Start({first, kLevel1}, tk::vk::F2);
  TPlay play;
  play.StartGame(tk::vk::F2, 1);
  bool died = false, flipped = false;
  for (int t = 0; t < 600; ++t) {
    // Player 1 walks right and back, pressing Left before letting go of Right, jumps now and
    // then and presses SPACE; player 2 walks on D and presses S, its stick's second button.
    std::vector<std::pair<std::uint16_t, bool>> keys;
    if (t % 60 == 0) keys.push_back({tk::vk::Right, true});
    if (t % 60 == 45) keys.push_back({tk::vk::Right, false});
    if (t % 60 == 40) keys.push_back({tk::vk::Left, true});
    if (t % 60 == 50) keys.push_back({tk::vk::Left, false});
    if (t % 31 == 30) keys.push_back({tk::vk::Up, true});
    if (t % 3 == 1) keys.push_back({tk::vk::Space, true});
    if (t % 40 == 10) keys.push_back({'D', true});
    if (t % 40 == 30) keys.push_back({'D', false});
    if (t % 97 == 96) keys.push_back({'S', true});
    if (t % 97 == 10) keys.push_back({'S', false});
    for (const auto& [key, down] : keys) {
      if (down) {
        g.Key(key);
        play.PressKey(key);
      } else {
        g.KeyUp(key);
        play.FormKeyUp(key);
      }
    }
    g.Tick();
    play.PlayStep();
    died = died || g.form.Dead[1] || g.form.Dead[2];
    flipped = flipped || (play.Level == 1 && play.Grid[CellIndex(4, 13)] == SwitchOn);
#define VORPA_SAME_RULE(type, name, start, role, range)                   \
  if constexpr (Role::role == Role::Rules) {                              \
    ASSERT_TRUE(Same(g.form.name, play.name)) << #name << ", tick " << t; \
  }
    VORPA_GAME_STATE(VORPA_SAME_RULE)
#undef VORPA_SAME_RULE
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(flipped);
  EXPECT_EQ(play.Level, 2);
}

// Continuing needs no window either: a door notes the furthest level on the rules alone, and
// F3 or F4 starts there only while the title is up.
TEST(RulesAlone, ADoorKeepsTheFurthestLevelAndTheTitleContinuesThere) {
  const TGrid doorway =
      FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "@..D"});
  test::ScratchDir dir;
  dir.WriteLevels({doorway, doorway, kLevel2});
  const std::string progress = dir.Path() + "/kept/furthest-level";
  {
    TPlay play;
    play.ProgressFile = progress;
    play.StartGame(tk::vk::F1, 1);
    play.PressKey(tk::vk::Right);
    for (int t = 0; t < 100 && play.Level == 1; ++t) play.PlayStep();
    ASSERT_EQ(play.Level, 2);
    EXPECT_EQ(play.FurthestLevel, 2);
    EXPECT_EQ(ReadFurthestLevel(progress.c_str()), 2);
  }
  struct Case {
    std::uint16_t key;
    bool twoPlayers;
    int lives;
  };
  for (const Case c : {Case{tk::vk::F3, false, 6}, Case{tk::vk::F4, true, 12}}) {
    SCOPED_TRACE(c.key);
    TPlay play;
    play.FurthestLevel = ReadFurthestLevel(progress.c_str());
    play.PressKey(c.key);
    EXPECT_FALSE(play.TitleVisible);
    EXPECT_EQ(play.Level, 2);
    EXPECT_EQ(play.TwoPlayers, c.twoPlayers);
    EXPECT_EQ(play.Lives, c.lives);
    // Off the title the other key starts nothing.
    play.Lives = 3;
    play.PressKey(c.key == tk::vk::F3 ? tk::vk::F4 : tk::vk::F3);
    EXPECT_EQ(play.TwoPlayers, c.twoPlayers);
    EXPECT_EQ(play.Lives, 3);
  }
}

}  // namespace
}  // namespace vorpa
