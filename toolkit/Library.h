// Loading a library by the name the game gives it ("tonrix.dll") and looking up its functions,
// and the running program's own path. One interface; toolkit/posix and toolkit/win32 each
// implement it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tk {

// "name.dll" -> "libname.so" (a name without ".dll" gets "lib" and ".so" as well; one that
// already ends in ".so" is kept).
std::string PlatformLibraryName(std::string_view windowsName);
// Looked for in the running program's own folder first, then along the platform's search
// path. nullptr when it cannot be loaded.
void* LoadPlatformLibrary(std::string_view windowsName);
void* LookUpFunction(void* library, const char* name);
// The running program's folder with a trailing "/"; empty when /proc cannot tell.
std::string RunningProgramFolder();

// The running program's full path in UTF-8, cut to at most `limit` of the platform's units
// (bytes; UTF-16 units on Windows), so a longer one shows as longer than limit - 1; empty when
// the platform cannot tell.
std::string ProgramPath(std::size_t limit);

}  // namespace tk
