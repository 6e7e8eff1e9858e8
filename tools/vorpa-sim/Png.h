// Pictures written as PNG.
#pragma once

#include <string>

#include "toolkit/Surface.h"

namespace sim {

// false with a reason in error when the file cannot be written.
bool WritePng(const tk::Surface& picture, const std::string& path, std::string& error);

}  // namespace sim
