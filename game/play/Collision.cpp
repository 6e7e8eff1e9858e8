// Searches of the grid for a cell of one code that a box touches.
#include "game/play/Collision.h"

#include <cstdint>

#include "game/play/Play.h"

namespace vorpa {

bool TPlay::TouchesTile(int x, int y, int w, int h, int code) {
  if (code < 0 || code > 255) return false;
  const std::uint8_t wanted = static_cast<std::uint8_t>(code);
  const int right = x + w, bottom = y + h;
  // Only the cells the box can reach are visited, in the same row-major order, so the first
  // hit is the one a walk over all 300 cells would find; every cell visited overlaps the box.
  const auto [colLo, colHi] = CellsReached(x, w, kCols);
  const auto [rowLo, rowHi] = CellRowsReached(y, h);
  for (int row = rowLo; row <= rowHi; ++row) {
    const std::uint8_t* cells = Grid.data() + static_cast<std::size_t>(row) * kCols;
    const int top = row * kCellSize;
    for (int col = colLo; col <= colHi; ++col) {
      const int left = col * kCellSize;
      if (cells[col] == wanted &&
          BoxesOverlap(x, y, right, bottom, left, top, left + kCellSize - 1, top + kCellSize - 1)) {
        HitCol = col;
        HitRow = row;
        return true;
      }
    }
  }
  return false;
}

bool TPlay::PlayerTouchesTile(int x, int y, int code) {
  // The player's tile box: its figure's ten left pixels, from 5 below its top to its bottom.
  return TouchesTile(x, y + 5, 9, 19, code);
}

bool TPlay::PlayerBlocked(int x, int y) {
  // Brick first, so a box touching both reports the brick.
  return PlayerTouchesTile(x, y, Brick) || PlayerTouchesTile(x, y, Steel);
}

}  // namespace vorpa
