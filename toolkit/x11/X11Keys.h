// X's key symbols as the platform's virtual-key codes. No X header here: a symbol is its number.
#pragma once

#include <cstdint>

namespace tk {

// unshifted: the key's first symbol; shifted: its second (the keypad's digits live there
// while Num Lock is off). 0 for keys the game cannot see.
std::uint16_t VirtualKeyOf(unsigned long unshifted, unsigned long shifted);

}  // namespace tk
