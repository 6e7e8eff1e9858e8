// The whole factors by which backends show our pictures on screens larger than they were
// drawn for: one rule for every backend, so a window looks the same size everywhere.
#pragma once

#include <algorithm>

namespace tk {

// A window: the largest whole factor at which its client area stays within two thirds of the
// desktop, at least 1.
inline int WindowScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return 1;
  const int k = std::min(desktopWidth * 2 / 3 / clientWidth, desktopHeight * 2 / 3 / clientHeight);
  return std::max(1, k);
}

// A full-screen mode the display lacks, shown on the whole desktop: the largest whole factor
// that fits, at least 1; the picture is centred.
inline int FillScaleFor(int desktopWidth, int desktopHeight, int modeWidth, int modeHeight) {
  if (modeWidth <= 0 || modeHeight <= 0) return 1;
  return std::max(1, std::min(desktopWidth / modeWidth, desktopHeight / modeHeight));
}

}  // namespace tk
