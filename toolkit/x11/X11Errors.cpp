#include "toolkit/x11/X11Errors.h"

#include <X11/Xproto.h>

#include <cstdio>

namespace tk {
namespace {

int trapping = 0;
bool trapped = false;

int OnError(Display* display, XErrorEvent* error) {
  if (trapping > 0) {
    trapped = true;
    return 0;
  }
  // A window destroyed while requests for it were on their way (a box closed, full screen
  // switched), or a focus given to a window not yet on the screen.
  if (error->error_code == BadWindow || error->error_code == BadDrawable ||
      (error->error_code == BadMatch && error->request_code == X_SetInputFocus)) {
    return 0;
  }
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "vorpa: X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

}  // namespace

void InstallX11ErrorHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(OnError);
}

void BeginX11Trap() {
  if (trapping++ == 0) trapped = false;
}

bool EndX11Trap(Display* display) {
  XSync(display, False);
  const bool ok = !trapped;
  if (--trapping == 0) trapped = false;
  return ok;
}

}  // namespace tk
