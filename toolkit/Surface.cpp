/*
 * Sizes and crops a picture's pixel block, and brings a backend's kept copy up to a new frame
 * while reporting the band of rows that changed.
 */
#include "toolkit/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tk {

Surface::Surface(int width, int height, Color fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, Color fill) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  ++version_;
  // At an unchanged size the old pixels stay and fill is not applied.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Surface::KeepTopLeft(int width, int height) {
  width = std::min(width, width_);
  height = std::min(height, height_);
  // Row 0 is already in place. Going downwards, no write reaches a row still to be read: cropping
  // width 4 to 3 moves row 1 from index 4 to 3, then row 2 from 8 to 6.
  for (int y = 1; y < height; ++y) {
    const Color* from = pixels_.data() + static_cast<std::size_t>(y) * width_;
    std::copy(from, from + width, pixels_.data() + static_cast<std::size_t>(y) * width);
  }
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  width_ = width;
  height_ = height;
  ++version_;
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
    // If only rows 2 and 5 differ, first is 2 and last is 6, so the band includes the equal rows
    // between.
    if (first < 0) first = y;
    last = y + 1;
  }
  return first >= 0;
}

}  // namespace tk
