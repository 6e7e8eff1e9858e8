// The furthest level a player has walked into through a door, kept per user between runs.
#pragma once

#include <cstdint>

namespace vorpa {

// The level kept in the file at path, or 1 when the file is missing, cannot be read or holds
// anything but a level number from 2 to 255 on one line.
std::uint8_t ReadFurthestLevel(const char* path);

// Keeps level in the file at path, making its folders first. false when it cannot be written.
// Allocates nothing: it runs at a door, inside the tick.
bool WriteFurthestLevel(const char* path, std::uint8_t level);

}  // namespace vorpa
