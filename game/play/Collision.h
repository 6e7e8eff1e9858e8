// The box test every contact of the game is built on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/play/GameState.h"

namespace vorpa {

// Strict: boxes that share only an edge or a corner do not overlap.
constexpr bool BoxesOverlap(std::int32_t l1, std::int32_t t1, std::int32_t r1, std::int32_t b1,
                            std::int32_t l2, std::int32_t t2, std::int32_t r2, std::int32_t b2) {
  return r1 > l2 && l1 < r2 && b1 > t2 && t1 < b2;
}

// Division rounding down, also for negative pixels.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && (a < 0));
}

// The first and last of count cells along one axis that a box from lo to lo + size overlaps.
// A cell's box ends at +23: its last pixel column and row belong to no cell here.
constexpr std::pair<int, int> CellsReached(int lo, int size, int count) {
  return {
      static_cast<int>(std::max<std::int64_t>(0, FloorDiv(std::int64_t{lo} - 23, kCellSize) + 1)),
      static_cast<int>(
          std::min<std::int64_t>(count - 1, FloorDiv(std::int64_t{lo} + size - 1, kCellSize)))};
}

// The first and last row of the grid a box from y to y + h overlaps, where it lies on the grid.
constexpr std::pair<int, int> CellRowsReached(int y, int h) { return CellsReached(y, h, kRows); }

}  // namespace vorpa
