/*
 * Writes 0xRRGGBB pixels to a PNG file through libpng, one row at a time from a single reused
 * buffer. Failures return false with a reason in error; those raised inside libpng jump back to
 * one handler that releases its structures and closes the file.
 */
#include "tools/png/PngWrite.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace png {

bool WriteRgb(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error, const std::uint8_t* alpha) {
  if (width <= 0 || height <= 0) {
    error = "the picture is empty";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // Without error callbacks libpng falls back on its default handling, which ends in a longjmp to
  // png_jmpbuf.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = "out of memory";
    return false;
  }
  const int w = width, h = height;
  const std::size_t channels = alpha ? 4 : 3;
  // Allocated before setjmp, so a jump back does not skip the vector's construction or
  // destruction.
  std::vector<png_byte> row(static_cast<std::size_t>(w) * channels);
  // Zero on the first pass; a libpng error in any call below comes back here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = path + ": cannot write the picture";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
      const std::uint32_t c = pixels[first + x];
      png_byte* out = &row[x * channels];
      // Shifting the value makes the result independent of the machine's byte order; the top 8
      // bits are ignored.
      out[0] = static_cast<png_byte>((c >> 16) & 255);
      out[1] = static_cast<png_byte>((c >> 8) & 255);
      out[2] = static_cast<png_byte>(c & 255);
      if (alpha) out[3] = alpha[first + x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so a full disk may show up only here.
  if (std::fclose(file) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace png
