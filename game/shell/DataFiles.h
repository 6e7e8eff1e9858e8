// Where the game finds its own files: the level file and the music modules.
#pragma once

#include <string>
#include <vector>

#include "game/play/LevelFile.h"

namespace vorpa {

constexpr const char* kTitleModule = "title.mod";
constexpr const char* kProgressFileName = "furthest-level";
constexpr const char* kSettingsFileName = "settings.ini";
constexpr const char* kReplayFolderName = "replays";

// The folders looked in besides the working directory, each "" or ending in its separator.
struct DataFolders {
  std::string programFolder;    // the program's own; "" when the platform cannot tell
  std::string installedFolder;  // the installed data folder; "" for none
  std::string userFolder;       // the user's copy of a read-only level file lives here
  std::string progressFolder;   // the furthest level reached is kept here; "" for nowhere
  std::string settingsFolder;   // the player's settings are kept here; "" for nowhere
};

// This program's folders: programFolder as the platform tells it, the installed data folder
// relative to it (an install moved as a whole keeps working; none when the program's folder is
// unknown) and the user's data folder.
DataFolders StandardDataFolders(const std::string& programFolder);

struct DataFiles {
  bool levelFound = false;
  // Read from, and saved into while it can be written; "vorpa.dat" when none was found.
  std::string levelFile = kLevelFileName;
  // Where a save goes when levelFile cannot be written; "" when there is no user folder.
  std::string userLevelFile;
  // Where the furthest level reached is kept; "" when there is no such folder.
  std::string progressFile;
  // Where the player's settings are kept; "" when there is no such folder.
  std::string settingsFile;
  // Where the games are recorded (last.vrep, best.vrep), ending in its separator; "" for none.
  std::string replayFolder;
  // The level file found in the folders when the user's copy stands in for it; "" otherwise.
  std::string installedLevelFile;
  // Put before a module's name; "" for the working directory, also when none was found.
  std::string moduleFolder;
  // The folders looked in, in order, as the user reads them.
  std::vector<std::string> searched;
};

// Where the games are recorded: "replays" in the progress folder; "" when there is none.
std::string ReplayFolderOf(const DataFolders& folders);

// The working directory first, then the program's folder, then the installed folder; the
// first holding a level file (or the title module, for the modules) wins. A level file that
// cannot be written gives way to the user's copy of it, when there is one.
DataFiles FindDataFiles(const DataFolders& folders);

// The files found, with the level file named on the command line in place of the one found:
// read and saved in place, never copied to the user's folder.
DataFiles WithLevelFile(DataFiles found, const std::string& levelFile);

// The message shown once at start-up when the level file named cannot be read.
std::string UnreadableLevelFileText(const std::string& levelFile);

// The message shown once at start-up when no folder holds a level file.
std::string MissingLevelFileText(const DataFiles& files);

}  // namespace vorpa
