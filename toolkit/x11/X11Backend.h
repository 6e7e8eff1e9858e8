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
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  // True when frames go through shared memory.
  bool SharedMemory() const;

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  int JoyGetPos(int id, JoyState& state) override;

  struct Impl;

 private:
  DisplayMode Desktop() const override;
  std::unique_ptr<Win> NewWin() const override;
  bool HasNative(const Win& w) const override;
  void OpenNative(WindowId id, Win& w) override;
  void CloseNative(Win& w, bool keep) override;
  void NativeCaption(Win& w) override;
  void NativeTopmost(Win& w) override;
  void NativePlace(Win& w, bool resized) override;
  void RaiseNative(const Win& w) override;
  void NativeIcon(Win& w) override;
  bool NativeHasFocus(const Win& w) const override;
  void FocusNative(Win& w) override;
  bool PresentDirect(Win& w, const Surface& client) override;
  void Keep(Win& w) override;
  void ShowNative(WindowId id, Win& w, int first, int last) override;
  bool OpenScreen(const DisplayMode& mode, const std::string& caption, bool& real) override;
  void CloseScreen() override;
  void TitleScreen(const std::string& caption) override;
  bool ScreenFresh() const override;
  void ShowComposed(const Surface& composed, int k, int left, int top, int y0, int y1) override;
  void ApplyCursor(bool shown) override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
