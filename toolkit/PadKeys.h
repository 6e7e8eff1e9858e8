// Gamepads as the keys that answer a box or a menu: the stick (or D-pad) pushed to one side
// moves to the previous or next button or item, button 1 (A) chooses, button 2 (B) cancels.
// Each push counts once; what is held as the box opens does nothing until let go.
#pragma once

#include <cstdint>

#include "toolkit/Backend.h"

namespace tk {

class PadKeys {
 public:
  enum class Move { None, Previous, Next, Choose, Cancel };

  explicit PadKeys(Backend& backend) : backend_(backend) {
    for (int id = 0; id < kPads; ++id) Read(id, seen_[id]);
  }

  // What the pads did since the last look, the first pad first; one move at a time.
  Move Poll() {
    for (int id = 0; id < kPads; ++id) {
      Reading now;
      Read(id, now);
      const Reading was = seen_[id];
      seen_[id] = now;
      const std::uint32_t pressed = now.buttons & ~was.buttons;
      if (pressed & 1u) return Move::Choose;
      if (pressed & 2u) return Move::Cancel;
      if (now.side != was.side && now.side != 0) return now.side < 0 ? Move::Previous : Move::Next;
    }
    return Move::None;
  }
  // The same as the key that does it in a box or a menu: Up, Down, Return, Escape; 0 for none.
  std::uint16_t PollKey() {
    static constexpr std::uint16_t kKeyOf[] = {0, vk::Up, vk::Down, vk::Return, vk::Escape};
    return kKeyOf[static_cast<int>(Poll())];
  }

 private:
  static constexpr int kPads = 2;
  // Within this of the middle the stick counts as let go; the game's own thresholds.
  static constexpr std::uint32_t kLeft = 20000;
  static constexpr std::uint32_t kRight = 40000;
  struct Reading {
    std::uint32_t buttons = 0;
    int side = 0;
  };
  void Read(int id, Reading& r) {
    JoyState s;
    if (backend_.JoyGetPos(id, s) != 0) {
      r = {};
      return;
    }
    r.buttons = s.buttons;
    r.side = s.x < kLeft ? -1 : s.x > kRight ? 1 : 0;
  }

  Backend& backend_;
  Reading seen_[kPads];
};

}  // namespace tk
