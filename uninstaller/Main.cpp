// The uninstaller program: the platform's message boxes, no window of its own, no arguments read.
#include "toolkit/Application.h"
#ifdef _WIN32
#include "toolkit/win32/Win32Backend.h"
using PlatformBackend = tk::Win32Backend;
#elif defined(VORPA_BACKEND_SDL)
#include "toolkit/sdl/SdlBackend.h"
using PlatformBackend = tk::SdlBackend;
#else
#include "toolkit/x11/X11Backend.h"
using PlatformBackend = tk::X11Backend;
#endif
#include "uninstaller/Uninstall.h"

int main() {
  try {
    PlatformBackend backend;
    tk::Application app(backend);
    uninstaller::Run(app, uninstaller::OwnProgramPath());
  } catch (...) {
    // Whatever happens, the exit code is 0.
  }
  return 0;
}
