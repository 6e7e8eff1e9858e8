#include "toolkit/ImageList.h"

#include <algorithm>

namespace tk {

void ImageList::Assign(const Surface& colours, const std::vector<std::uint8_t>& transparent,
                       int perRow, int count) {
  count_ = count;
  const std::size_t cell = static_cast<std::size_t>(width_) * height_;
  colours_.assign(cell * count, kBlack);
  opaque_.assign(cell * count, 0);
  for (int i = 0; i < count; ++i) {
    int ox = (i % perRow) * width_, oy = (i / perRow) * height_;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::size_t at = cell * i + static_cast<std::size_t>(y) * width_ + x;
        int sx = ox + x, sy = oy + y;
        if (!colours.Contains(sx, sy)) continue;
        std::size_t m = static_cast<std::size_t>(sy) * colours.Width() + sx;
        colours_[at] = colours.Pixel(sx, sy);
        opaque_[at] = (m < transparent.size() && transparent[m] != 0) ? 0 : 1;
      }
    }
  }
}

void ImageList::Draw(Canvas& dest, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  Surface& dst = dest.Target();
  const std::size_t cell = static_cast<std::size_t>(width_) * height_;
  const Color* colours = colours_.data() + cell * index;
  const std::uint8_t* opaque = opaque_.data() + cell * index;
  int x0 = std::max(0, -x), x1 = std::min(width_, dst.Width() - x);
  int y0 = std::max(0, -y), y1 = std::min(height_, dst.Height() - y);
  for (int iy = y0; iy < y1; ++iy) {
    Color* row = dst.Row(y + iy) + x;
    const std::size_t base = static_cast<std::size_t>(iy) * width_;
    for (int ix = x0; ix < x1; ++ix) {
      if (opaque[base + ix]) row[ix] = colours[base + ix];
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
  return opaque_[static_cast<std::size_t>(width_) * height_ * index +
                 static_cast<std::size_t>(y) * width_ + x] == 0;
}

}  // namespace tk
