// Asks the X server whether a key is down, apart from SDL's own idea of it.
#pragma once

#include <SDL.h>

namespace tk {

// 1 when the key is down, 0 when it is up, -1 when the window is not on X or the key has no
// name there.
int X11KeyDown(SDL_Window* window, SDL_Keycode key);

// SDL wakes its event wait with a message to the focused window over a second connection; when
// that window has just been destroyed (a box closed, full screen switched) the server answers
// BadWindow, and Xlib's default handler would end the program. Only that error is let pass.
void IgnoreWakeUpsToGoneWindows();

}  // namespace tk
