// Binding the music library by name at start-up.
#pragma once

#include "game/play/Music.h"

namespace tk {
class Application;
class Form;
}

namespace vorpa {

// Loads "tonrix.dll", looks its functions up and calls initTonrix, with the failure boxes;
// owner is the window the boxes belong to. playSound and setVolume are optional: without them,
// no sound effects or no volumes, and no box.
void BindMusic(TMusic& music, tk::Application& app, tk::Form* owner);

}  // namespace vorpa
