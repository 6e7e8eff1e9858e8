// Play driven by bytes, one a tick: player 1 by the keyboard, player 2 by the second joystick,
// now and then a new game. Shared by the level fuzz target and the soak benchmark.
#pragma once

#include <cstdint>

#include "game/play/MainUnit.h"
#include "toolkit/Keys.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace vorpa::fuzz {

// Bits 0-1: nothing, Right down, Left down, both released; bit 2: Up; bit 3: SPACE; bits 4-5:
// stick 2 absent, left, centred, right; bits 6-7: its buttons. 0xFE and 0xFF: F1 and F2.
inline void PlayByte(TForm1& form, tk::HeadlessBackend& backend, std::uint8_t b) {
  if (b >= 0xFE) {
    form.FormKeyDown(b == 0xFE ? tk::vk::F1 : tk::vk::F2);
    return;
  }
  switch (b & 3) {
    case 1: form.FormKeyDown(tk::vk::Right); break;
    case 2: form.FormKeyDown(tk::vk::Left); break;
    case 3:
      form.FormKeyUp(tk::vk::Right);
      form.FormKeyUp(tk::vk::Left);
      break;
    default: break;
  }
  if (b & 4) form.FormKeyDown(tk::vk::Up);
  if (b & 8) form.FormKeyDown(tk::vk::Space);
  const int stick = (b >> 4) & 3;
  backend.joystickPresent[1] = stick != 0;
  backend.joysticks[1].x = stick == 1 ? 0u : stick == 2 ? 32767u : 65535u;
  backend.joysticks[1].buttons = (b >> 6) & 3u;
}

// One tick as the timer gives it: none while the game stands still after the finish.
inline void Tick(TForm1& form) {
  if (form.Timer1.Enabled()) form.Timer1Timer();
}

}  // namespace vorpa::fuzz
