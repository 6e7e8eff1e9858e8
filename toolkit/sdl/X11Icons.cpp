/*
 * Repeats a square picture at several whole-number scales and hands the lot to the X server as one
 * window property, after checking that the window really is an X11 one.
 */
#include "toolkit/sdl/X11Icons.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace tk {

bool SetX11WindowIcons(SDL_Window* window, const std::uint32_t* argb, int size,
                       const int* factors, int factorCount) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of info, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // _NET_WM_ICON: for each size its width, its height, then its pixels, each in a long.
  std::vector<unsigned long> data;
  for (int i = 0; i < factorCount; ++i) {
    const int k = factors[i];
    const int side = size * k;
    data.push_back(static_cast<unsigned long>(side));
    data.push_back(static_cast<unsigned long>(side));
    for (int y = 0; y < side; ++y) {
      // Integer division repeats pixels: with k = 2, x = 0 and 1 read column 0, x = 2 and 3 read
      // column 1.
      for (int x = 0; x < side; ++x) data.push_back(argb[(y / k) * size + x / k]);
    }
  }
  Display* display = info.info.x11.display;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(display);
  return true;
}

}  // namespace tk
