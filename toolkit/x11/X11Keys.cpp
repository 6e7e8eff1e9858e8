/*
 * Turns the two symbols of an X key into one virtual-key code. VirtualKeyOf tries the keypad
 * first, then the ranges of letters, digits and function keys, and leaves the rest to NamedKey's
 * table. A 0 from KeypadKey means "not a keypad key" and lets the search go on; a 0 from NamedKey
 * is the final answer.
 */
#include "toolkit/x11/X11Keys.h"

#include "toolkit/Keys.h"

// After the toolkit's names: X's headers define None, Bool and Status.
#include <X11/keysym.h>

namespace tk {
namespace {

// The keypad by its digit symbols, whatever Num Lock says.
std::uint16_t KeypadKey(unsigned long s) {
  // Both runs are consecutive, so the distance carries over: XK_KP_7 gives 96 + 7 = 103.
  if (s >= XK_KP_0 && s <= XK_KP_9) return static_cast<std::uint16_t>(96 + (s - XK_KP_0));
  switch (s) {
    case XK_KP_Add: return vk::Add;
    case XK_KP_Subtract: return vk::Subtract;
    case XK_KP_Multiply: return 106;
    case XK_KP_Divide: return 111;
    case XK_KP_Decimal:
    case XK_KP_Separator: return 110;
    case XK_KP_Enter: return vk::Return;
    default: return 0;
  }
}

std::uint16_t NamedKey(unsigned long s) {
  switch (s) {
    case XK_BackSpace: return vk::Back;
    case XK_Tab:
    case XK_ISO_Left_Tab: return vk::Tab;
    case XK_Return: return vk::Return;
    case XK_Shift_L:
    case XK_Shift_R: return vk::Shift;
    case XK_Control_L:
    case XK_Control_R: return vk::Control;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift: return vk::Menu;
    case XK_Pause: return vk::Pause;
    case XK_Caps_Lock: return 20;
    case XK_Escape: return vk::Escape;
    case XK_space: return vk::Space;
    case XK_Prior: return 33;
    case XK_Next: return 34;
    case XK_End: return 35;
    case XK_Home: return 36;
    case XK_Left: return vk::Left;
    case XK_Up: return vk::Up;
    case XK_Right: return vk::Right;
    case XK_Down: return vk::Down;
    case XK_Insert: return 45;
    case XK_Delete: return 46;
    case XK_semicolon: return 186;
    case XK_equal: return 187;
    case XK_comma: return 188;
    case XK_minus: return 189;
    case XK_period: return 190;
    case XK_slash: return 191;
    case XK_grave: return 192;
    case XK_bracketleft: return 219;
    case XK_backslash: return 220;
    case XK_bracketright: return 221;
    case XK_apostrophe: return 222;
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyOf(unsigned long unshifted, unsigned long shifted) {
  const bool keypadDigit = (shifted >= XK_KP_0 && shifted <= XK_KP_9) || shifted == XK_KP_Decimal ||
                           shifted == XK_KP_Separator;
  // Must come before the unshifted symbol is looked at: the keypad's 7 has XK_KP_Home there, which
  // neither table lists, so the key would come out as 0.
  if (keypadDigit) return KeypadKey(shifted);
  if (const std::uint16_t k = KeypadKey(unshifted)) return k;
  const unsigned long s = unshifted;
  // Letters give the code of their capital whichever case the symbol has: XK_q and XK_Q both give
  // 81.
  if (s >= XK_a && s <= XK_z) return static_cast<std::uint16_t>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<std::uint16_t>(s);
  if (s >= XK_0 && s <= XK_9) return static_cast<std::uint16_t>(s);
  if (s >= XK_F1 && s <= XK_F12) return static_cast<std::uint16_t>(vk::F1 + (s - XK_F1));
  return NamedKey(s);
}

}  // namespace tk
