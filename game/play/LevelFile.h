// A whole level file as a player brings one (a copy, a download): can the game take it?
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorpa {

constexpr const char* kLevelFileName = "vorpa.dat";

// nullptr when the bytes are a level file the game can play; otherwise why not, as the player
// reads it.
const char* LevelFileFault(const std::uint8_t* data, std::size_t size);

}  // namespace vorpa
