/*
 * Blends and scales packed colours channel by channel, enlarges and draws pictures by repeating
 * pixels, and hands results to the PNG writer. Colours computed here are packed by MakeRgb, which
 * keeps each channel within 0..255. An Image carries transparency as empty pixels: drawing one
 * skips them, while exporting one turns them into a separate alpha plane.
 */
#include "tools/artgen/Bitmap.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tools/png/PngWrite.h"

namespace artgen {

// Clamping comes before packing because a channel of 300 or -5 would otherwise spill into its
// neighbours' bits.
Rgb MakeRgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<Rgb>(std::clamp(v, 0, 255)); };
  return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// Below zero the channels are clamped to 0 anyway, so adding 0.5 and truncating rounds as
// lround would; the pictures are made with exactly this arithmetic.
Rgb Mix(Rgb a, Rgb b, double t) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return MakeRgb(lerp(Red(a), Red(b)), lerp(Green(a), Green(b)), lerp(Blue(a), Blue(b)));
}

Rgb Scale(Rgb c, double f) {
  // NOLINTBEGIN(bugprone-incorrect-roundings)
  return MakeRgb(static_cast<int>(Red(c) * f + 0.5), static_cast<int>(Green(c) * f + 0.5),
                 static_cast<int>(Blue(c) * f + 0.5));
  // NOLINTEND(bugprone-incorrect-roundings)
}

void DrawImage(Bitmap& target, const Image& image, int x, int y, int zoom) {
  // Put drops whatever falls outside the target, so x and y may be negative or run past the edge.
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix)
      if (const auto& p = image.At(ix, iy))
        for (int dy = 0; dy < zoom; ++dy)
          for (int dx = 0; dx < zoom; ++dx) target.Put(x + ix * zoom + dx, y + iy * zoom + dy, *p);
}

Bitmap Zoom(const Bitmap& source, int zoom) {
  Bitmap out(source.width * zoom, source.height * zoom);
  // Integer division gives each source pixel a zoom x zoom block: at zoom 3, columns 3 to 5 read
  // source column 1.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.At(x, y) = source.At(x / zoom, y / zoom);
  return out;
}

void WritePng(const Bitmap& bitmap, const std::string& path,
              const std::vector<std::uint8_t>* alpha) {
  std::string error;
  if (!png::WriteRgb(path, bitmap.pixels.data(), bitmap.width, bitmap.height, error,
                     alpha ? alpha->data() : nullptr)) {
    throw std::runtime_error(error);
  }
}

void WriteImagePng(const Image& image, int zoom, const std::string& path) {
  Bitmap bitmap(image.width * zoom, image.height * zoom);
  // Alpha starts clear and becomes 255 only where the image has a pixel.
  std::vector<std::uint8_t> alpha(bitmap.pixels.size(), 0);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (const auto& p = image.At(x / zoom, y / zoom)) {
        bitmap.At(x, y) = *p;
        alpha[static_cast<std::size_t>(y) * bitmap.width + x] = 255;
      }
    }
  }
  WritePng(bitmap, path, &alpha);
}

}  // namespace artgen
