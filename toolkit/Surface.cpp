#include "toolkit/Surface.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tk {

Surface::Surface(int width, int height, Color fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, Color fill) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  ++version_;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Surface::LoadProgramData(const Color* pixels, int width, int height) {
  Resize(width, height);
  const std::size_t count = pixels_.size();
  std::copy(pixels, pixels + count, pixels_.begin());
  ++version_;
#if defined(__linux__)
  // Read-only pages of the program file: dropped now, read again from the file if ever needed.
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(pixels) + page - 1) / page * page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(pixels + count)) / page * page;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a page boundary is an address by nature
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
}

void Surface::AddDamage(const Rect& r) {
  const int left = std::max(r.left, 0), right = std::min(r.right, width_);
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  if (left >= right || top >= bottom) return;
  const int x0 = left / kDamageTile, x1 = std::min((right - 1) / kDamageTile, kDamageTiles - 1);
  const int y0 = top / kDamageTile, y1 = std::min((bottom - 1) / kDamageTile, kDamageTiles - 1);
  if (x0 > x1 || y0 > y1) return;
  const std::uint64_t bits =
      (x1 - x0 == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (x1 - x0 + 1)) - 1)) << x0;
  for (int y = y0; y <= y1; ++y) damage_[static_cast<std::size_t>(y)] |= bits;
}

int Surface::DamageRects(Rect* out, int max) const {
  const int rows = std::min(kDamageTiles, (height_ + kDamageTile - 1) / kDamageTile);
  const auto emit = [&](int& n, int tileRow, int a, int b) {
    const Rect r{a * kDamageTile, tileRow * kDamageTile, std::min(b * kDamageTile, width_),
                 std::min((tileRow + 1) * kDamageTile, height_)};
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
  for (const bool exact : {true, false}) {
    int n = 0;
    bool fits = true;
    for (int y = 0; y < rows && fits; ++y) {
      const std::uint64_t row = damage_[static_cast<std::size_t>(y)];
      if (row == 0) continue;
      if (!exact) {
        fits = emit(n, y, std::countr_zero(row), 64 - std::countl_zero(row));
      } else {
        int x = std::countr_zero(row);
        while (x < 64 && fits) {
          int end = x;
          // Through the set tiles, and over single clear ones between them.
          while (end < 64 && (((row >> end) & 1) || (end + 1 < 64 && ((row >> (end + 1)) & 1)))) {
            ++end;
          }
          fits = emit(n, y, x, end);
          const std::uint64_t rest = end < 64 ? row >> end : 0;
          x = rest ? end + std::countr_zero(rest) : 64;
        }
      }
    }
    if (fits) return n;
  }
  return 0;  // not reached while max is at least kDamageTiles
}

bool TakeFrame(Surface& kept, bool& hasPixels, const Surface& client, int& first, int& last) {
  if (!hasPixels || kept.Width() != client.Width() || kept.Height() != client.Height()) {
    kept.Resize(client.Width(), client.Height());
    std::copy(client.Pixels().begin(), client.Pixels().end(), kept.Pixels().begin());
    hasPixels = true;
    first = 0;
    last = client.Height();
    return true;
  }
  const std::size_t bytes = static_cast<std::size_t>(client.Width()) * sizeof(Color);
  const Surface& old = kept;  // read without counting as a change
  first = -1;
  last = -1;
  for (int y = 0; y < client.Height(); ++y) {
    if (std::memcmp(old.Row(y), client.Row(y), bytes) == 0) continue;
    std::memcpy(kept.Row(y), client.Row(y), bytes);
    if (first < 0) first = y;
    last = y + 1;
  }
  return first >= 0;
}

}  // namespace tk
