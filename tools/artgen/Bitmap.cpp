#include "tools/artgen/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace artgen {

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
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix)
      if (const auto& p = image.At(ix, iy))
        for (int dy = 0; dy < zoom; ++dy)
          for (int dx = 0; dx < zoom; ++dx) target.Put(x + ix * zoom + dx, y + iy * zoom + dy, *p);
}

Bitmap Zoom(const Bitmap& source, int zoom) {
  Bitmap out(source.width * zoom, source.height * zoom);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.At(x, y) = source.At(x / zoom, y / zoom);
  return out;
}

void WritePng(const Bitmap& bitmap, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error(path + ": cannot write");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error(path + ": libpng cannot start");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path + ": libpng failed");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width),
               static_cast<png_uint_32>(bitmap.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      Rgb c = bitmap.At(x, y);
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(Red(c));
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(Green(c));
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(Blue(c));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace artgen
