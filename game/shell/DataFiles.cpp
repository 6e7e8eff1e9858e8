#include "game/shell/DataFiles.h"

#include <cstdlib>

#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A regular file (through symlinks) that opens for reading, or for writing. Non-blocking, so a
// FIFO put in the way cannot hang the start.
bool Opens(const std::string& path, int access) {
  const int fd = tk::OpenRegularFile(path.c_str(), access | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += kSeparator;
  return folder;
}

std::string WorkingDirectoryName() {
  const std::string cwd = tk::CurrentFolder();
  return cwd.empty() ? std::string("the working directory") : WithSeparator(cwd);
}

#ifdef VORPA_DATA_FROM_PROGRAM
// A POSIX path without its "." and empty parts, each ".." taking the part before it away (one
// after the root is dropped), by the names alone: "/usr/games/../share/x" is "/usr/share/x".
std::string LexicallyNormal(const std::string& path) {
  std::vector<std::string> parts;
  const bool absolute = !path.empty() && path[0] == '/';
  for (std::size_t at = 0; at < path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}
#endif

// The game's folder under the XDG base folder variable names, or under home when it is unset;
// "" when neither is known. XDG asks to ignore a relative base folder.
std::string XdgFolder(const char* variable, const std::string& home, const char* underHome) {
  const std::string base = tk::EnvironmentText(variable);
  if (!base.empty() && base[0] == '/') return WithSeparator(base + "/vorpa");
  if (!home.empty()) return WithSeparator(home + underHome);
  return {};
}

}  // namespace

DataFolders StandardDataFolders(const std::string& programFolder) {
  DataFolders folders;
  folders.programFolder = WithSeparator(programFolder);
#ifdef VORPA_DATA_FROM_PROGRAM
  if (!programFolder.empty()) {
    folders.installedFolder =
        WithSeparator(LexicallyNormal(folders.programFolder + VORPA_DATA_FROM_PROGRAM));
  }
#endif
  const std::string home = tk::EnvironmentText("HOME");
  folders.userFolder = XdgFolder("XDG_DATA_HOME", home, "/.local/share/vorpa");
#ifdef _WIN32
  if (folders.userFolder.empty()) {
    if (const std::string local = tk::EnvironmentText("LOCALAPPDATA"); !local.empty()) {
      folders.userFolder = WithSeparator(local + "\\vorpa");
    }
  }
  // Where Windows keeps a program's settings that roam with the user.
  if (const char* roaming = std::getenv("APPDATA"); roaming && roaming[0] != '\0') {
    folders.progressFolder = WithSeparator(std::string(roaming) + "\\Murel Vorpa");
  }
  folders.settingsFolder = folders.progressFolder;
#else
  folders.progressFolder = folders.userFolder;
  folders.settingsFolder = XdgFolder("XDG_CONFIG_HOME", home, "/.config/vorpa");
#endif
  return folders;
}

std::string ReplayFolderOf(const DataFolders& folders) {
  // Beside the progress file, with the same separator.
  const std::string& beside = folders.progressFolder;
  return beside.empty() ? "" : beside + kReplayFolderName + beside.back();
}

DataFiles FindDataFiles(const DataFolders& folders) {
  DataFiles files;
  // "" names the working directory: names relative to it stay as a portable folder has them.
  const std::string candidates[] = {"", folders.programFolder, folders.installedFolder};
  bool modulesFound = false;
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    const std::string& folder = candidates[i];
    if (i > 0 && folder.empty()) continue;
    // The game started in its own folder looks there once.
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) {
      seen = tk::SameFile(candidates[j].empty() ? "." : candidates[j].c_str(), folder.c_str());
    }
    if (seen) continue;
    files.searched.push_back(i == 0 ? WorkingDirectoryName() : folder);
    if (!files.levelFound && Opens(folder + kLevelFileName, O_RDONLY)) {
      files.levelFound = true;
      files.levelFile = folder + kLevelFileName;
    }
    if (!modulesFound && Opens(folder + kTitleModule, O_RDONLY)) {
      modulesFound = true;
      files.moduleFolder = folder;
    }
  }
  if (!folders.progressFolder.empty())
    files.progressFile = folders.progressFolder + kProgressFileName;
  files.replayFolder = ReplayFolderOf(folders);
  if (!folders.settingsFolder.empty())
    files.settingsFile = folders.settingsFolder + kSettingsFileName;
  if (!folders.userFolder.empty()) {
    files.userLevelFile = folders.userFolder + kLevelFileName;
    // The copy the editor made of a file it could not write stands in for that file, brought
    // up to date with it first (a failure leaves the copy as it was, still the player's).
    if ((!files.levelFound || !tk::WritableInPlace(files.levelFile.c_str())) &&
        Opens(files.userLevelFile, O_RDONLY)) {
      if (files.levelFound) {
        files.installedLevelFile = files.levelFile;
        RefreshUserLevelCopy(files.installedLevelFile, files.userLevelFile);
      }
      files.levelFound = true;
      files.levelFile = files.userLevelFile;
    } else if (!files.levelFound) {
      files.searched.push_back(folders.userFolder);
    }
  }
  return files;
}

DataFiles WithLevelFile(DataFiles found, const std::string& levelFile) {
  found.levelFile = levelFile;
  found.levelFound = Opens(levelFile, O_RDONLY);
  found.userLevelFile.clear();
  return found;
}

std::string UnreadableLevelFileText(const std::string& levelFile) {
  return "Cannot read the level file " + levelFile + ".\nThe game starts with an empty level.";
}

std::string MissingLevelFileText(const DataFiles& files) {
  std::string text = "Cannot find vorpa.dat, the file of the levels. Looked in:\n";
  for (const std::string& folder : files.searched) text += "    " + folder + "\n";
  text += "The game starts with an empty level.";
  return text;
}

}  // namespace vorpa
