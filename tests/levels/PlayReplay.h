// Plays a committed replay inside the test, as vorpa-sim would, and lets the test look at the
// game around every tick that runs the level.
#pragma once

#include <functional>
#include <string>

#include "game/play/MainUnit.h"

namespace vorpa {

// The script as the two-player replay tests play it: F2 instead of F1, player 2 standing by.
std::string WithTwoPlayers(const std::string& script);

// Plays the script with the game's own program. aroundTick gets the game and the tick to run;
// it must run it once. Returns false when a line of the script could not be carried out.
bool PlayReplay(const std::string& script, const std::string& name,
                const std::function<void(TForm1&, const std::function<void()>&)>& aroundTick);

}  // namespace vorpa
