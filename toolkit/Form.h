// Top-level windows: settings, a client-area picture and the events they handle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/Canvas.h"
#include "toolkit/Keys.h"
#include "toolkit/Surface.h"

namespace tk {

class Application;
class PopupMenu;
class Picture;

enum class BorderStyle { Single, None };

class Form {
 public:
  explicit Form(Application& app);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& App() { return app_; }

  // Fixed storage, so captions set during play do not allocate.
  void SetCaption(std::string_view caption);
  std::string_view Caption() const { return {caption_, captionLength_}; }

  void SetBorderStyle(BorderStyle style);
  BorderStyle GetBorderStyle() const { return border_; }
  void SetClientSize(int width, int height);
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // Outer size: the client area plus the border, if any.
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  // Outer size; the client area follows.
  void SetWidth(int width);
  void SetHeight(int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  // Centred on the desktop when first shown, unless placed (SetLeft, SetTop) before that.
  bool CenterOnFirstShow = false;
  void SetTopmost(bool on);
  bool Topmost() const { return topmost_; }
  // The whole factor the window is shown at while windowed, as far as the desktop holds it;
  // 0: the one the desktop gives (toolkit/Scale.h).
  void SetScale(int scale);
  int Scale() const { return scale_; }
  // Set before the window is first shown.
  void SetShowInTaskbar(bool on) { taskbar_ = on; }
  Color color = kButtonFace;
  int Tag = 0;

  // The icon of its title bar and task-bar button; transparent as for Backend::SetWindowIcon.
  void SetIcon(const Surface& icon, const std::uint8_t* transparent);

  void SetContextMenu(PopupMenu* menu) { contextMenu_ = menu; }
  PopupMenu* ContextMenu() const { return contextMenu_; }

  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // Shows the form and runs the message loop until it closes.
  void ShowModal();
  // Runs the close handler, then hides and destroys the platform window.
  void Close();
  bool Closed() const { return closed_; }
  bool Active() const;

  // The window's client area as the user sees it: frames are copied here, overlays drawn here.
  Canvas& WindowCanvas() { return canvas_; }
  Surface& WindowSurface() { return surface_; }
  // Child picture controls, drawn over the client area in the order added.
  void AddControl(Picture* control);
  // What the window shows: the client area with the visible controls over it.
  void ComposeFrame(Surface& out) const;
  // The same, kept by the form: the client area itself when no control shows, and the top
  // control's picture when that covers the client area at exactly its size.
  const Surface& Frame();
  // False while nothing the window shows has changed since MarkPresented: the loop then neither
  // composes nor presents the frame.
  bool FrameChanged() const;
  void MarkPresented();

  // Asks for a paint event, handled by the loop.
  void Invalidate() { paintPending_ = true; }
  bool PaintPending() const { return paintPending_; }

  // Event handlers; the loop calls these.
  virtual void HandleCreate() {}
  virtual void HandleClose() {}
  // Asked before the user's close (close button, Alt+F4) goes ahead; false keeps the window.
  virtual bool HandleCloseQuery() { return true; }
  virtual void HandlePaint() {}
  // When a modal run has put the form's frame on screen, before its loop takes events: work
  // the first frame does not need waits here, so the window shows sooner.
  virtual void HandleFirstShown() {}
  virtual void HandleKeyDown(std::uint16_t key, ShiftState shift) { (void)key, (void)shift; }
  virtual void HandleKeyUp(std::uint16_t key, ShiftState shift) { (void)key, (void)shift; }
  virtual void HandleMouseMove(ShiftState shift, int x, int y) { (void)shift, (void)x, (void)y; }
  virtual void HandleMouseDown(MouseButton button, ShiftState shift, int x, int y) {
    (void)button, (void)shift, (void)x, (void)y;
  }

  // Used by the application.
  WindowId Id() const { return id_; }
  void DispatchPaint();
  void SyncWindow();
  // The settings as the backend is told them.
  WindowState State() const;

 private:
  Application& app_;
  WindowId id_ = 0;
  char caption_[128] = {};
  std::size_t captionLength_ = 0;
  BorderStyle border_ = BorderStyle::Single;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int left_ = 0;
  int top_ = 0;
  bool topmost_ = false;
  bool taskbar_ = true;
  int scale_ = 0;
  bool visible_ = false;
  bool shownOnce_ = false;
  bool closed_ = false;
  bool paintPending_ = false;
  PopupMenu* contextMenu_ = nullptr;
  Picture* controls_[8] = {};
  int controlCount_ = 0;
  Surface surface_;
  Canvas canvas_{surface_};
  Surface frame_;
  // What the last presented frame was made of.
  struct Shown {
    std::uint64_t version = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
  };
  static Shown ShownOf(const Picture& control);
  WindowId presentedId_ = 0;
  std::uint64_t presentedVersion_ = 0;
  Shown presented_[8] = {};
  int presentedCount_ = 0;
  Surface icon_;
  std::vector<std::uint8_t> iconMask_;
};

}  // namespace tk
