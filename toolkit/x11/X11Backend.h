// Real windows on X11 through Xlib alone: frames presented through MIT-SHM images (plain
// XPutImage where the server cannot share memory with us), the toolkit's own message boxes in
// windows of their own, full screen as the picture scaled on a desktop-sized window, joysticks
// from Linux's evdev nodes (toolkit/linux). No X type leaves toolkit/x11/.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Backend.h"

namespace tk {

class X11Backend : public Backend {
 public:
  X11Backend();
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  // False when no window can be opened (no X display); Error() says why, for the caller to
  // report. Such a backend ends any loop at once.
  bool Ok() const;
  const std::string& Error() const;

  // The whole-number factor each client pixel of a window of that client size is shown at: the
  // largest that fits within two thirds of the desktop, at least 1.
  int WindowScale(int clientWidth, int clientHeight) const;
  // The factor of the full-screen picture (0 while windowed).
  int FullScreenScale() const;
  bool InFullScreen() const;
  // Always false: full screen is the scaled picture on a desktop-sized window, the display's
  // own modes are left alone.
  bool RealModeInForce() const;
  // True when frames go through shared memory.
  bool SharedMemory() const;

  static int ScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight);

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void Present(WindowId id, const Surface& client) override;
  void DestroyWindow(WindowId id) override;
  void SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) override;
  DisplayMode CurrentDisplayMode() override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int ShowCursor(bool show) override;
  int JoyGetPos(int id, JoyState& state) override;
  void* LoadLibrary(std::string_view name) override;
  void* GetProcAddress(void* library, const char* symbol) override;
  std::string ProgramFolder() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
