// Real windows through SDL2: frames presented from our surfaces through SDL's window surface,
// joysticks and display modes. Message boxes are the toolkit's own, drawn in windows of their
// own (SDL's need X core fonts or zenity, which a desktop may lack). The window rules are the
// layer's; no SDL type leaves toolkit/sdl/.
#pragma once

#include <memory>

#include "toolkit/WindowLayer.h"

namespace tk {

class SdlBackend : public WindowLayer {
 public:
  SdlBackend();
  ~SdlBackend() override;

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void DestroyWindow(WindowId id) override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int JoyGetPos(int id, JoyState& state) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
