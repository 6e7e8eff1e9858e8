// What one Linux input device is to the game: from the controls it reports, whether it is a
// joystick at all and which of its controls count; from its events, the stick's state. No
// system calls, so tables of cases can drive it; EvdevJoysticks does the device I/O.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/Backend.h"

namespace tk {

// One bit per key or button code (0 .. 0x2ff) and per absolute axis (0 .. 0x3f), laid out as
// the kernel's EVIOCGBIT and EVIOCGKEY fill them.
using EvdevKeyBits = std::array<std::uint8_t, 0x300 / 8>;
using EvdevAxisBits = std::array<std::uint8_t, 0x40 / 8>;

// What a device reports of itself when it is opened.
struct EvdevCaps {
  EvdevKeyBits keys{};
  EvdevAxisBits axes{};
  std::int32_t xMin = 0, xMax = 0;  // ABS_X's range
};

// Where its controls are at one moment (after opening, or after events were lost).
struct EvdevNow {
  EvdevKeyBits pressed{};
  std::int32_t x = 0;
  std::int32_t hatX = 0;
};

class EvdevPad {
 public:
  // Pad: a game controller, read by its named controls. Stick: a plain joystick, read by its
  // X axis and its first two buttons.
  enum class Kind : std::uint8_t { None, Pad, Stick };

  // Forgets the device before; Kind::None when the game cannot use this one.
  Kind Open(const EvdevCaps& caps);
  Kind GetKind() const { return kind_; }

  // One input_event's type, code and value.
  void Event(std::uint16_t type, std::uint16_t code, std::int32_t value);
  // True after the kernel dropped events: the state must be read afresh and given to Sync.
  bool NeedsSync() const { return needsSync_; }
  void Sync(const EvdevNow& now);

  // The game's view: X on 0..65535, button 1 = 1, button 2 = 2, and a pad's Start.
  JoyState State() const;

 private:
  void Key(std::uint16_t code, bool down);

  Kind kind_ = Kind::None;
  bool hasX_ = false, hasHat_ = false;
  std::int32_t xMin_ = 0, xMax_ = 0;
  std::uint16_t button1_ = 0, button2_ = 0;  // 0: the device has no such button
  std::int32_t x_ = 0, hat_ = 0;
  bool hasStart_ = false;  // only a pad's: a joystick's buttons are numbered
  bool down1_ = false, down2_ = false, dpadLeft_ = false, dpadRight_ = false, start_ = false;
  bool dropping_ = false, needsSync_ = false;
};

}  // namespace tk
