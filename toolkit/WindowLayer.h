// The window handling every backend with a screen shares: the window records, their outer and
// client geometry and scale, the stacking order, boxes kept over their owners, full screen as
// every window composed into the mode's picture and scaled onto the screen, the pointer on it,
// the display-mode checks and the cursor's show counter. A backend derives from it and supplies
// only its platform calls (the hooks below); the layer decides when each is made.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/Scale.h"

namespace tk {

class WindowLayer : public Backend {
 public:
  // False when no window can be opened; Error() says why, for the caller to report. Such a
  // backend ends any loop at once.
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

  // The whole factor each client pixel of a window of that client size is shown at: the
  // largest that fits within two thirds of the desktop, at least 1, or the one requested as
  // far as the desktop holds it (WindowScaleFor).
  static int ScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight,
                      int requested = 0);
  int WindowScale(int clientWidth, int clientHeight, int requested = 0) const;
  // The factor of the full-screen picture (0 while windowed).
  int FullScreenScale() const { return full_ ? fit_.k : 0; }
  bool InFullScreen() const { return full_; }
  // True when full screen is a real display mode, false when it is the scaled picture.
  bool RealModeInForce() const { return full_ && realMode_; }
  int CursorCount() const { return cursorCount_; }

  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void Present(WindowId id, const Surface& client) override;
  void DestroyWindow(WindowId id) override;
  void SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) override;
  DisplayMode CurrentDisplayMode() override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int ShowCursor(bool show) override;

  // One window. A backend keeps its platform's part in a record of its own derived from this.
  struct Win {
    virtual ~Win() = default;
    WindowState state;  // its caption is left empty: the text is kept in caption
    std::string caption;
    Surface pixels;  // the last frame presented, unless the platform holds it (Keep)
    bool hasPixels = false;
    int order = 0;  // stacking: higher is nearer the user
    Surface icon;
    std::vector<std::uint8_t> iconMask;  // nonzero where the icon is see-through
    // The picture and version last presented, against which a frame's damage is told.
    const Surface* presentedFrom = nullptr;
    std::uint64_t presentedVersion = 0;
  };
  using Windows = std::map<WindowId, std::unique_ptr<Win>>;

  // The platform's part: its calls, which the layer decides when to make.
  class Platform {
   public:
    virtual ~Platform() = default;
    // The desktop while windowed.
    virtual DisplayMode Desktop() const = 0;
    virtual std::unique_ptr<Win> NewWin() const { return std::make_unique<Win>(); }
    // A platform window for a record: made at WindowRect's place and size, given up (the last
    // frame taken back into pixels first when keep), and told what changed while it stays.
    virtual bool HasNative(const Win& w) const = 0;
    virtual void OpenNative(WindowId id, Win& w) = 0;
    virtual void CloseNative(Win& w, bool keep) = 0;
    virtual void NativeCaption(Win&) {}
    virtual void NativeTopmost(Win&) {}
    // Moved, and resized as well when resized.
    virtual void NativePlace(Win& /*w*/, bool /*resized*/) {}
    virtual void RaiseNative(const Win&) {}
    virtual void NativeIcon(Win&) {}
    // Whether the window has the keyboard, and giving it the keyboard.
    virtual bool NativeHasFocus(const Win&) const { return false; }
    virtual void FocusNative(Win&) {}
    // A frame straight into the platform's own picture, where that holds the client's pixels
    // one for one; false when it cannot take it. damage: the count rectangles that changed
    // since the frame presented before, or nullptr when that is not known.
    virtual bool PresentDirect(Win&, const Surface&, const Rect* /*damage*/, int /*count*/) {
      return false;
    }
    // Takes a frame the platform holds (PresentDirect) back into pixels.
    virtual void Keep(Win&) {}
    // Shows rows first..last-1 of the window's pixels on its platform window.
    virtual void ShowNative(WindowId id, Win& w, int first, int last) = 0;
    // The full-screen window: opened (real: the display's own mode was set), closed, named, and
    // its size. ScreenFresh: it shows nothing of ours yet, so the whole picture must go.
    virtual bool OpenScreen(const DisplayMode& mode, const std::string& caption, bool& real) = 0;
    virtual void CloseScreen() = 0;
    virtual void TitleScreen(const std::string&) {}
    virtual DisplayMode ScreenArea() const { return Desktop(); }
    virtual bool ScreenFresh() const { return false; }
    // Rows y0..y1-1 of the composed picture onto the screen at factor k, its corner at (left, top).
    virtual void ShowComposed(const Surface& composed, int k, int left, int top, int y0,
                              int y1) = 0;
    // Only these parts of the composed picture, where the screen shows the rest already.
    virtual void ShowComposedRects(const Surface& composed, int k, int left, int top,
                                   const Rect* rects, int count) {
      for (int i = 0; i < count; ++i) {
        ShowComposed(composed, k, left, top, rects[i].top, rects[i].bottom);
      }
    }
    virtual void ApplyCursor(bool /*shown*/) {}
  };

 protected:
  // What ChangeDisplayMode answers, as the platform's display settings do.
  static constexpr int kDispChangeFailed = -1;
  static constexpr int kDispChangeBadMode = -2;

  // --- The rules, for the platform's part to use ---
  DisplayMode Desktop() const { return platform_->Desktop(); }
  Win* Find(WindowId id) const;
  // The factor a window's client pixels are shown at while windowed; a box follows its owner,
  // else the program's largest window on the desktop, else 1.
  int ScaleOf(const Win& w) const;
  int OuterWidth(const Win& w) const;
  int OuterHeight(const Win& w) const;
  int ClientLeft(const Win& w) const;
  int ClientTop(const Win& w) const;
  // Where the platform window of a windowed record goes, at ScaleOf: scaled windows grow about
  // the desktop's centre, so a centred window stays centred.
  void WindowRect(const Win& w, int& x, int& y, int& width, int& height) const;
  // True when a is nearer the user than b: topmost windows above the others, then the later.
  static bool Nearer(const Win& a, const Win& b);
  // Puts the platform windows nearer the user than w back above it, nearest last.
  void RaiseNearerThan(const Win& w);
  // Every record's platform window made or given up as the state asks.
  void ReconcileAll();
  // A pointer at (px, py) on the window id's platform window, or on the full-screen window
  // (onScreen), as a window of ours and its client pixel; false when it is over none.
  bool MapPointer(WindowId id, bool onScreen, int px, int py, Event& e) const;
  // The full-screen picture shown again, rows fromRow..toRow-1 of the mode where only they
  // changed; the whole of it when the screen is fresh.
  void ShowScreen(int fromRow = 0, int toRow = 1 << 30);
  // The window of ours a platform window is: the one whose record matches; the full-screen
  // window stands for the one that has the keys. 0 for none.
  template <class Matches>
  WindowId WindowOf(bool isScreen, Matches matches) const {
    if (isScreen) return focus_;
    for (const auto& [id, w] : windows_) {
      if (matches(*w)) return id;
    }
    return 0;
  }
  // What the full-screen picture shows now (the windows in the mode's space).
  const Surface& Composed() const { return composed_; }
  // A frame into a picture the platform holds at its size, with our pixel layout and rows pitch
  // bytes apart: the rows that differ from what it holds (every row unless holds) are copied;
  // first..last-1 is the band that changed, first < 0 when none did.
  static void CopyToPlatform(const Surface& frame, void* pixels, std::ptrdiff_t pitch, bool holds,
                             int& first, int& last);
  // Such a picture back into a surface of its size.
  static void CopyFromPlatform(const void* pixels, std::ptrdiff_t pitch, int width, int height,
                               Surface& into);

  Platform* platform_ = nullptr;  // set by the backend as it starts
  bool ok_ = false;
  std::string error_;
  Windows windows_;
  WindowId focus_ = 0;  // the window that has the keys, which the full-screen window stands for
  bool full_ = false;
  bool realMode_ = false;
  DisplayMode mode_;
  FullScreenFit fit_;  // where the mode's picture lies on the full-screen window
  // Whether full screen hides the pointer whatever the counter says.
  bool fullScreenHidesCursor_ = true;

 private:
  bool WantsNative(const Win& w) const;
  void Reconcile(WindowId id, Win& w);
  void RetitleScreen();
  bool Enter(const DisplayMode& mode);
  void Leave();
  // A window's changed parts in its client pixels onto the full-screen picture.
  void ShowScreenRects(const Win& w, const Rect* rects, int count);
  void ComposeRect(const Rect& r);
  void SortNearestLast();  // the windows in stack_
  void UpdateCursor();
  bool OnDesktop(const Win& w) const;
  WindowId WindowAt(int x, int y) const;

  WindowId nextId_ = 1;
  int orderCounter_ = 0;
  int cursorCount_ = 0;
  Surface composed_;
  // A frame's damage as rectangles, and moved into the mode's space.
  Rect damage_[TileDamage::kRects];
  Rect screenDamage_[TileDamage::kRects];
  std::vector<const Win*> stack_;  // keeps its room: presenting allocates nothing
};

}  // namespace tk
