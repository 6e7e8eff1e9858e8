// Libraries on Windows: the game's names are the platform's own file names. Paths are UTF-8
// outside and wide toward the system, so the game's folder may be named in any script.
#include "toolkit/Library.h"

#include "toolkit/FileIo.h"
#include "toolkit/win32/WinApi.h"

namespace tk {
namespace {

// The program's full path in UTF-16 units, at most limit of them; "" on failure. cut: it was
// longer.
std::wstring ModulePath(std::size_t limit, bool& cut) {
  std::wstring path(limit + 1, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  cut = n > limit;
  if (n == 0) return {};
  path.resize(cut ? limit : n);
  return path;
}

}  // namespace

std::string RunningProgramFolder() {
  bool cut = false;
  const std::wstring path = ModulePath(32767, cut);
  if (path.empty() || cut) return {};
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return Utf8Path(path.data(), slash + 1);
}

std::string ProgramPath(std::size_t limit) {
  // A path that does not fit comes back cut to limit UTF-16 units.
  bool cut = false;
  const std::wstring path = ModulePath(limit, cut);
  return Utf8Path(path.data(), path.size());
}

std::string PlatformLibraryName(std::string_view windowsName) { return std::string(windowsName); }

void* LoadPlatformLibrary(std::string_view windowsName) {
  if (windowsName.empty()) return nullptr;
  const std::string file(windowsName);
  // A name with a folder in it is taken as it stands.
  if (file.find_first_of("\\/:") != std::string::npos) {
    return LoadLibraryW(WidePath(file.c_str()).c_str());
  }
  // The program's own folder first, by full path, so that no other folder's copy wins.
  const std::string folder = RunningProgramFolder();
  if (!folder.empty()) {
    if (HMODULE lib = LoadLibraryW(WidePath((folder + file).c_str()).c_str())) return lib;
  }
  return LoadLibraryW(WidePath(file.c_str()).c_str());
}

void* LookUpFunction(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace tk
