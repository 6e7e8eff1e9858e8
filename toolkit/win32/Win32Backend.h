// Real windows on Windows: USER windows and messages, frames presented from our surfaces with
// GDI, the system's message boxes, display settings, cursor, winmm joysticks and the loader.
// No Windows type leaves toolkit/win32/.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Backend.h"

namespace tk {

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  // False when the window class could not be registered; Error() says why.
  bool Ok() const;
  const std::string& Error() const;

  // The platform's own handle of a window (an HWND), for tests; nullptr when unknown.
  void* NativeHandle(WindowId id) const;
  // True while full screen is the picture scaled on the desktop rather than a display mode.
  bool FullScreenScaled() const;

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void Present(WindowId id, const Surface& client) override;
  void DestroyWindow(WindowId id) override;
  int FrameWidth() const override;
  int FrameHeight() const override;
  bool OwnMessageBoxes() const override { return true; }
  MsgResult MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                       MsgIcon icon, MsgButtons buttons) override;
  DisplayMode CurrentDisplayMode() override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int ShowCursor(bool show) override;
  int JoyGetPos(int id, JoyState& state) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
