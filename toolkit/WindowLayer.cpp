/*
 * Keeps a record per window and turns changes of state, frames and display mode into platform
 * calls. CreateWindow and UpdateWindow store the state, then Reconcile opens or closes the
 * platform window to match. Present hands a frame straight to the platform where it can; otherwise
 * it goes into the record's pixels and from there to the window or, while full_ is set, through
 * ComposeRect into composed_ and onto the screen. ShowScreen and ShowScreenRects leave the
 * placement in fit_, which MapPointer uses to turn screen positions back into client pixels.
 * stack_ is scratch space, refilled by both RaiseNearerThan and ComposeRect, so its contents do
 * not outlast either.
 */
#include "toolkit/WindowLayer.h"

#include <algorithm>
#include <cstring>

namespace tk {

int WindowLayer::ScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight,
                          int requested) {
  return WindowScaleFor(desktopWidth, desktopHeight, clientWidth, clientHeight, requested);
}

int WindowLayer::WindowScale(int clientWidth, int clientHeight, int requested) const {
  const DisplayMode d = Desktop();
  return ScaleFor(d.width, d.height, clientWidth, clientHeight, requested);
}

// Null for an unknown id, and for 0, since ids start at 1. Records are held by pointer, so the
// result stays valid until DestroyWindow erases that record.
WindowLayer::Win* WindowLayer::Find(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

// At least one pixel of the outer rectangle must overlap the desktop: an outer width of 5 at left
// -5 gives 0 and fails. The unscaled size is used, so ScaleOf can call this without going round in
// a circle.
bool WindowLayer::OnDesktop(const Win& w) const {
  const DisplayMode d = Desktop();
  return w.state.visible && w.state.left + OuterWidth(w) > 0 && w.state.top + OuterHeight(w) > 0 &&
         w.state.left < d.width && w.state.top < d.height && w.state.clientWidth > 0 &&
         w.state.clientHeight > 0;
}

int WindowLayer::ScaleOf(const Win& w) const {
  if (!w.state.dialog) return WindowScale(w.state.clientWidth, w.state.clientHeight, w.state.scale);
  // A box is shown at its owner's scale, or at that of the program's largest window on the
  // desktop, never blown up to its own.
  if (const Win* owner = Find(w.state.owner); owner && !owner->state.dialog) return ScaleOf(*owner);
  // A box without a plain window as owner gets here, including a box owned by another box. The
  // recursive calls are made only for windows that are not boxes, so they go one level deep.
  int k = 1;
  for (const auto& [id, other] : windows_) {
    if (!other->state.dialog && OnDesktop(*other)) k = std::max(k, ScaleOf(*other));
  }
  return k;
}

int WindowLayer::OuterWidth(const Win& w) const {
  return w.state.clientWidth + (w.state.bordered ? FrameWidth() : 0);
}
int WindowLayer::OuterHeight(const Win& w) const {
  return w.state.clientHeight + (w.state.bordered ? FrameHeight() : 0);
}
int WindowLayer::ClientLeft(const Win& w) const {
  return w.state.left + (w.state.bordered ? FrameWidth() / 2 : 0);
}
// The bottom border is taken to be as thick as a side border, and the rest of the frame's height
// lies above the client area. A frame 6 wide and 25 high puts the client 3 to the right and 22
// down.
int WindowLayer::ClientTop(const Win& w) const {
  return w.state.top + (w.state.bordered ? FrameHeight() - FrameWidth() / 2 : 0);
}

// This is the client area without its frame: position and size both start from client values and
// use the same factor k.
void WindowLayer::WindowRect(const Win& w, int& x, int& y, int& width, int& height) const {
  const DisplayMode d = Desktop();
  const int k = ScaleOf(w);
  x = AboutCentre(ClientLeft(w), d.width, k);
  y = AboutCentre(ClientTop(w), d.height, k);
  width = w.state.clientWidth * k;
  height = w.state.clientHeight * k;
}

// Orders come from a counter that is raised at each use, so two windows do not tie and the sort
// has a strict order to work with.
bool WindowLayer::Nearer(const Win& a, const Win& b) {
  if (a.state.topmost != b.state.topmost) return a.state.topmost;
  return a.order > b.order;
}

// A window that gets its platform window late (the background, moved onto the screen), or
// that the platform raises by itself, lands above the windows nearer the user.
void WindowLayer::RaiseNearerThan(const Win& w) {
  // Each raise puts a window on top of those raised before it, so going through them nearest last
  // rebuilds the whole order above w.
  stack_.clear();
  for (const auto& [id, other] : windows_) {
    const bool nearer = other.get() != &w && Nearer(*other, w);
    if (nearer && platform_->HasNative(*other)) stack_.push_back(other.get());
  }
  SortNearestLast();
  for (const Win* other : stack_) platform_->RaiseNative(*other);
}

void WindowLayer::SortNearestLast() {
  std::sort(stack_.begin(), stack_.end(),
            [](const Win* a, const Win* b) { return Nearer(*b, *a); });
}

// A window wholly off the desktop (the background window parked at (-5, -5)) needs no
// platform window; neither does any window while the screen is taken over.
bool WindowLayer::WantsNative(const Win& w) const { return !full_ && OnDesktop(w); }

// Does nothing when the platform window already matches, so it can be called after any change of
// state or of full_. Closing keeps the last frame in pixels, where full screen composes from.
void WindowLayer::Reconcile(WindowId id, Win& w) {
  const bool want = WantsNative(w);
  if (want && !platform_->HasNative(w)) platform_->OpenNative(id, w);
  if (!want && platform_->HasNative(w)) platform_->CloseNative(w, true);
}

void WindowLayer::ReconcileAll() {
  for (auto& [id, w] : windows_) Reconcile(id, *w);
}

WindowId WindowLayer::CreateWindow(const WindowState& state) {
  const WindowId id = nextId_++;
  std::unique_ptr<Win>& slot = windows_[id];
  slot = platform_->NewWin();
  Win& w = *slot;
  w.state = state;
  w.caption = std::string(state.caption);
  w.state.caption = {};
  w.order = ++orderCounter_;
  if (state.visible) focus_ = id;
  // Until the backend is ok the record is only stored; its id works, but no platform window is
  // opened for it here.
  if (ok_) {
    Reconcile(id, w);
    if (state.visible) RetitleScreen();
  }
  return id;
}

void WindowLayer::UpdateWindow(WindowId id, const WindowState& state) {
  Win* found = Find(id);
  if (!found) return;
  Win& w = *found;
  // Copied before the record is overwritten: the steps below compare old and new to tell the
  // platform only what changed.
  const WindowState old = w.state;
  const bool retitled = w.caption != state.caption;
  w.state = state;
  if (retitled) w.caption = std::string(state.caption);
  w.state.caption = {};
  // Showing a hidden window counts as activating it: it moves ahead of the others of its topmost
  // kind and takes the keys. Updating one that is already visible leaves its order alone.
  if (state.visible && !old.visible) {
    w.order = ++orderCounter_;
    focus_ = id;
  }
  if (!ok_) return;
  // A border added or taken away moves the client area, and a window manager reads it only
  // before the window shows: placed afresh.
  if (platform_->HasNative(w) && old.bordered != state.bordered) platform_->CloseNative(w, true);
  Reconcile(id, w);
  // Either full screen has taken over, and the picture is composed again with the new state, or
  // the window is hidden or off the desktop and there is nothing to tell the platform.
  if (!platform_->HasNative(w)) {
    if (full_) {
      if (focus_ == id) RetitleScreen();
      ShowScreen();
    }
    return;
  }
  if (retitled) platform_->NativeCaption(w);
  if (old.topmost != state.topmost) {
    platform_->NativeTopmost(w);
    // Without a window manager the stacking is ours.
    if (state.topmost) platform_->RaiseNative(w);
    // Needed in both directions: a window that has just become topmost may still belong under a
    // later topmost one, and one that lost the flag must go below those that are now nearer.
    RaiseNearerThan(w);
  }
  const bool resized = old.clientWidth != state.clientWidth ||
                       old.clientHeight != state.clientHeight || old.scale != state.scale;
  if (resized || old.left != state.left || old.top != state.top) platform_->NativePlace(w, resized);
}

void WindowLayer::Present(WindowId id, const Surface& client) {
  Win* found = Find(id);
  if (!found) return;
  Win& w = *found;
  // The drawing's account of what changed since this window's last frame, where it has one.
  const int count = w.presentedFrom == &client && client.DamageCovers(w.presentedVersion)
                        ? client.Damage().Rects(damage_, TileDamage::kRects)
                        : -1;
  const Rect* damage = count >= 0 ? damage_ : nullptr;
  w.presentedFrom = &client;
  w.presentedVersion = client.Version();
  const bool direct = ok_ && !full_ && platform_->HasNative(w);
  if (direct && platform_->PresentDirect(w, client, damage, count)) return;
  // A frame taken by PresentDirect did not go into pixels. It has to be brought back before the
  // copy below, which replaces only the changed parts and relies on the rest being the previous
  // frame.
  if (ok_) platform_->Keep(w);
  const bool sized = w.pixels.Width() == client.Width() && w.pixels.Height() == client.Height();
  if (damage && w.hasPixels && sized) {
    // Starts as an empty band, first at the bottom and last at the top, which each rectangle
    // widens. Rectangles over rows 16..31 and 64..79 give first 16 and last 80.
    int first = client.Height(), last = 0;
    for (int i = 0; i < count; ++i) {
      const Rect& r = damage[i];
      for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(w.pixels.Row(y) + r.left, client.Row(y) + r.left,
                    static_cast<std::size_t>(r.Width()) * sizeof(Color));
      }
      first = std::min(first, r.top);
      last = std::max(last, r.bottom);
    }
    if (count == 0 || !ok_) return;
    if (full_) {
      ShowScreenRects(w, damage, count);
    } else {
      platform_->ShowNative(id, w, first, last);
    }
    return;
  }
  // Compared and taken in one pass; only the band of changed rows goes to the screen.
  int first = 0, last = 0;
  // Used when the damage is unknown, the size changed or no frame is held yet.
  if (!TakeFrame(w.pixels, w.hasPixels, client, first, last) || !ok_) return;
  if (full_) {
    // Client rows become rows of the mode: with the client's top at 40, rows 10..19 are shown as
    // 50..59.
    ShowScreen(ClientTop(w) + first, ClientTop(w) + last);
  } else {
    platform_->ShowNative(id, w, first, last);
  }
}

