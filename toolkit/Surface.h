// Software pictures: every pixel the game shows lives in one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/TileDamage.h"

namespace tk {

// 0x00RRGGBB.
using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return (static_cast<Color>(r & 255) << 16) | (static_cast<Color>(g & 255) << 8) |
         static_cast<Color>(b & 255);
}
constexpr int RedOf(Color c) { return static_cast<int>((c >> 16) & 255); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(Color c) { return static_cast<int>(c & 255); }

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kSilver = 0xC0C0C0;
constexpr Color kButtonFace = 0xC0C0C0;

// Right column and bottom row excluded: (0, 0)-(479, 359) is 479 x 359 pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
};

// Copies n pixels between two pictures that do not overlap: for the short rows of cells and
// sprites, where a call to memcpy per row costs more than its bytes. Straight-line copies of
// four pixels, the last ones overlapping those before them; a loop here would be turned back
// into a memcpy call by the compiler.
inline void CopyPixelRun(Color* __restrict to, const Color* __restrict from, int n) {
  const auto quad = [&](int at) { std::memcpy(to + at, from + at, 4 * sizeof(Color)); };
  if (n < 4) {
    if (n > 0) to[0] = from[0];
    if (n > 1) to[1] = from[1];
    if (n > 2) to[2] = from[2];
  } else if (n <= 8) {
    quad(0), quad(n - 4);
  } else if (n <= 16) {
    quad(0), quad(4), quad(n - 8), quad(n - 4);
  } else if (n <= 24) {
    quad(0), quad(4), quad(8), quad(12), quad(n - 8), quad(n - 4);
  } else if (n <= 32) {
    quad(0), quad(4), quad(8), quad(12), quad(16), quad(20), quad(n - 8), quad(n - 4);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(Color));
  }
}

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Color fill = kBlack);
  // A copy counts as a change of the picture it lands in.
  Surface(const Surface& other)
      : width_(other.width_), height_(other.height_), pixels_(other.pixels_),
        version_(other.version_ + 1) {}
  Surface& operator=(const Surface& other) {
    if (this != &other) {
      width_ = other.width_;
      height_ = other.height_;
      pixels_ = other.pixels_;
      version_ = (version_ > other.version_ ? version_ : other.version_) + 1;
    }
    return *this;
  }

  // The only call that allocates; done when a picture is created or loaded.
  void Resize(int width, int height, Color fill = kBlack);
  // Gives the pixels' memory back: an empty picture, for one that can no longer show.
  void Release() {
    std::vector<Color>().swap(pixels_);
    width_ = height_ = 0;
    ++version_;
  }
  // Keeps the top left width x height of the picture, in place (nothing is allocated).
  void KeepTopLeft(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // Outside the picture: reads give black, writes are dropped.
  Color Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : kBlack; }
  void SetPixel(int x, int y, Color c) {
    ++version_;
    if (Contains(x, y)) pixels_[Index(x, y)] = c;
  }
  // Writable access counts as a change, written or not; keep no pointer across events.
  Color* Row(int y) {
    ++version_;
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::vector<Color>& Pixels() const { return pixels_; }
  std::vector<Color>& Pixels() {
    ++version_;
    return pixels_;
  }
  // Grows at every possible change, so an unchanged number means unchanged pixels: what is
  // shown need not be composed, compared or presented again.
  std::uint64_t Version() const { return version_; }

  // The drawing's own account of what it changes, for a backend to copy and send only that
  // instead of comparing the whole picture with what it shows. Between BeginDamage and
  // SealDamage every change is reported with AddDamage; any change after the seal shows in the
  // version and voids the account. Kept in tiles of kDamageTile pixels; a picture larger than
  // TileDamage::kTiles tiles either way keeps none.
  static constexpr int kDamageTile = 16;
  void BeginDamage() {
    damage_.Reset(kDamageTile, width_, height_);
    damageFrom_ = version_;
    sealed_ = false;
  }
  void AddDamage(const Rect& r) { damage_.Add(r); }
  void AddDamage(const TileDamage& tiles) { damage_.Add(tiles); }
  void SealDamage() {
    damageTo_ = version_;
    sealed_ = true;
  }
  // True when the account holds every change from version since to this one.
  bool DamageCovers(std::uint64_t since) const {
    return sealed_ && damageFrom_ == since && damageTo_ == version_ && damage_.Fits();
  }
  const TileDamage& Damage() const { return damage_; }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  std::uint64_t version_ = 0;
  TileDamage damage_{kDamageTile, 0, 0};
  std::uint64_t damageFrom_ = 0;
  std::uint64_t damageTo_ = 0;
  bool sealed_ = false;
};

// A backend's copy of the last frame shown, brought up to a new one: rows first..last-1 are
// those that differ (all of them when kept held nothing or another size). False when nothing
// differs.
bool TakeFrame(Surface& kept, bool& hasPixels, const Surface& client, int& first, int& last);

}  // namespace tk
