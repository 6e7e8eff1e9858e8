/*
 * Marks changed areas of a picture as bits and turns them back into rectangles. Add clips a pixel
 * box and ORs its tiles into rows_. Rects walks those rows from the top and leaves them set, so
 * marks gather until Clear or Reset.
 */
#include "toolkit/TileDamage.h"

#include "toolkit/Surface.h"

namespace tk {

void TileDamage::Add(const Rect& r) { Add(r.left, r.top, r.right, r.bottom); }

void TileDamage::Add(int left, int top, int right, int bottom) {
  left = std::max(left, 0), right = std::min(right, width_);
  top = std::max(top, 0), bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  // The last pixel is right - 1, so a box ending on a tile edge leaves the next tile alone: with
  // 16-pixel tiles, left 10 and right 33 mark tiles 0..2.
  const int x0 = left >> shift_, x1 = std::min((right - 1) >> shift_, kTiles - 1);
  const int y0 = top >> shift_, y1 = std::min((bottom - 1) >> shift_, kTiles - 1);
  if (x0 > x1 || y0 > y1) return;
  // Shifting a 64-bit word by 64 is undefined, so a full row takes all ones directly.
  const std::uint64_t bits =
      (x1 - x0 == kTiles - 1 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (x1 - x0 + 1)) - 1)) << x0;
  for (int y = y0; y <= y1; ++y) rows_[static_cast<std::size_t>(y)] |= bits;
}

int TileDamage::Rects(Rect* out, int max) const {
  const int rows = std::min(kTiles, (height_ + tile_ - 1) / tile_);
  const auto emit = [&](int& n, int tileRow, int a, int b) {
    const Rect r{a * tile_, tileRow * tile_, std::min(b * tile_, width_),
                 std::min((tileRow + 1) * tile_, height_)};
    // The same run in the tile row above: that rectangle grows down.
    for (int i = 0; i < n; ++i) {
      if (out[i].bottom == r.top && out[i].left == r.left && out[i].right == r.right) {
        out[i].bottom = r.bottom;
        return true;
      }
    }
    if (n == max) return false;
    out[n++] = r;
    return true;
  };
  // The second pass overwrites out from the start and emits at most one rectangle per tile row.
  for (const bool exact : {true, false}) {
    int n = 0;
    bool fits = true;
    for (int y = 0; y < rows && fits; ++y) {
      const std::uint64_t row = rows_[static_cast<std::size_t>(y)];
      if (row == 0) continue;
      if (!exact) {
        fits = emit(n, y, std::countr_zero(row), kTiles - std::countl_zero(row));
        continue;
      }
      int x = std::countr_zero(row);
      while (x < kTiles && fits) {
        // With bits 0, 1 and 3 set, clear tile 2 is bridged and end stops at 4: one run.
        int end = x;
        // Through the set tiles, and over single clear ones between them.
        while (end < kTiles &&
               (((row >> end) & 1) || (end + 1 < kTiles && ((row >> (end + 1)) & 1)))) {
          ++end;
        }
        fits = emit(n, y, x, end);
        const std::uint64_t rest = end < kTiles ? row >> end : 0;
        x = rest ? end + std::countr_zero(rest) : kTiles;
      }
    }
    if (fits) return n;
  }
  return 0;  // not reached while max is at least kTiles
}

}  // namespace tk
