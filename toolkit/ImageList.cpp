/*
 * Cuts a sheet into equal images and draws them with clipping and transparency. Assign does the
 * per-pixel tests once, storing colours, a cover mask of all ones or zero, and a kind for each
 * row. Draw then skips clear rows, copies full ones and sends only mixed rows through SelectRow.
 */
#include "toolkit/ImageList.h"

#include <algorithm>
#include <cstring>

namespace tk {

// Replaces all earlier images. perRow must not be 0 when there are images to cut.
void ImageList::Assign(const Surface& colours, const std::vector<std::uint8_t>& transparent,
                       int perRow, int count) {
  count_ = count;
  const std::size_t cell = static_cast<std::size_t>(width_) * height_;
  colours_.assign(cell * count, kBlack);
  cover_.assign(cell * count, 0);
  for (int i = 0; i < count; ++i) {
    // With 24 x 24 images and perRow 4, image 6 is at column 2, row 1, so its corner is (48, 24).
    int ox = (i % perRow) * width_, oy = (i / perRow) * height_;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::size_t at = cell * i + static_cast<std::size_t>(y) * width_ + x;
        int sx = ox + x, sy = oy + y;
        // Pixels beyond the sheet stay black and uncovered, so they draw nothing.
        if (!colours.Contains(sx, sy)) continue;
        std::size_t m = static_cast<std::size_t>(sy) * colours.Width() + sx;
        colours_[at] = colours.Pixel(sx, sy);
        // A mask shorter than the sheet leaves the remaining pixels opaque.
        cover_[at] = (m < transparent.size() && transparent[m] != 0) ? 0 : ~Color{0};
      }
    }
  }
  rowKinds_.assign(static_cast<std::size_t>(count) * height_, kClear);
  for (std::size_t r = 0; r < rowKinds_.size(); ++r) {
    const Color* m = cover_.data() + r * width_;
    const int covered = static_cast<int>(std::count(m, m + width_, ~Color{0}));
    rowKinds_[r] = covered == 0 ? kClear : covered == width_ ? kFull : kMixed;
  }
}

namespace {

// Four pixels at a time; every x86-64 and wasm target has 16-byte vectors.
using Quad = std::uint32_t __attribute__((vector_size(16)));

inline void SelectRow(Color* __restrict to, const Color* __restrict colour,
                      const Color* __restrict cover, int from, int end) {
  int x = from;
  // memcpy lets the rows start at any address. From 3 to 24, five groups reach 23 and the loop
  // below does the last pixel.
  for (; x + 4 <= end; x += 4) {
    Quad d, c, m;
    std::memcpy(&d, to + x, sizeof d);
    std::memcpy(&c, colour + x, sizeof c);
    std::memcpy(&m, cover + x, sizeof m);
    // All ones in the mask take the image's colour, zero keeps the target's.
    d = (d & ~m) | (c & m);
    std::memcpy(to + x, &d, sizeof d);
  }
  for (; x < end; ++x) to[x] = (to[x] & ~cover[x]) | (colour[x] & cover[x]);
}

}  // namespace

void ImageList::Draw(Canvas& dest, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  Surface& dst = dest.Target();
  const std::size_t cell = static_cast<std::size_t>(width_) * height_;
  const Color* colours = colours_.data() + cell * index;
  const Color* cover = cover_.data() + cell * index;
  // Clips in image coordinates: x = -5 starts at column 5; x = 90 on a target 100 wide ends before
  // column 10.
  const int x0 = std::max(0, -x), x1 = std::min(width_, dst.Width() - x);
  const int y0 = std::max(0, -y), y1 = std::min(height_, dst.Height() - y);
  // A negative width would turn into a huge memcpy size; an empty y range merely skips the loop.
  if (x0 >= x1) return;
  const RowKind* kinds = rowKinds_.data() + static_cast<std::size_t>(index) * height_;
  for (int iy = y0; iy < y1; ++iy) {
    if (kinds[iy] == kClear) continue;
    const std::size_t base = static_cast<std::size_t>(iy) * width_;
    Color* to = dst.Row(y + iy) + x;
    if (kinds[iy] == kFull) {
      std::memcpy(to + x0, colours + base + x0, static_cast<std::size_t>(x1 - x0) * sizeof(Color));
    } else {
      SelectRow(to, colours + base, cover + base, x0, x1);
    }
  }
}

Color ImageList::ImagePixel(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  return colours_[static_cast<std::size_t>(width_) * height_ * index +
                  static_cast<std::size_t>(y) * width_ + x];
}

bool ImageList::ImageTransparent(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return true;
  return cover_[static_cast<std::size_t>(width_) * height_ * index +
                static_cast<std::size_t>(y) * width_ + x] == 0;
}

}  // namespace tk
