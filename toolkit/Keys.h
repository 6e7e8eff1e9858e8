// Virtual-key codes, as the key events deliver them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tk::vk {

constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18;  // Alt
constexpr std::uint16_t Pause = 19;
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Prior = 33;  // Page Up
constexpr std::uint16_t Next = 34;   // Page Down
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t Numpad0 = 96;    // to Numpad9 = 105
constexpr std::uint16_t Add = 107;       // numeric keypad +
constexpr std::uint16_t Subtract = 109;  // numeric keypad -
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t F2 = 113;
constexpr std::uint16_t F3 = 114;
constexpr std::uint16_t F4 = 115;
constexpr std::uint16_t F5 = 116;
constexpr std::uint16_t F8 = 119;
constexpr std::uint16_t F9 = 120;
constexpr std::uint16_t F10 = 121;
constexpr std::uint16_t F12 = 123;
// Letters and digits are their upper-case ASCII codes ('X' = 88, 'Z' = 90).

}  // namespace tk::vk

namespace tk {

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // Mouse buttons held during a mouse event.
  bool left = false;
  bool right = false;
  bool middle = false;
  // A key-down that the keyboard's auto-repeat sent while the key stays held.
  bool repeat = false;
};

enum class MouseButton { Left, Right, Middle };

// The key a name stands for, as a person writes it in a file: a letter or digit, F1 to F12,
// Left, Right, Up, Down, Space, Enter, Tab, Backspace, Insert, Delete, Home, End, PageUp,
// PageDown, Pause, Keypad0 to Keypad9, KeypadPlus, KeypadMinus; any case. 0 for no such name.
std::uint16_t KeyOfName(std::string_view name);
// Whether two names are the same but for the case of their ASCII letters.
bool SameName(std::string_view a, std::string_view b);
// The name KeyOfName reads back as key; "" for a key without one.
std::string NameOfKey(std::uint16_t key);

}  // namespace tk
