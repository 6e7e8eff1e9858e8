/*
 * Cuts a sheet into equally sized images and draws them by copying runs of covered pixels. Assign
 * stores each image's colours and cover one after another, then scans the cover once into runs_,
 * with rowRuns_ marking where each image row's runs begin. Draw clips the image to the target and
 * copies only the runs, so those tables must be rebuilt whenever the cover changes.
 */
#include "toolkit/ImageList.h"

#include <algorithm>
#include <cstring>

namespace tk {

void ImageList::Assign(const Surface& colours, const std::vector<std::uint8_t>& transparent,
                       int perRow, int count) {
  count_ = count;
  const std::size_t cell = static_cast<std::size_t>(width_) * height_;
  colours_.assign(cell * count, kBlack);
  cover_.assign(cell * count, 0);
  for (int i = 0; i < count; ++i) {
    int ox = (i % perRow) * width_, oy = (i / perRow) * height_;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::size_t at = cell * i + static_cast<std::size_t>(y) * width_ + x;
        int sx = ox + x, sy = oy + y;
        // Cells reaching past the sheet keep the black, uncovered default and so draw nothing
        // there.
        if (!colours.Contains(sx, sy)) continue;
        std::size_t m = static_cast<std::size_t>(sy) * colours.Width() + sx;
        colours_[at] = colours.Pixel(sx, sy);
        // A pixel beyond the end of a short mask counts as covered.
        cover_[at] = (m < transparent.size() && transparent[m] != 0) ? 0 : ~Color{0};
      }
    }
  }
  runs_.clear();
  // The extra entry lets Draw read rows[iy + 1] for the last row as well: 2 images of 24 rows need
  // 49 entries.
  rowRuns_.assign(static_cast<std::size_t>(count) * height_ + 1, 0);
  for (std::size_t r = 0; r + 1 < rowRuns_.size(); ++r) {
    rowRuns_[r] = static_cast<std::uint32_t>(runs_.size());
    const Color* m = cover_.data() + r * width_;
    for (int x = 0; x < width_;) {
      if (m[x] == 0) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < width_ && m[x] != 0) ++x;
      // The end is exclusive: cover 0 1 1 0 1 gives the runs {1, 3} and {4, 5}.
      runs_.push_back({from, x});
    }
  }
  rowRuns_.back() = static_cast<std::uint32_t>(runs_.size());
}

void ImageList::Draw(Canvas& dest, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  Surface& dst = dest.Target();
  // Clipped once for the whole image.
  const int x0 = std::max(0, -x), x1 = std::min(width_, dst.Width() - x);
  // With y = -5 and a height of 24, y0 is 5, so the first five rows are skipped.
  const int y0 = std::max(0, -y), y1 = std::min(height_, dst.Height() - y);
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t stride = static_cast<std::size_t>(dst.Width());
  // to points at the image's first visible column, x0.
  Color* to = dst.Pixels().data() + static_cast<std::size_t>(y + y0) * stride + (x + x0);
  // Starts at the image's column 0, unlike to, because runs count from there.
  const Color* from = colours_.data() + (static_cast<std::size_t>(index) * height_ + y0) * width_;
  const std::uint32_t* rows = rowRuns_.data() + static_cast<std::size_t>(index) * height_;
  for (int iy = y0; iy < y1; ++iy, to += stride, from += width_) {
    for (std::uint32_t r = rows[iy]; r < rows[iy + 1]; ++r) {
      const int lo = std::max(runs_[r].from, x0), hi = std::min(runs_[r].to, x1);
      // For a run {1, 10} and x0 = 5, lo is 5: five pixels go from from + 5 to to + 0.
      if (lo < hi) CopyPixelRun(to + (lo - x0), from + lo, hi - lo);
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
