// Writes a picture as PNG, to look at what the toolkit draws.
#pragma once

#include <string>

#include "toolkit/Surface.h"
#include "tools/png/PngWrite.h"

namespace tk::testing {

inline bool WritePng(const std::string& path, const Surface& picture) {
  std::string error;
  return png::WriteRgb(path, picture.Pixels().data(), picture.Width(), picture.Height(), error);
}

}  // namespace tk::testing
