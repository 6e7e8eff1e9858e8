// A whole level file as a player brings one (a copy, a download): can the game take it? And
// the level file's saving, for the editor and for the user's own copy of an installed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorpa {

constexpr const char* kLevelFileName = "vorpa.dat";

// nullptr when the bytes are a level file the game can play; otherwise why not, as the player
// reads it.
const char* LevelFileFault(const std::uint8_t* data, std::size_t size);

// Writes the 300 cells as level's record into the file at path, created when there is none.
// A failed write leaves the file as it was. 0 or the error number (EINVAL for level 0).
int WriteLevelRecord(const char* path, std::uint8_t level, const std::uint8_t* cells);

// The user's copy of a level file that cannot be written keeps the player's own levels: beside
// it, userCopy + ".saved" lists the levels saved into it. After the installed file has changed
// (a package upgrade), the copy is made again: the installed levels with the player's over
// them. A copy written before that list existed counts every level that differs from the
// installed file as the player's. Serialised with every save into the copy. 0 or the error.
int RefreshUserLevelCopy(const std::string& installed, const std::string& userCopy);

}  // namespace vorpa
