// Plain 24-bit pictures the generator composes and writes out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/ArtSource.h"

namespace artgen {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Bitmap() = default;
  Bitmap(int w, int h, Rgb fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Put(int x, int y, Rgb c) {
    if (Contains(x, y)) At(x, y) = c;
  }
};

constexpr int Red(Rgb c) { return static_cast<int>((c >> 16) & 255); }
constexpr int Green(Rgb c) { return static_cast<int>((c >> 8) & 255); }
constexpr int Blue(Rgb c) { return static_cast<int>(c & 255); }
Rgb MakeRgb(int r, int g, int b);
Rgb Mix(Rgb a, Rgb b, double t);    // t = 0 gives a
Rgb Scale(Rgb c, double factor);

// Draws `image` with its top-left at (x, y), `zoom` screen pixels per image pixel.
void DrawImage(Bitmap& target, const Image& image, int x, int y, int zoom = 1);
Bitmap Zoom(const Bitmap& source, int zoom);

// alpha: one byte a pixel (0 clear, 255 opaque) for a picture with transparency; nullptr for RGB.
void WritePng(const Bitmap& bitmap, const std::string& path,
              const std::vector<std::uint8_t>* alpha = nullptr);
// The image `zoom` times as large, pixels kept square and crisp, clear where it is clear.
void WriteImagePng(const Image& image, int zoom, const std::string& path);

}  // namespace artgen
