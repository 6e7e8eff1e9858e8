// The uninstaller program: SDL's message boxes, no window of its own, no arguments read.
#include "toolkit/Application.h"
#include "toolkit/sdl/SdlBackend.h"
#include "uninstaller/Uninstall.h"

int main() {
  try {
    tk::SdlBackend backend;
    tk::Application app(backend);
    uninstaller::Run(app, uninstaller::OwnProgramPath());
  } catch (...) {
    // Whatever happens, the exit code is 0.
  }
  return 0;
}
