// Real windows through SDL2: frames presented from our surfaces through SDL's window surface,
// joysticks and display modes. Message boxes are the toolkit's own, drawn in windows of their
// own (SDL's need X core fonts or zenity, which a desktop may lack). No SDL type leaves
// toolkit/sdl/.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Backend.h"

namespace tk {

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when no window can be opened (SDL's video did not start, or there is no display);
  // Error() says why, for the caller to report. Such a backend ends any loop at once.
  bool Ok() const;
  const std::string& Error() const;

  // The whole-number factor each client pixel of a window of that client size is shown at: the
  // largest that fits within two thirds of the desktop, at least 1.
  int WindowScale(int clientWidth, int clientHeight) const;
  // The factor of the full-screen picture (0 while windowed).
  int FullScreenScale() const;
  bool InFullScreen() const;
  // True when full screen is a real display mode, false when it is the scaled picture on a
  // desktop-sized window.
  bool RealModeInForce() const;

  // Window scale for a desktop and client size (used by the backend, and by its tests).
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
