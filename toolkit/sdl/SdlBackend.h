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
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void DestroyWindow(WindowId id) override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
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
  DisplayMode ScreenArea() const override;
  bool ScreenFresh() const override;
  void ShowComposed(const Surface& composed, int k, int left, int top, int y0, int y1) override;
  void ApplyCursor(bool shown) override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
