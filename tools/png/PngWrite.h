// Writing a picture of 0xRRGGBB pixels as an RGB (or RGBA) PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace png {

// width x height pixels, row after row with no gap; with alpha (one byte a pixel, laid out the
// same), an RGBA file. false with a reason in error when the picture is empty or the file
// cannot be written.
bool WriteRgb(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error, const std::uint8_t* alpha = nullptr);

}  // namespace png
