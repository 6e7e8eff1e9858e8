#include "game/shell/DataFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;

// A regular file (through symlinks) that opens for reading, or for writing. Non-blocking, so a
// FIFO put in the way cannot hang the start.
bool Opens(const std::string& path, int access) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(path), ec)) return false;
  int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
    folder += static_cast<char>(fs::path::preferred_separator);
  }
  return folder;
}

std::string WorkingDirectoryName() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string("the working directory") : WithSeparator(cwd.string());
}

}  // namespace

DataFolders StandardDataFolders(const std::string& programFolder) {
  DataFolders folders;
  folders.programFolder = WithSeparator(programFolder);
#ifdef VORPA_DATA_FROM_PROGRAM
  if (!programFolder.empty()) {
    fs::path installed = fs::path(folders.programFolder) / VORPA_DATA_FROM_PROGRAM;
    folders.installedFolder = WithSeparator(installed.lexically_normal().string());
  }
#endif
  // XDG asks to ignore a relative XDG_DATA_HOME.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && dataHome[0] == '/') {
    folders.userFolder = WithSeparator(std::string(dataHome) + "/vorpa");
  } else if (home && home[0] != '\0') {
    folders.userFolder = WithSeparator(std::string(home) + "/.local/share/vorpa");
#ifdef _WIN32
  } else if (const char* local = std::getenv("LOCALAPPDATA"); local && local[0] != '\0') {
    folders.userFolder = WithSeparator(std::string(local) + "\\vorpa");
#endif
  }
  return folders;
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
      std::error_code ec;
      seen = fs::equivalent(candidates[j].empty() ? "." : candidates[j], folder, ec);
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
  if (!folders.userFolder.empty()) {
    files.userLevelFile = folders.userFolder + kLevelFileName;
    // The copy the editor made of a file it could not write stands in for that file.
    if ((!files.levelFound || !tk::WritableInPlace(files.levelFile.c_str())) &&
        Opens(files.userLevelFile, O_RDONLY)) {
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
