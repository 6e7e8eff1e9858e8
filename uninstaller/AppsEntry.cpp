#include "uninstaller/AppsEntry.h"

#include <string>

#include "toolkit/win32/WinApi.h"

namespace uninstaller {

bool RemoveAppsEntry(std::string_view programPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kAppsEntryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  char command[1024] = {};
  DWORD size = sizeof command - 1;
  DWORD type = 0;
  const bool read = RegQueryValueExA(key, "UninstallString", nullptr, &type,
                                     reinterpret_cast<BYTE*>(command), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(key);
  if (!read) return false;
  // The installer quotes the path; Windows' own paths compare without regard to case.
  std::string named(command);
  if (named.size() >= 2 && named.front() == '"' && named.back() == '"')
    named = named.substr(1, named.size() - 2);
  if (lstrcmpiA(named.c_str(), std::string(programPath).c_str()) != 0) return false;
  return RegDeleteKeyA(HKEY_CURRENT_USER, kAppsEntryKey) == ERROR_SUCCESS;
}

}  // namespace uninstaller
