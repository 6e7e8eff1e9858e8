// The game window as the program builds it: its pictures, the level editor, the music
// library, the data files and the display-mode switch plugged into play's window.
#pragma once

#include "game/play/WindowParts.h"

namespace vorpa {

// Everything the game window is given in a run of the program, for its first command-line
// argument (nullptr when there is none), the window behind it and the level file of --levels.
TStartup GameStartup(const char* firstArgument = nullptr, tk::Form* background = nullptr,
                     const char* levelFile = nullptr);

}  // namespace vorpa
