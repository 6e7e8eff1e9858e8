/*
 * Each SetupLevel test writes marker codes into the grid or fills the form's fields, calls
 * SetupLevel once, then checks the fields and cells it left behind. Markers turn into pixel
 * positions at 24 pixels a cell, and player and enemy arrays are read from index 1. The last test
 * stands apart and checks which tile codes TileCodeName has a name for.
 */
#include "tests/engine/EngineFixture.h"

namespace vorpa::testing {
namespace {

using SetupTest = EngineTest;

// Column 3, row 5 gives 3 * 24 = 72 and 5 * 24 = 120. Player 2 stands half a cell further right,
// at 72 + 12 = 84.
TEST_F(SetupTest, StartPlacesBothPlayersAndIsRemoved) {
  SetCell(3, 5, Start);
  form->SetupLevel();
  EXPECT_EQ(form->PlayerX[1], 72);
  EXPECT_EQ(form->PlayerY[1], 120);
  EXPECT_EQ(form->PlayerX[2], 84);
  EXPECT_EQ(form->PlayerY[2], 120);
  EXPECT_EQ(Cell(3, 5), Empty);
}

// The markers are set out of scan order on purpose: (1, 9) is written second but scanned last, so
// the order of writing cannot decide the result.
TEST_F(SetupTest, LastOfSeveralStartMarkersWinsAndAllGo) {
  SetCell(10, 2, Start);
  SetCell(1, 9, Start);  // last in row-major order
  SetCell(18, 4, Start);
  form->SetupLevel();
  EXPECT_EQ(form->PlayerX[1], 24);
  EXPECT_EQ(form->PlayerY[1], 216);
  EXPECT_EQ(form->PlayerX[2], 36);
  EXPECT_EQ(Cell(10, 2), Empty);
  EXPECT_EQ(Cell(1, 9), Empty);
  EXPECT_EQ(Cell(18, 4), Empty);
}

// 130 and 40 are not multiples of 24, so a position recomputed from a cell would show.
TEST_F(SetupTest, WithoutStartThePlayersStayWhereTheyWere) {
  form->PlayerX[1] = 130;
  form->PlayerY[1] = 40;
  form->PlayerX[2] = 300;
  form->PlayerY[2] = 41;
  form->SetupLevel();
  EXPECT_EQ(form->PlayerX[1], 130);
  EXPECT_EQ(form->PlayerY[1], 40);
  EXPECT_EQ(form->PlayerX[2], 300);
  EXPECT_EQ(form->PlayerY[2], 41);
}

// The table must stay in row-major order, since enemy i is compared with kinds[i - 1]. Its cells
// have the indices 0, 22, 25, 141 and 299, the first and last of the grid among them.
TEST_F(SetupTest, EveryMarkerMakesItsKindOfEnemy) {
  struct Kind {
    std::uint8_t marker;
    TEnemy enemy;  // at cell (col, row) of the case
    int col, row;
  } kinds[] = {
      {BlobSpawn, {0, 0, 0, 22, 22, 25}, 0, 0},
      {FlySpawn, {48, 24, 2, 26, 26, 27}, 2, 1},
      {RotorSpawn, {120, 24, 3, 30, 30, 33}, 5, 1},
      {CartSpawn, {24, 168, 1, 34, 34, 34}, 1, 7},
      {FaceSpawn, {456, 336, 255, 37, 37, 37}, 19, 14},
  };
  for (const Kind& k : kinds) SetCell(k.col, k.row, k.marker);
  form->SetupLevel();
  ASSERT_EQ(form->EnemyCount, 5);
  for (int i = 1; i <= 5; ++i) {
    const TEnemy& got = form->Enemies[i];
    const TEnemy& want = kinds[i - 1].enemy;
    EXPECT_EQ(got.X, want.X) << i;
    EXPECT_EQ(got.Y, want.Y) << i;
    EXPECT_EQ(got.Dir, want.Dir) << i;
    EXPECT_EQ(got.Frame, want.Frame) << i;
    EXPECT_EQ(got.FirstFrame, want.FirstFrame) << i;
    EXPECT_EQ(got.LastFrame, want.LastFrame) << i;
    EXPECT_EQ(Cell(kinds[i - 1].col, kinds[i - 1].row), Empty) << i;
  }
}

TEST_F(SetupTest, OnlyTheFirstHundredOf120MarkersBecomeEnemies) {
  // Rows 0 to 5 full of markers, the kinds in turn, so the numbering shows the scan order.
  const std::uint8_t markers[] = {BlobSpawn, FlySpawn, RotorSpawn, CartSpawn, FaceSpawn};
  for (int i = 0; i < 120; ++i) form->Grid[static_cast<std::size_t>(i)] = markers[i % 5];
  SetCell(3, 12, Gem);
  form->SetupLevel();
  ASSERT_EQ(form->EnemyCount, 100);
  for (int k = 1; k <= 100; ++k) {
    // Enemy 45 comes from cell 44, which is column 4, row 2, so X is 96 and Y is 48.
    const int cell = k - 1;
    EXPECT_EQ(form->Enemies[k].X, (cell % 20) * 24) << k;
    EXPECT_EQ(form->Enemies[k].Y, (cell / 20) * 24) << k;
    EXPECT_EQ(form->Enemies[k].Frame, form->Enemies[k].FirstFrame) << k;
  }
  EXPECT_EQ(form->Enemies[1].Dir, 0);
  EXPECT_EQ(form->Enemies[5].Dir, 255);
  // The 20 markers past the limit make no enemy but are cleared from the grid too.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(form->Grid[static_cast<std::size_t>(i)], Empty) << i;
  EXPECT_EQ(Cell(3, 12), Gem);
}

// The centre is the middle of the cell: 10 * 24 + 12 = 252 and 7 * 24 + 12 = 180.
TEST_F(SetupTest, PivotStaysAndTheLastOneIsTheCentre) {
  SetCell(2, 2, Pivot);
  SetCell(10, 7, Pivot);
  form->SpinAngle = 350;
  form->SetupLevel();
  EXPECT_EQ(form->PivotX, 252);
  EXPECT_EQ(form->PivotY, 180);
  EXPECT_EQ(form->SpinAngle, 0);
  EXPECT_EQ(Cell(2, 2), Pivot);
  EXPECT_EQ(Cell(10, 7), Pivot);
  EXPECT_EQ(form->FireballX, kNone);
}

// Without a pivot only PivotX goes to kNone; PivotY and SpinAngle keep their old values, as
// FireballY does, so X alone tells whether the thing is there.
TEST_F(SetupTest, ResetsMovementAndLeavesTheRestAlone) {
  // A level that had a fireball and a bullet, a player walking, jumping and facing left.
  form->PivotX = 100;
  form->PivotY = 55;
  form->SpinAngle = 123;
  form->FireballX = 80;
  form->FireballY = 81;
  form->BulletX = 200;
  form->EnemyCount = 7;
  for (int p = 1; p <= 2; ++p) {
    form->Walk[p] = 1;
    form->AnimStep[p] = 3;
    form->Facing[p] = 4;
    form->JumpPhase[p] = 9;
    // The scores differ, 41 and 42, so a mix-up of the players would show.
    form->Score[p] = 40 + p;
  }
  form->Dead[2] = true;
  form->Lives = 3;
  form->Level = 7;
  form->ParticleCount = 12;
  SetCell(4, 4, Gem);
  form->SetupLevel();
  EXPECT_EQ(form->PivotX, kNone);
  EXPECT_EQ(form->FireballX, kNone);
  EXPECT_EQ(form->BulletX, kNoBullet);
  EXPECT_EQ(form->EnemyCount, 0);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(form->Walk[p], 0);
    EXPECT_EQ(form->AnimStep[p], 0);
    EXPECT_EQ(form->Facing[p], 0);
    EXPECT_EQ(form->JumpPhase[p], 0);
    EXPECT_EQ(form->Score[p], 40 + p);
  }
  EXPECT_TRUE(form->Dead[2]);
  EXPECT_EQ(form->Lives, 3);
  EXPECT_EQ(form->Level, 7);
  EXPECT_EQ(form->ParticleCount, 12);
  EXPECT_EQ(form->PivotY, 55);
  EXPECT_EQ(form->SpinAngle, 123);
  EXPECT_EQ(form->FireballY, 81);
  EXPECT_EQ(Cell(4, 4), Gem);
}

TEST(TileCodeName, NamesEveryMeaningfulCodeAndNoOther) {
  const int named[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18,
                       20, 21, 22, 26, 27, 28, 29, 255};
  // The range goes one past a byte at both ends: cut to a byte, -1 would become 255 and 256 would
  // become 0, both of which have names.
  for (int code = -1; code <= 256; ++code) {
    bool isNamed = std::find(std::begin(named), std::end(named), code) != std::end(named);
    EXPECT_EQ(TileCodeName(code) != nullptr, isNamed) << code;
  }
  EXPECT_STREQ(TileCodeName(Start), "Start");
  EXPECT_STREQ(TileCodeName(Pivot), "Pivot");
}

}  // namespace
}  // namespace vorpa::testing
