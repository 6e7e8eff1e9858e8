// The whole factors by which backends show our pictures on screens larger than they were
// drawn for: one rule for every backend, so a window looks the same size everywhere.
#pragma once

#include <algorithm>

namespace tk {

// A window: the largest whole factor at which its client area stays within two thirds of the
// desktop, at least 1. A factor asked for (requested > 0) is taken as far as the client area
// then fits the whole desktop.
inline int WindowScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight,
                          int requested = 0) {
  if (clientWidth <= 0 || clientHeight <= 0) return 1;
  if (requested > 0) {
    return std::max(
        1, std::min({requested, desktopWidth / clientWidth, desktopHeight / clientHeight}));
  }
  const int k = std::min(desktopWidth * 2 / 3 / clientWidth, desktopHeight * 2 / 3 / clientHeight);
  return std::max(1, k);
}

// A full-screen mode the display lacks, shown on the whole desktop: the largest whole factor
// that fits, at least 1; the picture is centred.
inline int FillScaleFor(int desktopWidth, int desktopHeight, int modeWidth, int modeHeight) {
  if (modeWidth <= 0 || modeHeight <= 0) return 1;
  return std::max(1, std::min(desktopWidth / modeWidth, desktopHeight / modeHeight));
}

// A pointer on the full-screen picture, shown at factor k from origin, as the picture's pixel;
// a pointer left of or above the picture rounds one further out, so it never lands inside.
inline int FromFullScreen(int p, int origin, int k) {
  const int d = p - origin;
  return d / k - (d < 0 ? 1 : 0);
}

// A pointer on a window shown at factor k as its client pixel, rounding down.
inline int FromWindow(int p, int k) { return p >= 0 ? p / k : (p - k + 1) / k; }

// A point of the desktop as a window scaled by k shows it: windows grow about the desktop's
// centre, so a centred window stays centred.
inline int AboutCentre(int p, int desktopSize, int k) {
  return desktopSize / 2 + k * (p - desktopSize / 2);
}

// A full-screen mode the display lacks, shown on the whole desktop: the factor and where the
// picture's top-left corner goes, centred.
struct FullScreenFit {
  int k = 1;
  int left = 0;
  int top = 0;
};
inline FullScreenFit FitFullScreen(int desktopWidth, int desktopHeight, int modeWidth,
                                   int modeHeight) {
  FullScreenFit f;
  f.k = FillScaleFor(desktopWidth, desktopHeight, modeWidth, modeHeight);
  f.left = std::max(0, (desktopWidth - modeWidth * f.k) / 2);
  f.top = std::max(0, (desktopHeight - modeHeight * f.k) / 2);
  return f;
}

// A mode that can be shown on the desktop: a size at most the desktop's.
inline bool FitsDesktop(int modeWidth, int modeHeight, int desktopWidth, int desktopHeight) {
  return modeWidth > 0 && modeHeight > 0 && modeWidth <= desktopWidth &&
         modeHeight <= desktopHeight;
}

}  // namespace tk
