// The cannon bullet, the enemies and the spinning fireball.
#include <gtest/gtest.h>

#include <vector>

#include "tests/play/Fixtures.h"

namespace vorpa {
namespace {

using test::HeadlessGame;
using test::MakeGrid;

// f is bound to game.form, so it must stay declared after game. Tests with a table of cases build
// a further HeadlessGame for each case.
class Hazards : public ::testing::Test {
 protected:
  HeadlessGame game;
  TForm1& f = game.form;
};

// The bullet moves 12 pixels a step: -6, -18, -30, -42. The fourth step leaves -42 alone, as a
// bullet at or below kNoBullet is no longer in flight.
TEST_F(Hazards, ABulletFromColumnZeroLeavesByItself) {
  game.Start({MakeGrid({".", ".", ".", "c", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                        "@"})});
  f.BulletX = -6;  // as the cannon of column 0 arms it
  f.BulletY = 3 * 24 + 10;
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    f.BulletStep();
    xs.push_back(f.BulletX);
  }
  EXPECT_EQ(xs, (std::vector<int>{-18, -30, -42, -42}));
  EXPECT_EQ(f.ParticleCount, 0) << "no burst for a bullet that leaves";
}

TEST_F(Hazards, ABrickStopsTheBulletWithABurstAtItsRightFace) {
  game.Start({MakeGrid({".", ".", ".", ".", ".", ".", ".", "...#......c", ".", ".", ".", ".",
                        ".", ".", "@"})});
  // Six pixels left of the cannon in column 10: 10 * 24 - 6.
  f.BulletX = 234;
  f.BulletY = 7 * 24 + 10;
  int steps = 0;
  while (f.BulletX > kNoBullet && steps < 100) {
    f.BulletStep();
    ++steps;
  }
  EXPECT_EQ(steps, 12);  // 234 - 12 x 12 = 90, the first place that overlaps column 3
  EXPECT_EQ(f.BulletX, kNoBullet);
  ASSERT_EQ(f.ParticleCount, 10);
  // The burst sits at the brick's right face, (3 + 1) * 24, not at the bullet's own 90.
  EXPECT_EQ(f.Particles[1].X, 96.0);
  EXPECT_EQ(f.Particles[1].Y, 178.0);
}

TEST_F(Hazards, SteelDoesNotStopTheBullet) {
  game.Start({MakeGrid({".", ".", ".", ".", ".", ".", ".", "...S......c", ".", ".", ".", ".",
                        ".", ".", "@"})});
  f.BulletX = 234;
  f.BulletY = 7 * 24 + 10;
  // 23 steps of 12 bring the bullet from 234 to -42, past the steel and out, so 30 are enough.
  for (int i = 0; i < 30; ++i) f.BulletStep();
  EXPECT_LE(f.BulletX, kNoBullet);
  EXPECT_EQ(f.ParticleCount, 0);
}

// One enemy alone on an empty level (or on a floor), one step.
struct EnemyCase {
  const char* what;
  // dir is 0 left, 1 right, 2 down, 3 up, 255 standing still.
  int dir, x, y;
  int expectedDir, expectedX, expectedY;
  bool floor;
};

// A step is 4 pixels, and a blocked enemy spends it on turning: the direction flips while position
// and frame stay. The limits are 456 = 480 - 24 on the right and 336 = 360 - 24 at the bottom; a
// brick in column 3 stops a walker at 48, since 48 + 24 = 72.
TEST_F(Hazards, EnemiesTurnAtEveryEdge) {
  const EnemyCase cases[] = {
      {"right, room", 1, 452, 312, 1, 456, 312, true},
      {"right edge", 1, 456, 312, 0, 456, 312, true},
      {"left, room", 0, 4, 312, 0, 0, 312, true},
      {"left edge", 0, 0, 312, 1, 0, 312, true},
      {"right wall", 1, 48, 312, 0, 48, 312, true},  // the brick in column 3 of row 13
      {"left wall", 0, 96, 312, 1, 96, 312, true},
      {"up, room", 3, 100, 4, 3, 100, 0, false},
      {"top", 3, 100, 0, 2, 100, 0, false},
      {"down, room", 2, 100, 332, 2, 100, 336, false},
      {"bottom", 2, 100, 336, 3, 100, 336, false},
      {"floor below", 2, 0, 312, 3, 0, 312, true},
      // The brick of row 1 ends at pixel row 47; a probe 4 up from 48 meets it.
      {"under a brick, room", 3, 0, 52, 3, 0, 48, false},
      {"under a brick", 3, 0, 48, 2, 0, 48, false},
      {"standing", 255, 200, 200, 255, 200, 200, false},
  };
  for (const EnemyCase& c : cases) {
    HeadlessGame g;
    TGrid grid = MakeGrid({".", "#.", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                           "...#", "@"});
    if (c.floor) {
      for (int col = 0; col < kCols; ++col) grid[CellIndex(col, 14)] = Brick;
    }
    g.Start({grid});
    g.Place(1, 1000, 0);  // out of the way
    g.form.EnemyCount = 1;
    g.form.Enemies[1] = TEnemy{c.x, c.y, c.dir, 22, 22, 25};
    g.form.EnemiesStep();
    const TEnemy& e = g.form.Enemies[1];
    EXPECT_EQ(e.Dir, c.expectedDir) << c.what;
    EXPECT_EQ(e.X, c.expectedX) << c.what;
    EXPECT_EQ(e.Y, c.expectedY) << c.what;
    const bool moved = c.x != c.expectedX || c.y != c.expectedY;
    EXPECT_EQ(e.Frame, moved ? 23 : 22) << c.what << ": only a move animates";
  }
}

// The enemies' step draws only what a move leaves behind, outside the cells it repaints, and
// counts on the hazards being drawn again: the frame then must be the one drawing the enemy
// where it stood first gives, aligned or not, at the edges, blocked or free, for every
// direction. (A walker stands aligned to the rows; one between them is falling, and its fall
// repaints around it before anything is drawn.)
TEST_F(Hazards, AStepLeavesTheFrameAsIfThePictureHadBeenDrawnWhereItStood) {
  const struct {
    const char* what;
    int dir, x, y;
  } cases[] = {
      {"right, aligned", 1, 100, 312},
      {"right, settling on the floor", 1, 100, 311},
      {"right, room at the edge", 1, 452, 312},
      {"right, at the edge", 1, 456, 312},
      {"right, past the edge", 1, 470, 312},
      {"left, aligned", 0, 240, 312},
      {"left, at the edge", 0, 0, 312},
      {"right, from off the edge", 1, -10, 312},
      {"down, aligned column", 2, 96, 100},
      {"down, between columns", 2, 100, 100},
      {"down, near the bottom", 2, 96, 332},
      {"up, aligned column", 3, 120, 200},
      {"up, off the top", 3, 120, -6},
      {"up, aligned corner", 3, 144, 48},
      {"up, between rows", 3, 120, 190},
      {"standing", 255, 48, 48},
      {"right, falling from a row", 1, 100, 192},
      {"right, falling between rows", 1, 100, 200},
      {"left, falling onto a row", 0, 240, 211},
  };
  // An image that covers all its cell, so that any of it left behind shows; found from the end
  // of the list, away from the brick the floor is drawn with.
  int solid = f.Img.Count() - 1;
  const auto covers = [&](int i) {
    for (int y = 0; y < f.Img.Height(); ++y) {
      for (int x = 0; x < f.Img.Width(); ++x) {
        if (f.Img.ImageTransparent(i, x, y)) return false;
      }
    }
    return true;
  };
  while (solid >= 0 && !covers(solid)) --solid;
  ASSERT_GE(solid, 0);
  for (const auto& c : cases) {
    TGrid grid =
        MakeGrid({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "...#", "@"});
    for (int col = 0; col < kCols; ++col) grid[CellIndex(col, 14)] = Brick;
    std::vector<tk::Color> frames[2];
    for (int drawnFirst = 0; drawnFirst < 2; ++drawnFirst) {
      HeadlessGame g;
      g.Start({grid});
      g.Place(1, 1000, 0);  // out of the way
      g.form.EnemyCount = 1;
      g.form.Enemies[1] = TEnemy{c.x, c.y, c.dir, solid, solid, solid};
      if (drawnFirst) g.form.DrawImage(solid, c.x, c.y);
      g.form.EnemiesStep();
      g.form.ApplyRepaints();
      g.form.DrawHazardsAgain();
      frames[drawnFirst] = g.form.BackBuffer.bitmap.Pixels();
    }
    EXPECT_EQ(frames[0], frames[1]) << c.what;
  }
}

// Column 4 ends at pixel 119, so the cart from 96 is clear of the ledge at 120. The fall from 216
// to 312 is 96 pixels, not a multiple of 5, so an exact landing shows that the last drop is fitted
// to the floor.
TEST_F(Hazards, AWalkerFallsOverAGapWhileItWalks) {
  // A ledge of columns 0..4 in row 10; the floor of row 14 below.
  TGrid grid = MakeGrid({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "#####", ".", ".",
                         ".", "####################"});
  game.Start({grid});
  game.Place(1, 1000, 0);
  f.EnemyCount = 1;
  f.Enemies[1] = TEnemy{96, 216, 1, 34, 34, 34};  // a cart on the ledge's end
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i < 30; ++i) {
    f.EnemiesStep();
    path.emplace_back(f.Enemies[1].X, f.Enemies[1].Y);
  }
  // It rolls off once its box is past column 4's last pixel, then drops 5 a tick.
  EXPECT_EQ(path[0], (std::pair{100, 216}));
  // Stays -1 if no drop is seen. The search starts at 1 because the checks below need the entry
  // before the drop.
  int firstDrop = -1;
  for (int i = 1; i < 30; ++i) {
    if (path[i].second != path[i - 1].second) {
      firstDrop = i;
      break;
    }
  }
  ASSERT_GT(firstDrop, 0);
  EXPECT_EQ(path[firstDrop].first - path[firstDrop - 1].first, 4) << "walking on as it falls";
  EXPECT_EQ(path[firstDrop].second - path[firstDrop - 1].second, 5);
  EXPECT_EQ(path.back().second, 312) << "lands exactly on the floor";
}

