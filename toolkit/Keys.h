// Virtual-key codes, as the key events deliver them.
#pragma once

#include <cstdint>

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
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Add = 107;       // numeric keypad +
constexpr std::uint16_t Subtract = 109;  // numeric keypad -
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t F2 = 113;
constexpr std::uint16_t F3 = 114;
constexpr std::uint16_t F4 = 115;
constexpr std::uint16_t F8 = 119;
constexpr std::uint16_t F9 = 120;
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

}  // namespace tk
