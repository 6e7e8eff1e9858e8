// The box test every contact of the game is built on.
#pragma once

#include <cstdint>

namespace vorpa {

// Strict: boxes that share only an edge or a corner do not overlap.
constexpr bool BoxesOverlap(std::int32_t l1, std::int32_t t1, std::int32_t r1, std::int32_t b1,
                            std::int32_t l2, std::int32_t t2, std::int32_t r2, std::int32_t b2) {
  return r1 > l2 && l1 < r2 && b1 > t2 && t1 < b2;
}

}  // namespace vorpa
