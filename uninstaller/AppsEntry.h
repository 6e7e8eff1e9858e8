// The game's entry in Windows' list of installed apps (Settings, "Apps"), which the installer
// writes for the current user; the uninstaller takes it away once the files are deleted.
#pragma once

#include <string_view>

namespace uninstaller {

// Under HKEY_CURRENT_USER, as tools/windows-dist/installer.nsi writes it.
inline constexpr char kAppsEntryKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Murel Vorpa";

// Removes the entry when its uninstall command is the program at programPath, so that the
// uninstaller of another install leaves that install's entry alone; true when it was removed.
bool RemoveAppsEntry(std::string_view programPath);

}  // namespace uninstaller
