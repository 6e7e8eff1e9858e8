#include "uninstaller/AppsEntry.h"

#include <string>

#include "toolkit/FileIo.h"
#include "toolkit/win32/WinApi.h"

namespace uninstaller {

bool RemoveAppsEntry(std::string_view programPath) {
  // Wide calls throughout: the install folder may be named outside the code page.
  const std::wstring keyName = tk::WidePath(kAppsEntryKey);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  wchar_t command[1024] = {};
  DWORD size = sizeof command - sizeof command[0];
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, L"UninstallString", nullptr, &type,
                                     reinterpret_cast<BYTE*>(command), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(key);
  if (!read) return false;
  // The installer quotes the path; Windows' own paths compare without regard to case.
  std::wstring named(command);
  if (named.size() >= 2 && named.front() == L'"' && named.back() == L'"')
    named = named.substr(1, named.size() - 2);
  if (lstrcmpiW(named.c_str(), tk::WidePath(std::string(programPath).c_str()).c_str()) != 0)
    return false;
  return RegDeleteKeyW(HKEY_CURRENT_USER, keyName.c_str()) == ERROR_SUCCESS;
}

}  // namespace uninstaller
