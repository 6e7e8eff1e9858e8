// The box test every contact of the game is built on.
#pragma once

#include <cstdint>
#include <utility>

namespace vorpa {

// Strict: boxes that share only an edge or a corner do not overlap.
constexpr bool BoxesOverlap(std::int32_t l1, std::int32_t t1, std::int32_t r1, std::int32_t b1,
                            std::int32_t l2, std::int32_t t2, std::int32_t r2, std::int32_t b2) {
  return r1 > l2 && l1 < r2 && b1 > t2 && t1 < b2;
}

// The first and last row of the grid a box from y to y + h overlaps, where it lies on the grid
// (game/play/Collision.cpp).
std::pair<int, int> CellRowsReached(int y, int h);

}  // namespace vorpa
