// The level engine as the player meets it, through vorpa-sim: levels from the level file,
// what the window shows each tick, the pause while the window is inactive and the message.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/assets/Pictures.h"
#include "game/play/GameState.h"
#include "tests/sim/SimRun.h"

namespace vorpa::testing {
namespace {

using simtest::Json;
using simtest::Png;

using Level = std::array<std::uint8_t, kCells>;

void Put(Level& l, int col, int row, std::uint8_t code) {
  l[static_cast<std::size_t>(CellIndex(col, row))] = code;
}

// A floor of bricks in row 14 and the players' start at (2, 13).
Level Floored() {
  Level l{};
  for (int col = 0; col < kCols; ++col) Put(l, col, 14, Brick);
  Put(l, 2, 13, Start);
  return l;
}

class EngineSim : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = simtest::MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteLevels(const std::vector<Level>& levels) {
    std::ofstream out(dir_ + "/vorpa.dat", std::ios::binary);
    for (const Level& l : levels) out.write(reinterpret_cast<const char*>(l.data()), kCells);
  }
  simtest::SimResult Run(const std::string& script) {
    simtest::SimResult r = simtest::RunSim({}, script, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return r;
  }
  Png Picture(const std::string& name) {
    Png p = simtest::ReadPng(dir_ + "/" + name);
    EXPECT_EQ(p.width, kClientWidth) << name;
    EXPECT_EQ(p.height, kClientHeight) << name;
    return p;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// The sprite sheet's image i: its colour at (x, y) and whether it covers that pixel.
bool Covers(int image, int x, int y) {
  const assets::Mask m = assets::SpriteMask();
  const int sx = (image % assets::kSpritesPerRow) * 24 + x, sy = (image / assets::kSpritesPerRow) * 24 + y;
  return m.transparent[static_cast<std::size_t>(sy) * m.width + sx] == 0;
}
std::uint32_t ImageColour(int image, int x, int y) {
  static const std::vector<std::uint32_t> sheet = assets::Pixels(assets::SpriteSheet());
  const int sx = (image % assets::kSpritesPerRow) * 24 + x, sy = (image / assets::kSpritesPerRow) * 24 + y;
  return sheet[static_cast<std::size_t>(sy) * assets::SpriteSheet().width + sx];
}

// Every pixel image i covers at (x, y) shows in the picture.
int MissingImagePixels(const Png& picture, int image, int x, int y) {
  int missing = 0;
  for (int dy = 0; dy < 24; ++dy)
    for (int dx = 0; dx < 24; ++dx)
      if (Covers(image, dx, dy) && picture.At(x + dx, y + dy) != ImageColour(image, dx, dy)) ++missing;
  return missing;
}

// Differing pixels of two pictures, and the box around them.
struct Difference {
  int count = 0;
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Difference Compare(const Png& a, const Png& b, int x0 = 0, int x1 = kClientWidth) {
  Difference d;
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = x0; x < x1; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        ++d.count;
        d.left = std::min(d.left, x);
        d.top = std::min(d.top, y);
        d.right = std::max(d.right, x);
        d.bottom = std::max(d.bottom, y);
      }
  return d;
}

TEST_F(EngineSim, LevelsComeFromTheirRecordsWithTheirMarkersTurnedIntoPlay) {
  Level one = Floored();
  Put(one, 10, 13, FaceSpawn);
  Level two = Floored();
  Put(two, 2, 13, Empty);
  Put(two, 7, 9, Start);
  Put(two, 7, 10, Brick);
  Put(two, 3, 4, FlySpawn);
  Put(two, 12, 4, BlobSpawn);
  Put(two, 9, 7, Pivot);
  WriteLevels({one, two});
  auto r = Run("press F1\ntick\ndump\ngoto 2\ntick\ndump\ngoto 3\ntick\ndump\n");
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);

  EXPECT_EQ(dumps[0]["PlayerX"][0].Int(), 48);
  EXPECT_EQ(dumps[0]["EnemyCount"].Int(), 1);
  EXPECT_EQ(dumps[0]["Enemies"][0]["X"].Int(), 240);
  EXPECT_EQ(dumps[0]["PivotX"].Int(), kNone);

  const Json& d = dumps[1];
  EXPECT_EQ(d["Level"].Int(), 2);
  EXPECT_EQ(d["PlayerX"][0].Int(), 168);
  EXPECT_EQ(d["PlayerY"][0].Int(), 216);
  EXPECT_EQ(d["EnemyCount"].Int(), 2);
  EXPECT_EQ(d["Enemies"][0]["Dir"].Int(), 2);  // the fly, first in row-major order
  EXPECT_EQ(d["Enemies"][1]["Dir"].Int(), 0);
  EXPECT_EQ(d["PivotX"].Int(), 9 * 24 + 12);
  // Markers gone from the grid, the pivot kept.
  const std::string& grid = d["Grid"].text;
  auto cell = [&](int col, int row) { return grid.substr(static_cast<std::size_t>(CellIndex(col, row)) * 2, 2); };
  EXPECT_EQ(cell(7, 9), "00");
  EXPECT_EQ(cell(3, 4), "00");
  EXPECT_EQ(cell(12, 4), "00");
  EXPECT_EQ(cell(9, 7), "1b");
  EXPECT_EQ(cell(7, 10), "01");

  // Level 3 lies beyond the file's end: the grid keeps level 2 as play left it, and nothing
  // is reported.
  EXPECT_EQ(dumps[2]["Level"].Int(), 3);
  EXPECT_EQ(dumps[2]["Grid"].text, grid);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

TEST_F(EngineSim, TheWindowShowsBackBufferWithIconsAndPlayersDrawn) {
  WriteLevels({Floored()});
  auto r = Run("press F1\ntick 4\ndump\nbackbuffer " + Path("bb.png") + "\nframe " + Path("frame.png") +
               "\nset TwoPlayers 1\ntick\nbackbuffer " + Path("bb2.png") + "\nframe " + Path("frame2.png") + "\n");
  const Json d = r.Dumps().at(0);
  const Png bb = Picture("bb.png"), frame = Picture("frame.png");
  ASSERT_EQ(frame.width, kClientWidth);
  // A one-player game without particles or message: the window is BackBuffer, 1:1.
  EXPECT_EQ(Compare(bb, frame).count, 0);
  // Six icons, the last one whole at x = 60; the player over the floor.
  EXPECT_EQ(d["Lives"].Int(), 6);
  EXPECT_EQ(MissingImagePixels(bb, 0, 60, 332), 0);
  EXPECT_EQ(MissingImagePixels(bb, static_cast<int>(d["AnimStep"][0].Int() + d["Facing"][0].Int()),
                               static_cast<int>(d["PlayerX"][0].Int()), static_cast<int>(d["PlayerY"][0].Int())),
            0);
  const Png fresh = Picture("bb2.png"), withScores = Picture("frame2.png");
  // Two players: the scores are drawn on the window only, at the top corners.
  const Difference left = Compare(fresh, withScores, 0, 240);
  const Difference right = Compare(fresh, withScores, 240, kClientWidth);
  EXPECT_GT(left.count, 50);
  EXPECT_GT(right.count, 50);
  EXPECT_GE(left.left, 5);
  EXPECT_GE(left.top, 5);
  EXPECT_LT(left.bottom, 25);
  EXPECT_GE(right.left, 370);
  EXPECT_GE(right.top, 5);
  EXPECT_LT(right.bottom, 25);
}

TEST_F(EngineSim, NothingMovesWhileTheWindowIsInactive) {
  Level l = Floored();
  Put(l, 15, 3, FlySpawn);
  Put(l, 10, 4, Pivot);
  Put(l, 12, 13, BlobSpawn);
  WriteLevels({l});
  auto r = Run("press F1\ndown RIGHT\ntick 3\ndump full\ndeactivate\ntick 20\ndump full\nactivate\ntick\ndump full\n");
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_GT(dumps[0]["ParticleCount"].Int(), 0);
  for (const char* key : {"PlayerX", "PlayerY", "AnimStep", "Enemies", "SpinAngle", "FireballX",
                          "FireballY", "ParticleCount", "Particles", "Grid", "MessageX"}) {
    EXPECT_EQ(dumps[1][key], dumps[0][key]) << key;
  }
  // And on it goes where it stopped.
  EXPECT_EQ(dumps[2]["SpinAngle"].Int(), dumps[1]["SpinAngle"].Int() + 10);
  EXPECT_NE(dumps[2]["Enemies"], dumps[1]["Enemies"]);
  EXPECT_EQ(dumps[2]["PlayerX"][0].Int(), dumps[1]["PlayerX"][0].Int() + 4);
}

TEST_F(EngineSim, AfterADeathTheMessageScrollsThroughItsTwoTexts) {
  struct Case {
    int lives;
    const char* first;
    const char* second;
  } cases[] = {{3, "Oops! Take care...", "...and press SPACE"},
               {0, "Game Over", "Press F1 to play again"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Level l = Floored();
    Put(l, 2, 14, Water);  // the player starts straight above the water
    WriteLevels({l});
    std::string script = "press F1\nset Lives " + std::to_string(c.lives) + "\n";
    for (int t = 0; t < 330; ++t) {
      script += "tick\ndump\n";
      if (t == 40) script += "frame " + Path("message.png") + "\nbackbuffer " + Path("under.png") + "\n";
    }
    script += "frame " + Path("after.png") + "\nbackbuffer " + Path("afterbb.png") + "\n";
    auto r = Run(script);
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 330u);
    std::size_t death = 0;
    while (death < dumps.size() && !dumps[death]["Dead"][0].boolean) ++death;
    ASSERT_LT(death, 30u) << "the player never died";
    EXPECT_EQ(dumps[death]["Message"].text, c.first);
    EXPECT_EQ(dumps[death]["MessageX"].Int(), 479 - 5);  // drawn at the right edge, then moved

    // 5 pixels to the left each tick, then the second text from the right edge.
    std::size_t t = death + 1;
    while (t < dumps.size() && dumps[t]["Message"].text == c.first) {
      EXPECT_EQ(dumps[t]["MessageX"].Int(), dumps[t - 1]["MessageX"].Int() - 5) << t;
      ++t;
    }
    ASSERT_LT(t, dumps.size());
    EXPECT_EQ(dumps[t]["Message"].text, c.second);
    EXPECT_EQ(dumps[t]["MessageX"].Int(), 479);
    EXPECT_LT(dumps[t - 1]["MessageX"].Int(), -50) << "it left the window";
    // The second one leaves too and stays where it left.
    const Json& last = dumps.back();
    EXPECT_EQ(last["Message"].text, c.second);
    EXPECT_EQ(last["MessageX"], dumps[dumps.size() - 10]["MessageX"]);
    EXPECT_LT(last["MessageX"].Int(), -50);

    // Seen across the middle of the window, and nowhere after it has gone.
    const Difference shown = Compare(Picture("under.png"), Picture("message.png"));
    EXPECT_GT(shown.count, 100);
    EXPECT_GE(shown.top, 167);
    EXPECT_LE(shown.bottom, 167 + 24 + 3);
    EXPECT_EQ(Compare(Picture("afterbb.png"), Picture("after.png")).count, 0);
  }
}

}  // namespace
}  // namespace vorpa::testing
