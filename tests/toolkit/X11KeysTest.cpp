// X's key symbols as virtual-key codes: the keys the game and the toolkit read, the keypad by
// its digits whatever Num Lock says, and keys the game cannot see.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "toolkit/Keys.h"
#include "toolkit/x11/X11Keys.h"

namespace tk {
namespace {

// Checks VirtualKeyOf against a table: each row gives the two symbols of one key and the code
// expected for that pair, and a single loop compares them. No display is opened, as only the
// keysym constants are needed.
constexpr unsigned long NoSymbol = 0;  // as X.h has it, whose None gtest cannot stand

TEST(X11Keys, SymbolsBecomeThePlatformsVirtualKeys) {
  const struct {
    const char* what;
    // Both symbols matter: keypad 7 with Num Lock off has XK_KP_Home unshifted, so its digit can
    // come only from XK_KP_7 beside it, giving 96 + 7 = 103. A key with one symbol has NoSymbol as
    // its second.
    unsigned long unshifted, shifted;
    // Letters and digits expect their upper-case ASCII code, so XK_a gives 65; 0 means that no
    // virtual key matches.
    std::uint16_t key;
  } cases[] = {
      {"a letter, by its unshifted symbol", XK_a, XK_A, 'A'},
      {"the last letter", XK_z, XK_Z, 'Z'},
      {"a layout whose first symbol is upper case", XK_Q, XK_Q, 'Q'},
      {"a digit, whatever its shifted symbol", XK_5, XK_percent, '5'},
      {"F1", XK_F1, NoSymbol, vk::F1},
      {"F8", XK_F8, NoSymbol, vk::F8},
      {"F12", XK_F12, NoSymbol, 123},
      {"Escape", XK_Escape, NoSymbol, vk::Escape},
      {"Return", XK_Return, NoSymbol, vk::Return},
      {"Shift+Tab", XK_Tab, XK_ISO_Left_Tab, vk::Tab},
      {"space", XK_space, NoSymbol, vk::Space},
      {"left arrow", XK_Left, NoSymbol, vk::Left},
      {"down arrow", XK_Down, NoSymbol, vk::Down},
      {"right Shift", XK_Shift_R, NoSymbol, vk::Shift},
      {"right Ctrl", XK_Control_R, NoSymbol, vk::Control},
      {"left Alt", XK_Alt_L, XK_Meta_L, vk::Menu},
      {"AltGr", XK_ISO_Level3_Shift, NoSymbol, vk::Menu},
      {"Pause", XK_Pause, XK_Break, vk::Pause},
      {"Page Down", XK_Next, NoSymbol, 34},
      {"Delete", XK_Delete, NoSymbol, 46},
      {"the main minus", XK_minus, XK_underscore, 189},
      {"the main plus key", XK_equal, XK_plus, 187},
      {"keypad +", XK_KP_Add, XK_KP_Add, vk::Add},
      {"keypad -", XK_KP_Subtract, XK_KP_Subtract, vk::Subtract},
      {"keypad 7, Num Lock off", XK_KP_Home, XK_KP_7, 103},
      {"keypad 0, Num Lock off", XK_KP_Insert, XK_KP_0, 96},
      {"keypad decimal, Num Lock off", XK_KP_Delete, XK_KP_Decimal, 110},
      {"keypad Enter", XK_KP_Enter, XK_KP_Enter, vk::Return},
      {"keypad /", XK_KP_Divide, XK_KP_Divide, 111},
      {"a key the game cannot see", XK_Print, XK_Sys_Req, 0},
      {"no symbol at all", NoSymbol, NoSymbol, 0},
  };
  for (const auto& c : cases) {
    // EXPECT, not ASSERT, so one wrong row does not hide those after it; the rows share this line,
    // so only the label tells which failed.
    EXPECT_EQ(VirtualKeyOf(c.unshifted, c.shifted), c.key) << c.what;
  }
}

}  // namespace
}  // namespace tk
