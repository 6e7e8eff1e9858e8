// The uninstaller program: the platform's message boxes, no window of its own, no arguments read.
#include "toolkit/Application.h"
#include "toolkit/PlatformBackend.h"
#include "uninstaller/Uninstall.h"

int main() {
  try {
    tk::PlatformBackend backend;
    tk::Application app(backend);
    uninstaller::Run(app, uninstaller::OwnProgramPath());
  } catch (...) {
    // Whatever happens, the exit code is 0.
  }
  return 0;
}
