// Writes a picture as PNG, to look at what the toolkit draws.
#pragma once

#include <string>

#include "toolkit/Surface.h"

namespace tk::testing {

bool WritePng(const std::string& path, const Surface& picture);

}  // namespace tk::testing
