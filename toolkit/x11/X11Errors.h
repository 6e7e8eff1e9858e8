// What becomes of the X server's error replies. Xlib's own handler ends the program on any of
// them; ours lets pass the ones a window that has just gone can cause, and lets a caller catch
// the errors of the requests it tries (shared memory on a server that cannot share it).
#pragma once

#include <X11/Xlib.h>

namespace tk {

// Installed once per process, before the first connection is used.
void InstallX11ErrorHandler();

// Errors of the requests between the two calls are caught; XSync's round trip in EndTrap makes
// sure they have arrived. True when none came.
void BeginX11Trap();
bool EndX11Trap(Display* display);

}  // namespace tk