void WindowLayer::DestroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Win& w = *it->second;
  // Asked before the platform window closes, as there is nothing left to ask afterwards. The owner
  // is likewise looked up before the erase, which destroys w.
  const bool hadFocus = ok_ && platform_->HasNative(w) && platform_->NativeHasFocus(w);
  Win* owner = w.state.dialog && w.state.owner != 0 ? Find(w.state.owner) : nullptr;
  // Its last frame is not wanted again.
  if (ok_ && platform_->HasNative(w)) platform_->CloseNative(w, false);
  windows_.erase(it);
  // The keys go back to the window the box was for.
  if (hadFocus && owner && platform_->HasNative(*owner)) platform_->FocusNative(*owner);
  if (focus_ == id) {
    focus_ = 0;
    // Orders start at 1, so any visible window beats -1. The one shown or created last gets the
    // keys, topmost or not; with none visible focus_ stays 0 and the title is left as it was.
    int best = -1;
    for (const auto& [other, rest] : windows_) {
      if (rest->state.visible && rest->order > best) {
        best = rest->order;
        focus_ = other;
      }
    }
    // The full-screen window is named after the window that has the keys again.
    RetitleScreen();
  }
  if (full_) ShowScreen();
}

void WindowLayer::SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) {
  Win* w = Find(id);
  if (!w) return;
  w->icon = icon;
  // Without a mask every pixel is opaque. A mask given must have one byte per pixel of the icon.
  w->iconMask.assign(icon.Pixels().size(), 0);
  if (transparent) w->iconMask.assign(transparent, transparent + icon.Pixels().size());
  if (ok_ && platform_->HasNative(*w)) platform_->NativeIcon(*w);
}

