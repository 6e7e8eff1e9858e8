// Turning a freshly loaded level's markers into players, enemies and the fireball's pivot.
#include "game/play/Play.h"

namespace vorpa {
namespace {

struct EnemyKind {
  std::uint8_t marker;
  std::int32_t dir, firstFrame, lastFrame;
};

constexpr EnemyKind kEnemyKinds[] = {
    {BlobSpawn, 0, 22, 25},
    {FlySpawn, 2, 26, 27},
    {RotorSpawn, 3, 30, 33},
    {CartSpawn, 1, 34, 34},
    {FaceSpawn, kStanding, 37, 37},
};

const EnemyKind* KindOf(std::uint8_t code) {
  for (const EnemyKind& k : kEnemyKinds)
    if (k.marker == code) return &k;
  return nullptr;
}

}  // namespace

void TPlay::SetupLevel() {
  EnemyCount = 0;
  PivotX = kNone;
  FireballX = kNone;

  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      std::uint8_t& cell = Grid[static_cast<std::size_t>(CellIndex(col, row))];
      const int x = col * kCellSize, y = row * kCellSize;
      if (cell == Start) {
        PlayerX[1] = x;
        PlayerY[1] = y;
        PlayerX[2] = x + 12;  // player 2 shares the cell, 12 pixels to the right
        PlayerY[2] = y;
        cell = Empty;
        AnimStep[1] = 0;
        AnimStep[2] = 0;
      } else if (cell == Pivot) {
        // The pivot stays in the grid and is drawn like a tile.
        PivotX = x + 12;
        PivotY = y + 12;
        SpinAngle = 0;
      } else if (const EnemyKind* kind = KindOf(cell)) {
        // Markers beyond the table's room create nothing but are removed all the same.
        if (EnemyCount < kMaxEnemies) {
          ++EnemyCount;
          Enemies[EnemyCount] = {x, y, kind->dir, kind->firstFrame, kind->firstFrame,
                                 kind->lastFrame};
        }
        cell = Empty;
      }
    }
  }

  for (int p = 1; p <= 2; ++p) {
    Walk[p] = 0;
    AnimStep[p] = 0;
    Facing[p] = 0;
    JumpPhase[p] = 0;
  }
  BulletX = kNoBullet;
}

}  // namespace vorpa
