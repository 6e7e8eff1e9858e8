// The uninstaller program: the platform's message boxes, no window of its own, no arguments read.
#include <string>

#include "toolkit/Application.h"
#include "toolkit/PlatformBackend.h"
#include "uninstaller/Uninstall.h"
#ifdef _WIN32
#include "uninstaller/AppsEntry.h"
#endif

int main() {
  try {
    tk::PlatformBackend backend;
    tk::Application app(backend);
    const std::string path = uninstaller::OwnProgramPath();
    uninstaller::Options options;
#ifdef _WIN32
    // The installer's entry in the list of apps goes with the files.
    options.afterDeleting = [&path] { uninstaller::RemoveAppsEntry(path); };
#endif
    uninstaller::Run(app, path, options);
  } catch (...) {
    // Whatever happens, the exit code is 0.
  }
  return 0;
}
