// Libraries in the browser: a page has no files to load code from, so nothing is found here;
// the libraries linked into the program are the backend's own (WebBackend::ProvideLibrary).
#include "toolkit/Library.h"

namespace tk {

std::string PlatformLibraryName(std::string_view windowsName) { return std::string(windowsName); }
void* LoadPlatformLibrary(std::string_view) { return nullptr; }
void* LookUpFunction(void*, const char*) { return nullptr; }
std::string RunningProgramFolder() { return {}; }
std::string ProgramPath(std::size_t) { return {}; }

}  // namespace tk
