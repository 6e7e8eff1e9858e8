// The whole factors by which backends show our pictures on screens larger than they were
// drawn for: one rule for every backend, so a window looks the same size everywhere.
#pragma once

#include <algorithm>
#include <utility>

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

// A pointer on the full-screen picture, shown at factor k from origin, as the picture's pixel;
// a pointer left of or above the picture rounds one further out, so it never lands inside.
inline int FromFullScreen(int p, int origin, int k) {
  const int d = p - origin;
  return d / k - (d < 0 ? 1 : 0);
}

// A pointer on a window shown at factor k as its client pixel, rounding down.
inline int FromWindow(int p, int k) { return p >= 0 ? p / k : (p - k + 1) / k; }

// The window under a pixel of the full-screen picture: the visible one whose client area holds
// it, topmost windows above the others, and among equals the one shown last; 0 for none.
// windows maps ids to records with state and order; clientOrigin(w) gives {left, top}.
template <class Windows, class ClientOrigin>
typename Windows::key_type WindowAt(const Windows& windows, int x, int y,
                                    ClientOrigin clientOrigin) {
  typename Windows::key_type bestId{};
  const typename Windows::mapped_type* best = nullptr;
  for (const auto& [id, w] : windows) {
    if (!w.state.visible) continue;
    const auto [l, t] = clientOrigin(w);
    if (x < l || y < t || x >= l + w.state.clientWidth || y >= t + w.state.clientHeight) continue;
    if (!best || (w.state.topmost && !best->state.topmost) ||
        (w.state.topmost == best->state.topmost && w.order > best->order)) {
      best = &w;
      bestId = id;
    }
  }
  return bestId;
}

// A pointer on the full-screen picture, shown at factor k from (left, top), as the window under
// it and that window's client pixel; false when it is over none.
template <class Windows, class ClientOrigin>
bool FullScreenPointer(const Windows& windows, int px, int py, int left, int top, int k,
                       ClientOrigin clientOrigin, typename Windows::key_type& id, int& x, int& y) {
  if (k <= 0) return false;
  const int sx = FromFullScreen(px, left, k), sy = FromFullScreen(py, top, k);
  id = WindowAt(windows, sx, sy, clientOrigin);
  if (id == typename Windows::key_type{}) return false;
  const auto [l, t] = clientOrigin(windows.at(id));
  x = sx - l;
  y = sy - t;
  return true;
}

}  // namespace tk