void WindowLayer::RetitleScreen() {
  if (!full_) return;
  if (const Win* w = Find(focus_)) platform_->TitleScreen(w->caption);
}

DisplayMode WindowLayer::CurrentDisplayMode() { return full_ ? mode_ : Desktop(); }

int WindowLayer::ChangeDisplayMode(const DisplayMode& mode) {
  if (!ok_) return kDispChangeFailed;
  const DisplayMode desktop = Desktop();
  // Asking for the desktop's own size is the way back to windows. It succeeds whatever the colour
  // depth, and also when already windowed.
  if (mode.width == desktop.width && mode.height == desktop.height) {
    Leave();
    return 0;
  }
  if (!FitsDesktop(mode.width, mode.height, desktop.width, desktop.height)) {
    return kDispChangeBadMode;
  }
  switch (mode.bitsPerPixel) {
    case 0:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: break;
    default: return kDispChangeBadMode;
  }
  return Enter(mode) ? 0 : kDispChangeFailed;
}

bool WindowLayer::Enter(const DisplayMode& mode) {
  if (full_) platform_->CloseScreen();
  // Set before ReconcileAll, because WantsNative looks at it: the platform windows close and their
  // frames come back into pixels, which ShowScreen needs. If the screen does not open, clearing it
  // and reconciling again brings the windows back. An earlier full screen is closed by then, so a
  // failed change of mode ends windowed.
  full_ = true;
  mode_ = mode;
  ReconcileAll();
  std::string caption;
  if (const Win* w = Find(focus_)) caption = w->caption;
  bool real = false;
  if (!platform_->OpenScreen(mode, caption, real)) {
    full_ = false;
    ReconcileAll();
    return false;
  }
  realMode_ = real;
  UpdateCursor();
  ShowScreen();
  return true;
}

