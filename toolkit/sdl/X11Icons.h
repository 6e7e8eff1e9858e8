// The window's icon in several sizes on X11, where SDL sets only the one it is given. Kept apart
// because X11's headers define names (None, Bool, Status) that the toolkit uses.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace tk {

// argb: size x size pixels, alpha in the top byte. Sets the icon at each whole factor of
// factors (crisp, pixels repeated) as the window manager's icon list. False when the window is
// not an X11 one (SDL's own icon then stays).
bool SetX11WindowIcons(SDL_Window* window, const std::uint32_t* argb, int size,
                       const int* factors, int factorCount);

}  // namespace tk
