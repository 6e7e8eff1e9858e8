// A box drawn with the X server's own font and black and white alone, for a screen the game
// cannot draw on (fewer than 15 bits of colour): every visual has those two pixels.
#pragma once

#include <string_view>

// Xlib's own display type; its header stays out of the toolkit's.
struct _XDisplay;

namespace tk {

// Shows text with an OK button until a key, a click or the window manager closes it.
void ShowX11Notice(_XDisplay* display, std::string_view caption, std::string_view text);

}  // namespace tk
