// Writing a picture of 0xRRGGBB pixels as an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace png {

// width x height pixels, row after row with no gap; false with a reason in error when the
// picture is empty or the file cannot be written.
bool WriteRgb(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error);

}  // namespace png
