// The names the editor shows for the tiles it draws: the tile codes' names as the level
// sources have them, in words ("RedGem" shows as "Red gem").
#pragma once

#include <string_view>

namespace vorpa {

// Tile 0..29 (Start has no number in the editor); fills buffer.
std::string_view EditorTileName(int code, char (&buffer)[32]);

}  // namespace vorpa
