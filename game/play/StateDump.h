// The game's state as one JSON line, and setting single values of it by name.
#pragma once

#include <string>
#include <string_view>

#include "game/play/MainUnit.h"
#include "toolkit/Backend.h"
#include "toolkit/Form.h"

namespace vorpa {

// background: the window behind the game (nullptr for none); cursorCount: the cursor's show
// counter as the platform keeps it.
std::string DumpState(TForm1& form, const tk::Form* background, tk::Backend& platform,
                      int cursorCount, bool full);

// name: a scalar of the dump ("Lives"), a player's entry ("PlayerX[2]"), an enemy's field
// ("Enemies[3].Dir") or a cell ("Grid[41]"); value: a decimal integer, or true/false.
// false with a reason when the name is unknown or the value does not fit.
bool SetState(TForm1& form, std::string_view name, std::string_view value, std::string& error);

}  // namespace vorpa