void WindowLayer::Leave() {
  if (!full_) return;
  // Cleared first, or WantsNative would still refuse every window in ReconcileAll.
  full_ = false;
  realMode_ = false;
  fit_ = {};
  platform_->CloseScreen();
  ReconcileAll();
  UpdateCursor();
}

void WindowLayer::ShowScreen(int fromRow, int toRow) {
  if (!full_) return;
  const bool fresh = platform_->ScreenFresh();
  composed_.Resize(mode_.width, mode_.height);
  // A fresh screen shows nothing yet, so it gets all rows whatever band was asked for. Otherwise
  // the band is cut to the mode, as a window may hang over its top or bottom edge.
  const int y0 = fresh ? 0 : std::max(0, fromRow);
  const int y1 = fresh ? mode_.height : std::min(mode_.height, toRow);
  if (y0 >= y1) return;
  ComposeRect({0, y0, mode_.width, y1});
  const DisplayMode area = platform_->ScreenArea();
  // Worked out again at each showing, so a changed screen area is followed by both the picture and
  // the pointer.
  fit_ = FitFullScreen(area.width, area.height, mode_.width, mode_.height);
  platform_->ShowComposed(composed_, fit_.k, fit_.left, fit_.top, y0, y1);
}

void WindowLayer::ShowScreenRects(const Win& w, const Rect* rects, int count) {
  if (!full_) return;
  // Single parts are enough only when composed_ already holds a picture of this mode and the
  // screen shows it.
  if (platform_->ScreenFresh() || composed_.Width() != mode_.width ||
      composed_.Height() != mode_.height) {
    ShowScreen();
    return;
  }
  const int left = ClientLeft(w), top = ClientTop(w);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    // Moved by the client's corner and cut to the mode: with the client at (-10, 20), a rectangle
    // over 0..16 both ways becomes columns 0..6 and rows 20..36. ComposeRect then draws all
    // windows in that part, so whatever covers w stays in front.
    const Rect m{std::max(0, rects[i].left + left), std::max(0, rects[i].top + top),
                 std::min(mode_.width, rects[i].right + left),
                 std::min(mode_.height, rects[i].bottom + top)};
    if (m.left >= m.right || m.top >= m.bottom) continue;
    ComposeRect(m);
    screenDamage_[n++] = m;
  }
  const DisplayMode area = platform_->ScreenArea();
  fit_ = FitFullScreen(area.width, area.height, mode_.width, mode_.height);
  platform_->ShowComposedRects(composed_, fit_.k, fit_.left, fit_.top, screenDamage_, n);
}

