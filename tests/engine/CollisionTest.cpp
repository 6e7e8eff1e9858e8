#include "game/play/Collision.h"

#include "tests/engine/EngineFixture.h"

namespace vorpa::testing {
namespace {

struct Box {
  int l, t, r, b;
};

TEST(BoxesOverlap, IsStrictAndSymmetric) {
  struct Case {
    Box a, b;
    bool overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // shared edge
      {{0, 0, 11, 10}, {10, 0, 20, 10}, true},   // one pixel column in common
      {{0, 0, 10, 10}, {10, 10, 20, 20}, false}, // corner only
      {{0, 0, 11, 11}, {10, 10, 20, 20}, true},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false},  // shared bottom edge
      {{2, 2, 4, 4}, {0, 0, 10, 10}, true},      // inside
      {{-20, -20, -5, -5}, {-6, -6, 0, 0}, true},
      {{-20, -20, -6, -6}, {-6, -6, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxesOverlap(c.a.l, c.a.t, c.a.r, c.a.b, c.b.l, c.b.t, c.b.r, c.b.b), c.overlap)
        << c.a.l << "," << c.a.t << "," << c.a.r << "," << c.a.b;
    EXPECT_EQ(BoxesOverlap(c.b.l, c.b.t, c.b.r, c.b.b, c.a.l, c.a.t, c.a.r, c.a.b), c.overlap);
  }
}

struct CollisionTest : EngineTest {
  // Marks the result of a search that finds nothing.
  void Unset() {
    form->HitCol = 77;
    form->HitRow = 88;
  }
};

TEST_F(CollisionTest, TouchesTileFindsTheFirstTouchedCellInRowMajorOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // cells holding the code
    std::uint8_t held;                       // their code
    Box box;                                 // x, y, w, h
    int code;                                // the code searched for
    bool found;
    int col, row;
  } cases[] = {
      {"last pixel column of a cell belongs to no cell", {{0, 0}, {1, 0}}, Gem, {23, 0, 1, 1}, Gem, false, 0, 0},
      {"pixel 22 is in cell 0", {{0, 0}}, Gem, {22, 0, 1, 1}, Gem, true, 0, 0},
      {"last pixel row belongs to no cell", {{0, 0}, {0, 1}}, Gem, {0, 23, 1, 1}, Gem, false, 0, 0},
      {"left cell of two in a row", {{4, 2}, {5, 2}}, Gem, {100, 50, 30, 4}, Gem, true, 4, 2},
      {"upper row of two", {{5, 2}, {4, 3}}, Gem, {100, 60, 30, 30}, Gem, true, 5, 2},
      {"a matching cell the box misses is passed over", {{0, 0}, {8, 8}}, Gem, {193, 193, 2, 2}, Gem, true, 8, 8},
      {"other codes do not match", {{3, 3}}, Gem, {72, 72, 5, 5}, Water, false, 0, 0},
      {"negative coordinates reach column 0", {{0, 0}}, Gem, {-10, -10, 11, 11}, Gem, true, 0, 0},
      {"wholly left of the grid", {{0, 0}}, Gem, {-30, 0, 30, 10}, Gem, false, 0, 0},
      {"beyond column 19 touches nothing", {{19, 0}}, Gem, {479, 0, 40, 10}, Gem, false, 0, 0},
      {"beyond row 14 touches nothing", {{0, 14}}, Gem, {0, 359, 10, 40}, Gem, false, 0, 0},
      {"the bottom right cell", {{19, 14}}, Gem, {470, 350, 2, 2}, Gem, true, 19, 14},
      {"Start is code 255", {{7, 1}}, Start, {170, 30, 1, 1}, 255, true, 7, 1},
  };
  for (const Case& c : cases) {
    form->Grid.fill(Empty);
    for (auto [col, row] : c.cells) SetCell(col, row, c.held);
    Unset();
    EXPECT_EQ(form->TouchesTile(c.box.l, c.box.t, c.box.r, c.box.b, c.code), c.found) << c.what;
    EXPECT_EQ(form->HitCol, c.found ? c.col : 77) << c.what;
    EXPECT_EQ(form->HitRow, c.found ? c.row : 88) << c.what;
  }
}

// The search visits only the cells a box can reach; its answer must be the one a walk over
// all 300 cells gives, for boxes that straddle cell edges, the grid's edges and beyond.
TEST_F(CollisionTest, TouchesTileAgreesWithAWalkOverEveryCell) {
  const std::uint8_t codes[] = {Empty, Brick, Gem, Steel};
  for (int i = 0; i < kCols * kRows; ++i) {
    form->Grid[static_cast<std::size_t>(i)] = codes[(i * 7 + i / 13) % 4];
  }
  auto walk = [&](int x, int y, int w, int h, int code, int& col, int& row) {
    for (row = 0; row < kRows; ++row) {
      for (col = 0; col < kCols; ++col) {
        const int left = col * kCellSize, top = row * kCellSize;
        if (form->Grid[static_cast<std::size_t>(CellIndex(col, row))] == code &&
            BoxesOverlap(x, y, x + w, y + h, left, top, left + 23, top + 23)) {
          return true;
        }
      }
    }
    return false;
  };
  int checked = 0, found = 0;
  for (int y = -50; y <= 380; y += 7) {
    for (int x = -50; x <= 500; x += 5) {
      for (const Box size : {Box{0, 0, 1, 1}, Box{0, 0, 9, 19}, Box{0, 0, 24, 24}, Box{0, 0, 60, 3}}) {
        for (int code : {Brick, Gem, Steel}) {
          int col = -1, row = -1;
          const bool expected = walk(x, y, size.r, size.b, code, col, row);
          Unset();
          ASSERT_EQ(form->TouchesTile(x, y, size.r, size.b, code), expected)
              << x << "," << y << " " << size.r << "x" << size.b << " code " << code;
          if (expected) {
            ASSERT_EQ(form->HitCol, col) << x << "," << y;
            ASSERT_EQ(form->HitRow, row) << x << "," << y;
            ++found;
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(found, checked / 10) << "the grid gave the search too little to find";
}

TEST_F(CollisionTest, CodesOutsideAByteMatchNoCell) {
  // An all-Empty grid: a code that wraps to 0 or 255 as a byte must still find nothing.
  for (int code : {256, -256, -1, 511, 1000}) {
    Unset();
    EXPECT_FALSE(form->TouchesTile(0, 0, 479, 359, code)) << code;
    EXPECT_EQ(form->HitCol, 77);
  }
  form->Grid.fill(Start);
  EXPECT_FALSE(form->TouchesTile(0, 0, 479, 359, -1));
}

TEST_F(CollisionTest, PlayerTileBoxStartsFiveBelowTheTop) {
  // A Gem in cell (2, 3): pixels 48..70 x 72..94.
  SetCell(2, 3, Gem);
  struct Case {
    int x, y;
    bool touches;
  } cases[] = {
      {48, 95 - 5, false},  // box top 95: below the cell's last counted row 94
      {48, 94 - 5, true},   // box top 94
      {48, 72 - 24, false}, // box bottom 72: resting on the cell
      {48, 73 - 24, true},
      {48 - 9, 80, false},  // box right 48: edge only
      {48 - 8, 80, true},
      {71, 80, false},      // box left 71: pixel column 71 belongs to no cell
      {70, 80, true},
  };
  for (const Case& c : cases) {
    Unset();
    EXPECT_EQ(form->PlayerTouchesTile(c.x, c.y, Gem), c.touches) << c.x << "," << c.y;
    if (c.touches) {
      EXPECT_EQ(std::make_pair(form->HitCol, form->HitRow), std::make_pair(2, 3));
    }
  }
}

TEST_F(CollisionTest, PlayerBlockedByBrickThenSteelOnly) {
  // Floor row 10 of Brick at columns 4-5, Steel at column 6, the cut bricks at 7 and 8.
  SetCell(4, 10, Brick);
  SetCell(5, 10, Steel);
  SetCell(6, 10, Steel);
  SetCell(7, 10, BrickPiece);
  SetCell(8, 10, BrickSlope);
  SetCell(12, 10, Brick);
  const int restY = 10 * 24 - 24;
  struct Case {
    const char* what;
    int x, y;
    bool blocked;
    int col;
  } cases[] = {
      {"resting on the brick", 4 * 24, restY, false, 0},
      {"one pixel into the brick", 4 * 24, restY + 1, true, 4},
      {"over brick and steel: the brick is reported", 5 * 24 - 5, restY + 1, true, 4},
      {"steel blocks", 6 * 24, restY + 1, true, 6},
      {"steel reported leftmost", 5 * 24 + 20, restY + 1, true, 5},
      {"cut bricks do not block", 7 * 24 + 2, restY + 10, false, 0},
      {"cut slope does not block", 8 * 24 + 2, restY + 10, false, 0},
      {"right edge meets the brick's left edge", 4 * 24 - 9, restY + 1, false, 0},
      {"left edge on the brick's uncounted last column", 12 * 24 + 23, restY + 1, false, 0},
  };
  for (const Case& c : cases) {
    Unset();
    EXPECT_EQ(form->PlayerBlocked(c.x, c.y), c.blocked) << c.what;
    EXPECT_EQ(form->HitCol, c.blocked ? c.col : 77) << c.what;
    EXPECT_EQ(form->HitRow, c.blocked ? 10 : 88) << c.what;
  }
}

}  // namespace
}  // namespace vorpa::testing
