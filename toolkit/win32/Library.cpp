// Libraries on Windows: the game's names are the platform's own file names.
#include "toolkit/Library.h"

#include "toolkit/win32/WinApi.h"

namespace tk {

std::string RunningProgramFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::string_view p(path, n);
  const std::size_t slash = p.find_last_of("\\/");
  if (slash == std::string_view::npos) return {};
  return std::string(p.substr(0, slash + 1));
}

std::string ProgramPath(std::size_t limit) {
  // A path that does not fit comes back cut to the buffer, its last byte a NUL.
  std::string path(limit + 1, '\0');
  DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0) return {};
  if (n > limit) n = static_cast<DWORD>(limit);
  path.resize(n);
  return path;
}

std::string PlatformLibraryName(std::string_view windowsName) { return std::string(windowsName); }

void* LoadPlatformLibrary(std::string_view windowsName) {
  if (windowsName.empty()) return nullptr;
  const std::string file(windowsName);
  // A name with a folder in it is taken as it stands.
  if (file.find_first_of("\\/:") != std::string::npos) return LoadLibraryA(file.c_str());
  // The program's own folder first, by full path, so that no other folder's copy wins.
  const std::string folder = RunningProgramFolder();
  if (!folder.empty()) {
    if (HMODULE lib = LoadLibraryA((folder + file).c_str())) return lib;
  }
  return LoadLibraryA(file.c_str());
}

void* LookUpFunction(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace tk
