#include "toolkit/linux/EvdevPad.h"

#include <linux/input.h>

#include "toolkit/JoystickPoll.h"

namespace tk {
namespace {

static_assert(sizeof(EvdevKeyBits) * 8 == KEY_MAX + 1);
static_assert(sizeof(EvdevAxisBits) * 8 == ABS_MAX + 1);

template <std::size_t N>
bool Has(const std::array<std::uint8_t, N>& bits, unsigned code) {
  return code < N * 8 && (bits[code / 8] >> (code % 8) & 1) != 0;
}

// Where an axis at rest, or one the device does not have, puts the game's X: the middle.
constexpr std::uint32_t kMiddle = 32768;

}  // namespace

EvdevPad::Kind EvdevPad::Open(const EvdevCaps& caps) {
  *this = EvdevPad{};
  // A range that is no range (some drivers report 0..0 for an unused axis) is no axis.
  hasX_ = Has(caps.axes, ABS_X) && caps.xMax > caps.xMin;
  hasHat_ = Has(caps.axes, ABS_HAT0X);
  if (!hasX_ && !hasHat_) return kind_;
  if (Has(caps.keys, BTN_SOUTH)) {
    kind_ = Kind::Pad;
    button1_ = BTN_SOUTH;
    button2_ = Has(caps.keys, BTN_EAST) ? BTN_EAST : 0;
    hasStart_ = Has(caps.keys, BTN_START);
  } else {
    bool joystickButton = false;
    for (unsigned code = BTN_JOYSTICK; code < BTN_GAMEPAD; ++code)
      joystickButton = joystickButton || Has(caps.keys, code);
    // Touchpads, tablets and accelerometers have an X axis too, but none of these buttons.
    if (!joystickButton) return kind_;
    kind_ = Kind::Stick;
    // A joystick's buttons are numbered from BTN_JOYSTICK up, then the miscellaneous ones
    // below it, as the kernel's own joystick interface numbers them.
    auto take = [&](unsigned code) {
      if (!Has(caps.keys, code)) return;
      if (button1_ == 0)
        button1_ = static_cast<std::uint16_t>(code);
      else if (button2_ == 0)
        button2_ = static_cast<std::uint16_t>(code);
    };
    for (unsigned code = BTN_JOYSTICK; code <= KEY_MAX; ++code) take(code);
    for (unsigned code = BTN_MISC; code < BTN_JOYSTICK; ++code) take(code);
  }
  xMin_ = caps.xMin;
  xMax_ = caps.xMax;
  x_ = xMin_ + (xMax_ - xMin_) / 2;
  return kind_;
}

void EvdevPad::Key(std::uint16_t code, bool down) {
  if (code == button1_) down1_ = down;
  if (code == button2_) down2_ = down;
  if (kind_ != Kind::Pad) return;
  if (code == BTN_DPAD_LEFT) dpadLeft_ = down;
  if (code == BTN_DPAD_RIGHT) dpadRight_ = down;
  if (code == BTN_START && hasStart_) start_ = down;
}

void EvdevPad::Event(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  if (kind_ == Kind::None) return;
  if (type == EV_SYN) {
    // What came between a drop and the next report is a part of a lost picture.
    if (code == SYN_DROPPED) {
      dropping_ = true;
    } else if (code == SYN_REPORT && dropping_) {
      dropping_ = false;
      needsSync_ = true;
    }
    return;
  }
  if (dropping_) return;
  if (type == EV_KEY && code != 0) {
    Key(code, value != 0);  // 2 is the key's auto-repeat: still held
  } else if (type == EV_ABS) {
    if (code == ABS_X) x_ = value;
    if (code == ABS_HAT0X) hat_ = value;
  }
}

void EvdevPad::Sync(const EvdevNow& now) {
  needsSync_ = dropping_ = false;
  if (kind_ == Kind::None) return;
  x_ = now.x;
  hat_ = now.hatX;
  down1_ = button1_ != 0 && Has(now.pressed, button1_);
  down2_ = button2_ != 0 && Has(now.pressed, button2_);
  dpadLeft_ = kind_ == Kind::Pad && Has(now.pressed, BTN_DPAD_LEFT);
  dpadRight_ = kind_ == Kind::Pad && Has(now.pressed, BTN_DPAD_RIGHT);
  start_ = hasStart_ && Has(now.pressed, BTN_START);
}

JoyState EvdevPad::State() const {
  JoyState s;
  if (kind_ == Kind::None) return s;
  std::uint32_t axis = kMiddle;
  if (hasX_) {
    const std::int64_t above = static_cast<std::int64_t>(x_) - xMin_;
    const auto raw = static_cast<std::uint32_t>(above < 0            ? 0
                                                : above > 0xFFFFFFFF ? 0xFFFFFFFF
                                                                     : above);
    axis =
        ScaleJoyAxis(raw, 0, static_cast<std::uint32_t>(static_cast<std::int64_t>(xMax_) - xMin_));
  }
  const bool left = hasHat_ && hat_ < 0, right = hasHat_ && hat_ > 0;
  if (kind_ == Kind::Pad) {
    // The D-pad, from its buttons or from a hat, overrules the left stick.
    const bool l = left || dpadLeft_, r = right || dpadRight_;
    s.x = l && !r ? 0u : r && !l ? 65535u : axis;
  } else {
    // A plain joystick is read by its X axis; one that has only a hat, by the hat.
    s.x = hasX_ ? axis : left ? 0u : right ? 65535u : kMiddle;
  }
  s.buttons = (down1_ ? 1u : 0u) | (down2_ ? 2u : 0u);
  s.hasStart = hasStart_;
  s.start = start_;
  return s;
}

}  // namespace tk
