// How a backend polls a platform's joysticks: a stick that is not there is looked for again
// about once a second, not every tick, and a present stick's X axis is put on 0..65535 whatever
// range its driver reports. A platform that only numbers a stick's buttons tells no Start: the
// common pads' layout (A, B, X, Y, the two shoulders, Back, Start) has it as button 8.
#pragma once

#include <cstdint>

#include "toolkit/Backend.h"

namespace tk {

// The driver's X range onto 0..65535; a position outside the range is held at its ends.
inline std::uint32_t ScaleJoyAxis(std::uint32_t raw, std::uint32_t min, std::uint32_t max) {
  if (max <= min) return raw > 65535 ? 65535 : raw;
  if (raw <= min) return 0;
  if (raw >= max) return 65535;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(raw - min) * 65535 / (max - min));
}

class JoystickPoll {
 public:
  static constexpr std::int64_t kRetryMs = 1000;

  // Whether to ask the platform now: always for a stick found at the last look, otherwise
  // only once kRetryMs have passed since that look.
  bool ShouldAsk(std::int64_t nowMs) const { return present_ || !looked_ || nowMs >= nextMs_; }
  static constexpr unsigned kNumberedStart = 8;

  // What the platform answered at nowMs: there (with its X range and its number of buttons)
  // or not.
  void Found(std::uint32_t xMin, std::uint32_t xMax, unsigned buttonCount) {
    present_ = looked_ = true;
    xMin_ = xMin;
    xMax_ = xMax;
    buttonCount_ = buttonCount;
  }
  void Missing(std::int64_t nowMs) {
    present_ = false;
    looked_ = true;
    nextMs_ = nowMs + kRetryMs;
  }
  bool Present() const { return present_; }
  std::uint32_t ScaleX(std::uint32_t raw) const { return ScaleJoyAxis(raw, xMin_, xMax_); }
  // Start from the numbered buttons in state: button kNumberedStart, on a stick that has it.
  void NumberedStart(JoyState& state) const {
    state.hasStart = buttonCount_ >= kNumberedStart;
    state.start = state.hasStart && (state.buttons >> (kNumberedStart - 1) & 1u) != 0;
  }

 private:
  bool present_ = false;
  bool looked_ = false;
  std::int64_t nextMs_ = 0;
  std::uint32_t xMin_ = 0;
  std::uint32_t xMax_ = 65535;
  unsigned buttonCount_ = 0;
};

}  // namespace tk
