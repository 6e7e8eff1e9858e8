// What changed in a picture, kept in square tiles: a bit per tile and a word per tile row, so
// up to 64 tiles either way. Marks are cheap; the tiles come back as a few rectangles.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace tk {

struct Rect;

class TileDamage {
 public:
  static constexpr int kTiles = 64;
  // Room for the rectangles of any damage, where Rects is given this many.
  static constexpr int kRects = 96;

  // For a picture of this size in tiles of tile pixels, a power of two; Fits() is false where
  // the picture is too large.
  TileDamage(int tile, int width, int height) { Reset(tile, width, height); }
  void Reset(int tile, int width, int height) {
    tile_ = tile;
    shift_ = std::countr_zero(static_cast<unsigned>(tile));
    width_ = width;
    height_ = height;
    Clear();
  }
  bool Fits() const { return width_ > 0 && width_ <= tile_ * kTiles && height_ <= tile_ * kTiles; }
  int Tile() const { return tile_; }
  void Clear() { rows_.fill(0); }

  void Add(const Rect& r);
  // Every tile of another account of the same tiles (of other tiles: the whole picture).
  void Add(const TileDamage& other) {
    if (other.tile_ != tile_) {
      Add(0, 0, width_, height_);
      return;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i] |= other.rows_[i];
  }
  // Columns left..right-1 of rows top..bottom-1.
  void Add(int left, int top, int right, int bottom);
  // The pixels within d (less than a tile) of (x, y), for the many small marks such as
  // particles: such a box reaches at most two tiles either way, which its corners find.
  void AddAround(int x, int y, int d) {
    const int x0 = std::max(x - d, 0), y0 = std::max(y - d, 0);
    const int x1 = std::min(x + d, width_ - 1), y1 = std::min(y + d, height_ - 1);
    if (x0 > x1 || y0 > y1) return;
    if (x1 >= tile_ * kTiles || y1 >= tile_ * kTiles) {
      Add(x0, y0, x1 + 1, y1 + 1);
      return;
    }
    const std::uint64_t bits =
        (std::uint64_t{1} << (x0 >> shift_)) | (std::uint64_t{1} << (x1 >> shift_));
    rows_[static_cast<std::size_t>(y0 >> shift_)] |= bits;
    rows_[static_cast<std::size_t>(y1 >> shift_)] |= bits;
  }

  // The damaged tiles as at most max rectangles clipped to the picture (max at least kTiles):
  // runs of tiles across, a run a tile apart from the next joined to it, and equal runs of
  // neighbouring tile rows joined down; one span per tile row where that takes too many.
  int Rects(Rect* out, int max) const;

 private:
  std::array<std::uint64_t, kTiles> rows_{};
  int tile_ = 16;
  int shift_ = 4;  // log2 of tile_: marks shift where a division costs more
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tk
