// One open popup menu, drawn by the toolkit over a game-sized window: the same picture on
// every build, so the Linux and Windows builds can be compared pixel for pixel.
#pragma once

#include "toolkit/Surface.h"

namespace tk::testing {

// The editor's menu open at (100, 80), the pointer on its fourth item.
Surface OpenPopupPicture();

}  // namespace tk::testing
