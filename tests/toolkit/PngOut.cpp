/*
 * Writes a surface to disk through libpng as an 8-bit RGB file, one row at a time, and reports
 * success as a bool.
 */
#include "tests/toolkit/PngOut.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace tk::testing {

bool WritePng(const std::string& path, const Surface& picture) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // png is tested first because png_jmpbuf needs a live struct. A libpng error in a later call
  // lands here again with a non-zero value.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, picture.Width(), picture.Height(), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(picture.Width()) * 3);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      Color c = picture.Pixel(x, y);
      row[x * 3] = static_cast<png_byte>(RedOf(c));
      row[x * 3 + 1] = static_cast<png_byte>(GreenOf(c));
      row[x * 3 + 2] = static_cast<png_byte>(BlueOf(c));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can show up first in this result.
  return std::fclose(f) == 0;
}

}  // namespace tk::testing
