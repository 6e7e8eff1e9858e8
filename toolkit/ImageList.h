// A list of equally sized images, each drawn through its own transparency mask.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/Surface.h"

namespace tk {

class ImageList {
 public:
  ImageList(int width = 24, int height = 24) : width_(width), height_(height) {}

  // colours: a sheet holding the images left to right, perRow to a row; transparent: one byte per
  // sheet pixel, nonzero where the image is transparent. Image i is at column i % perRow,
  // row i / perRow.
  void Assign(const Surface& colours, const std::vector<std::uint8_t>& transparent, int perRow,
              int count);

  int Count() const { return count_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Image index with its top-left corner at (x, y); an index outside 0..Count()-1 draws nothing.
  void Draw(Canvas& dest, int x, int y, int index) const;

  // The stored colour and mask of one image pixel, for checks of the art.
  Color ImagePixel(int index, int x, int y) const;
  bool ImageTransparent(int index, int x, int y) const;

 private:
  int width_;
  int height_;
  int count_ = 0;
  std::vector<Color> colours_;  // count_ images, each width_ x height_, row-major
  std::vector<Color> cover_;    // same layout, all ones where the image covers
  // The covered runs of every image row, left to right, found once when the images are
  // assigned: drawing copies them and never looks at a mask.
  struct Run {
    int from;
    int to;  // one past the last covered pixel
  };
  std::vector<Run> runs_;
  std::vector<std::uint32_t> rowRuns_;  // per image row, its first run; one more at the end
};

}  // namespace tk
