// Searches of the grid for a cell of one code that a box touches.
#include <cstring>

#include "game/play/Collision.h"
#include "game/play/MainUnit.h"

namespace vorpa {

bool TForm1::TouchesTile(int x, int y, int w, int h, int code) {
  if (code < 0 || code > 255) return false;
  const std::uint8_t* const cells = Grid.data();
  const int right = x + w, bottom = y + h;
  // Row-major, the code first: memchr walks to the next cell holding it, the box is tested
  // only there. The first hit wins.
  const std::uint8_t* at = cells;
  const std::uint8_t* const end = cells + kCells;
  while (at < end) {
    const void* found = std::memchr(at, code, static_cast<std::size_t>(end - at));
    if (!found) return false;
    at = static_cast<const std::uint8_t*>(found);
    const int index = static_cast<int>(at - cells);
    const int col = index % kCols, row = index / kCols;
    const int left = col * kCellSize, top = row * kCellSize;
    // A cell's box ends at +23: its last pixel column and row belong to no cell here.
    if (BoxesOverlap(x, y, right, bottom, left, top, left + kCellSize - 1, top + kCellSize - 1)) {
      HitCol = col;
      HitRow = row;
      return true;
    }
    ++at;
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