TEST_F(Hazards, AWalkerFallsFiveOrWhatIsLeftToTheBrickBelow) {
  // Bricks under columns 4 and 5 of row 10 (top 240) and column 4 of row 14 (top 336); a
  // walker's box spans columns 4 and 5 at x 100. The hit is that of the last probe that touched.
  TGrid grid = MakeGrid(
      {".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "....##", ".", ".", ".", "....#"});
  const struct {
    int y, fallen;
    bool hit;
    int col, row;
  } cases[] = {
      {0, 5, false, 0, 0},   {3, 5, false, 0, 0},   {184, 5, false, 0, 0}, {211, 5, false, 0, 0},
      {212, 4, true, 4, 10}, {215, 1, true, 4, 10}, {216, 0, true, 4, 10}, {263, 5, false, 0, 0},
      {307, 5, false, 0, 0}, {308, 4, true, 4, 14}, {311, 1, true, 4, 14}, {312, 0, true, 4, 14},
  };
  for (const auto& c : cases) {
    HeadlessGame g;
    g.Start({grid});
    g.Place(1, 1000, 0);
    g.form.HitCol = 17;
    g.form.HitRow = 13;
    g.form.EnemyCount = 1;
    g.form.Enemies[1] = TEnemy{100, c.y, 255, 34, 34, 34};
    g.form.EnemyFalls(g.form.Enemies[1]);
    EXPECT_EQ(g.form.Enemies[1].Y - c.y, c.fallen) << c.y;
    EXPECT_EQ(std::make_pair(g.form.HitCol, g.form.HitRow),
              c.hit ? std::make_pair(c.col, c.row) : std::make_pair(17, 13))
        << c.y;
  }
}

// Both hang over empty cells. The standing one keeps its height and the other makes just its own 4
// pixels up; a fall would show as 5 down.
TEST_F(Hazards, FliersAndStandersNeverFall) {
  game.Start({MakeGrid({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                        "@"})});
  game.Place(1, 1000, 0);
  f.EnemyCount = 2;
  f.Enemies[1] = TEnemy{100, 100, 255, 37, 37, 37};
  f.Enemies[2] = TEnemy{200, 100, 3, 30, 30, 33};
  f.EnemiesStep();
  EXPECT_EQ(f.Enemies[1].Y, 100);
  EXPECT_EQ(f.Enemies[2].Y, 96);
  EXPECT_EQ(f.Enemies[2].Frame, 31);
}

// After the last frame comes the first again: 26 to 27 and back to 26. With first and last both 34
// the frame cannot change.
TEST_F(Hazards, TheAnimationRunsThroughItsFramesAndBack) {
  game.Start({MakeGrid({"@"})});
  game.Place(1, 1000, 0);
  f.EnemyCount = 2;
  f.Enemies[1] = TEnemy{100, 0, 2, 26, 26, 27};  // a fly, going down an empty level
  f.Enemies[2] = TEnemy{200, 0, 2, 34, 34, 34};  // one image only
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    f.EnemiesStep();
    frames.push_back(f.Enemies[1].Frame);
    EXPECT_EQ(f.Enemies[2].Frame, 34);
  }
  EXPECT_EQ(frames, (std::vector<int>{27, 26, 27, 26}));
}

TEST_F(Hazards, EnemiesKillTheLivingPlayersOfTheGame) {
  struct Case {
    bool twoPlayers;
    bool dead1Before;
    bool dead1, dead2;
  };
  const Case cases[] = {{false, false, true, false},  // player 2 is not in the game
                        {true, false, true, true},
                        {true, true, true, true}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({MakeGrid({"@"})}, c.twoPlayers ? tk::vk::F2 : tk::vk::F1);
    g.Place(1, 100, 100);
    g.Place(2, 104, 100);
    g.form.Dead[1] = c.dead1Before;
    const std::int8_t lives = g.form.Lives;
    g.form.EnemyCount = 1;
    g.form.Enemies[1] = TEnemy{95, 90, 255, 37, 37, 37};
    g.form.EnemiesStep();
    EXPECT_EQ(g.form.Dead[1], c.dead1);
    EXPECT_EQ(g.form.Dead[2], c.dead2);
    // Counts new deaths: with both alive in a two-player game, two deaths leave 12 - 2 = 10 lives
    // and 800 particles; a player 1 who was already dead costs nothing more.
    const int deaths = (c.dead1 && !c.dead1Before) + (c.dead2 ? 1 : 0);
    EXPECT_EQ(g.form.Lives, lives - deaths);
    EXPECT_EQ(g.form.ParticleCount, 400 * deaths);
  }
}

// The values fit a circle of radius 64 about the pivot, less 12 to reach the ball's top-left
// corner, truncated toward zero. Angle 90 gives x = 252 + 64 * sin(1.57) - 12, just under 304, so
// 303. At 360 the angle is 6.28, short of a full turn, so both coordinates end one pixel below
// those for 0. With the pivot at 12, -63.9998 becomes -63.
TEST_F(Hazards, TheFireballCirclesThePivotWith314ForPi) {
  struct Case {
    int pivotX, pivotY, angle, x, y;
  };
  const Case cases[] = {{252, 180, 0, 240, 232},   {252, 180, 90, 303, 168},
                        {252, 180, 180, 240, 104}, {252, 180, 270, 176, 167},
                        {252, 180, 360, 239, 231}, {12, 180, 270, -63, 167}};
  for (const Case& c : cases) {
    HeadlessGame g;
    g.Start({MakeGrid({"@"})});
    g.form.PivotX = c.pivotX;
    g.form.PivotY = c.pivotY;
    g.form.SpinAngle = c.angle;
    g.form.FireballStep();
    EXPECT_EQ(g.form.FireballX, c.x) << c.angle;
    EXPECT_EQ(g.form.FireballY, c.y) << c.angle;
    EXPECT_EQ(g.form.SpinAngle, c.angle + 10);
    ASSERT_EQ(g.form.ParticleCount, 10);
    for (int i = 1; i <= 10; ++i) {
      EXPECT_GE(g.form.Particles[i].X, c.x + 2.0);
      EXPECT_LE(g.form.Particles[i].X, c.x + 21.0);
    }
  }
}

TEST_F(Hazards, NoPivotNoFireball) {
  game.Start({MakeGrid({"@"})});
  // Checked first, so that the test cannot pass on a level that has a pivot.
  ASSERT_LT(f.PivotX, 0);
  f.FireballStep();
  EXPECT_EQ(f.FireballX, kNone);
  EXPECT_EQ(f.ParticleCount, 0);
}

}  // namespace
}  // namespace vorpa
