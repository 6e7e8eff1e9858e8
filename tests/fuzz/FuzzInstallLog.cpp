// The uninstaller's reading of an install log: any bytes, no file deleted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "uninstaller/Uninstall.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const uninstaller::LogEntries entries =
      uninstaller::ParseLog({reinterpret_cast<const char*>(data), size});
  // Every path handed on fits the path buffer and holds no NUL.
  for (const std::string& p : entries.paths) {
    if (p.size() > uninstaller::kMaxEntryPath || p.find('\0') != std::string::npos) __builtin_trap();
  }
  return 0;
}
