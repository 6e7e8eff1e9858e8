// Searches of the grid for a cell of one code that a box touches.
#include "game/play/Collision.h"
#include "game/play/MainUnit.h"

namespace vorpa {

bool TForm1::TouchesTile(int x, int y, int w, int h, int code) {
  if (code < 0 || code > 255) return false;
  const std::uint8_t wanted = static_cast<std::uint8_t>(code);
  const int right = x + w, bottom = y + h;
  // Row-major, the code first and the box only for a matching cell; the first hit wins.
  // A cell's box ends at +23: its last pixel column and row belong to no cell here.
  const std::uint8_t* cells = Grid.data();
  for (int row = 0, top = 0; row < kRows; ++row, top += kCellSize, cells += kCols) {
    for (int col = 0, left = 0; col < kCols; ++col, left += kCellSize) {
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

bool TForm1::PlayerTouchesTile(int x, int y, int code) {
  // The player's tile box: its figure's ten left pixels, from 5 below its top to its bottom.
  return TouchesTile(x, y + 5, 9, 19, code);
}

bool TForm1::PlayerBlocked(int x, int y) {
  // Brick first, so a box touching both reports the brick.
  return PlayerTouchesTile(x, y, Brick) || PlayerTouchesTile(x, y, Steel);
}

}  // namespace vorpa
