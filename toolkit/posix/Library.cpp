/*
 * Finds and opens shared libraries asked for by their Windows names, using dlopen and dlsym. A
 * bare name becomes a lib*.so file name, tried first beside the running program and then through
 * the loader's own search. Failure comes back as a null pointer or an empty string.
 */
#include "toolkit/Library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>

namespace tk {
namespace {

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Only s is lowered here, so tail must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string RunningProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from its result.
  std::string_view p(path, static_cast<std::size_t>(n));
  std::size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(p.substr(0, slash + 1));
}

std::string ProgramPath(std::size_t limit) {
  std::string path(limit, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), limit);
  if (n <= 0) return {};
  // A path longer than limit arrives cut off, with nothing to tell the caller.
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string PlatformLibraryName(std::string_view windowsName) {
  std::string_view base = windowsName;
  if (EndsWithNoCase(base, ".so")) return std::string(base);
  // Sound.DLL loses its last four characters here and ends up as libsound.so.
  if (EndsWithNoCase(base, ".dll")) base.remove_suffix(4);
  std::string name = "lib";
  // Windows names are case-blind; our files are written in lower case.
  for (char c : base) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  name += ".so";
  return name;
}

void* LoadPlatformLibrary(std::string_view windowsName) {
  // A name with a folder in it is taken as it stands.
  if (windowsName.empty() || windowsName.find('/') != std::string_view::npos) {
    return windowsName.empty() ? nullptr
                               : dlopen(std::string(windowsName).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  const std::string file = PlatformLibraryName(windowsName);
  const std::string folder = RunningProgramFolder();
  if (!folder.empty()) {
    // A copy beside the program wins over one the loader would find elsewhere.
    if (void* lib = dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL)) return lib;
  }
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LookUpFunction(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

}  // namespace tk