// Every visible window in the mode's space, nearest last, on black.
void WindowLayer::ComposeRect(const Rect& r) {
  const int y0 = r.top, y1 = r.bottom;
  stack_.clear();
  for (const auto& [id, w] : windows_) {
    if (w->state.visible && w->hasPixels) stack_.push_back(w.get());
  }
  SortNearestLast();
  // What lies under the nearest window that covers the whole part does not show.
  std::size_t from = stack_.size();
  // Searches from the nearest window down, stopping with from one past the window that covers the
  // part. If the middle one of three does, from stops at 2, and the step back below makes it 1:
  // the lowest window is skipped and no black is needed.
  while (from > 0) {
    const Win& w = *stack_[from - 1];
    const int left = ClientLeft(w), top = ClientTop(w);
    if (left <= r.left && top <= r.top && left + w.pixels.Width() >= r.right &&
        top + w.pixels.Height() >= r.bottom) {
      break;
    }
    --from;
  }
  if (from == 0) {
    for (int y = y0; y < y1; ++y) {
      std::fill(composed_.Row(y) + r.left, composed_.Row(y) + r.right, kBlack);
    }
  } else {
    --from;
  }
  for (std::size_t i = from; i < stack_.size(); ++i) {
    const Win* w = stack_[i];
    const int left = ClientLeft(*w), top = ClientTop(*w);
    // The part's columns in the window's own pixels: a part starting at 100 over a client at 80
    // starts at column 20. The limits come from the frame's size, not the state's, so a frame that
    // lags behind a resize is not read past its end.
    const int x0 = std::max(r.left - left, 0);
    const int x1 = std::min(w->pixels.Width(), r.right - left);
    if (x1 <= x0) continue;
    for (int y = std::max(0, y0 - top); y < std::min(w->pixels.Height(), y1 - top); ++y) {
      std::memcpy(composed_.Row(top + y) + left + x0, w->pixels.Row(y) + x0,
                  static_cast<std::size_t>(x1 - x0) * sizeof(Color));
    }
  }
}

int WindowLayer::ShowCursor(bool show) {
  // Calls add up, so two hides need two shows before the pointer returns. The count is kept even
  // while no platform is ready to apply it.
  cursorCount_ += show ? 1 : -1;
  if (ok_) UpdateCursor();
  return cursorCount_;
}

void WindowLayer::UpdateCursor() {
  platform_->ApplyCursor(cursorCount_ >= 0 && !(full_ && fullScreenHidesCursor_));
}

// The visible window whose client area holds a pixel of the mode's space, the nearest; 0 for
// none.
WindowId WindowLayer::WindowAt(int x, int y) const {
  WindowId bestId = 0;
  const Win* best = nullptr;
  for (const auto& [id, w] : windows_) {
    if (!w->state.visible) continue;
    const int l = ClientLeft(*w), t = ClientTop(*w);
    // Tested against the client size in the state, so a window that has not presented a frame yet
    // still receives the pointer.
    if (x < l || y < t || x >= l + w->state.clientWidth || y >= t + w->state.clientHeight) continue;
    if (!best || Nearer(*w, *best)) {
      best = w.get();
      bestId = id;
    }
  }
  return bestId;
}

bool WindowLayer::MapPointer(WindowId id, bool onScreen, int px, int py, Event& e) const {
  if (onScreen) {
    if (!full_) return false;
    const int sx = FromFullScreen(px, fit_.left, fit_.k), sy = FromFullScreen(py, fit_.top, fit_.k);
    // Over bare background e.window is left at 0 and the answer is false.
    e.window = WindowAt(sx, sy);
    const Win* w = Find(e.window);
    if (!w) return false;
    e.x = sx - ClientLeft(*w);
    e.y = sy - ClientTop(*w);
    return true;
  }
  const Win* w = Find(id);
  if (!w) return false;
  // The platform window is known here, so the position is only scaled down and not checked against
  // the client's size.
  const int k = ScaleOf(*w);
  e.window = id;
  e.x = FromWindow(px, k);
  e.y = FromWindow(py, k);
  return true;
}

void WindowLayer::CopyToPlatform(const Surface& frame, void* pixels, std::ptrdiff_t pitch,
                                 bool holds, int& first, int& last) {
  const std::size_t bytes = static_cast<std::size_t>(frame.Width()) * sizeof(Color);
  first = last = -1;
  for (int y = 0; y < frame.Height(); ++y) {
    auto* row = static_cast<unsigned char*>(pixels) + y * pitch;
    // Without holds the old contents mean nothing and are not compared. The band may span
    // unchanged rows: if only rows 3 and 7 differ, first is 3 and last 8.
    if (holds && std::memcmp(row, frame.Row(y), bytes) == 0) continue;
    std::memcpy(row, frame.Row(y), bytes);
    if (first < 0) first = y;
    last = y + 1;
  }
}

void WindowLayer::CopyFromPlatform(const void* pixels, std::ptrdiff_t pitch, int width, int height,
                                   Surface& into) {
  into.Resize(width, height);
  // Copied row by row because pitch may be larger than a row's pixels.
  for (int y = 0; y < height; ++y) {
    std::memcpy(into.Row(y), static_cast<const unsigned char*>(pixels) + y * pitch,
                static_cast<std::size_t>(width) * sizeof(Color));
  }
}

}  // namespace tk
