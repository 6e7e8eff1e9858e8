// Real windows on X11 through Xlib alone: frames presented through MIT-SHM images (plain
// XPutImage where the server cannot share memory with us), the toolkit's own message boxes in
// windows of their own, full screen as the picture scaled on a desktop-sized window, joysticks
// from Linux's evdev nodes (toolkit/linux). The window rules are the layer's; no X type leaves
// toolkit/x11/.
#pragma once

#include <memory>

#include "toolkit/WindowLayer.h"

namespace tk {

class X11Backend : public WindowLayer {
 public:
  X11Backend();
  ~X11Backend() override;

  // True when frames go through shared memory.
  bool SharedMemory() const;

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  int JoyGetPos(int id, JoyState& state) override;
  void TellStartFailure(std::string_view caption, std::string_view text) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
