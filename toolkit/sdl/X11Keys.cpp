// Kept apart: Xlib's macros (None, Bool, Status ...) would clash with the toolkit's names.
#include "toolkit/sdl/X11Keys.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

namespace tk {
namespace {

KeySym KeySymOf(SDL_Keycode key) {
  // Both ranges run without gaps, so the offset carries over: F5 is 4 past F1 on either side.
  if (key >= SDLK_F1 && key <= SDLK_F12) return XK_F1 + static_cast<KeySym>(key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return XK_Escape;
    case SDLK_RETURN: return XK_Return;
    case SDLK_TAB: return XK_Tab;
    case SDLK_BACKSPACE: return XK_BackSpace;
    case SDLK_DELETE: return XK_Delete;
    case SDLK_LEFT: return XK_Left;
    case SDLK_RIGHT: return XK_Right;
    case SDLK_UP: return XK_Up;
    case SDLK_DOWN: return XK_Down;
    case SDLK_PAUSE: return XK_Pause;
    case SDLK_KP_PLUS: return XK_KP_Add;
    case SDLK_KP_MINUS: return XK_KP_Subtract;
    case SDLK_LSHIFT: return XK_Shift_L;
    case SDLK_RSHIFT: return XK_Shift_R;
    case SDLK_LCTRL: return XK_Control_L;
    case SDLK_RCTRL: return XK_Control_R;
    case SDLK_LALT: return XK_Alt_L;
    default: break;
  }
  // Printable keys: SDL's code is the Latin-1 character, which is X's keysym too.
  if (key >= 0x20 && key < 0x7f) return static_cast<KeySym>(key);
  return NoSymbol;
}

}  // namespace

// Reads the server's own key state, so the answer does not depend on which events SDL has handled.
// It works through SDL's display connection: key to keysym, keysym to the keycode of the current
// keyboard map, keycode to a bit.
int X11KeyDown(SDL_Window* window, SDL_Keycode key) {
  if (!window) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  const KeySym sym = KeySymOf(key);
  if (sym == NoSymbol) return -1;
  Display* display = info.info.x11.display;
  const KeyCode code = XKeysymToKeycode(display, sym);
  // Keycode 0 means that no key of the current keyboard map carries this symbol.
  if (code == 0) return -1;
  char keys[32];
  XQueryKeymap(display, keys);
  // The map holds one bit per keycode: code 38 is byte 4, bit 6. The mask drops the higher bits,
  // and any sign bits the shift brought in.
  return (keys[code / 8] >> (code % 8)) & 1;
}

namespace {
XErrorHandler previousHandler = nullptr;

// Other errors go on to the handler that was installed before, so their treatment does not change.
int PassWakeUpsToGoneWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}
}  // namespace

void IgnoreWakeUpsToGoneWindows() {
  // A second installation would record our own handler as the previous one, and passing an error
  // on would then recurse without end.
  if (previousHandler) return;
  previousHandler = XSetErrorHandler(PassWakeUpsToGoneWindows);
}

}  // namespace tk
