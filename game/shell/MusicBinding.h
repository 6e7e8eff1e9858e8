// Binding the music library by name at start-up.
#pragma once

#include "game/play/Music.h"

namespace tk {
class Application;
class Form;
}

namespace vorpa {

// Loads "tonrix.dll", looks the three functions up and calls initTonrix, with the failure
// boxes; owner is the window the boxes belong to.
void BindMusic(TMusic& music, tk::Application& app, tk::Form* owner);

}  // namespace vorpa
