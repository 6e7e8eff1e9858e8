// A modal box the toolkit draws in a window of its own (the message boxes, the settings list):
// its size and picture, and what the keyboard and the mouse do to it. Application::RunDrawnBox
// shows it and runs its loop.
#pragma once

#include <cstdint>

#include "toolkit/Keys.h"
#include "toolkit/Surface.h"

namespace tk {

class DrawnBox {
 public:
  // The whole box, frame and caption bar included.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void Draw(Surface& s) const = 0;
  // Each returns true once the box is answered; changed is set when it must be drawn again.
  virtual bool KeyDown(std::uint16_t key, ShiftState shift, bool& changed) = 0;
  virtual bool MouseMove(int x, int y, bool& changed) = 0;
  virtual bool MouseDown(int x, int y, bool& changed) = 0;
  virtual bool MouseUp(int x, int y, bool& changed) = 0;

 protected:
  DrawnBox() = default;
  DrawnBox(const DrawnBox&) = default;
  DrawnBox& operator=(const DrawnBox&) = default;
  ~DrawnBox() = default;
};

}  // namespace tk
