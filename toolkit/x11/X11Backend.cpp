#include "toolkit/x11/X11Backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/EventQueue.h"
#include "toolkit/Library.h"
#include "toolkit/Utf8.h"
#include "toolkit/linux/EvdevJoysticks.h"
#include "toolkit/x11/X11Keys.h"
#include "toolkit/x11/X11Notice.h"

namespace tk {
// X's headers define Expose too.
constexpr EventType kExposeEvent = EventType::Expose;
}  // namespace tk

// After the toolkit's headers: X's define None, Bool and Status.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include "toolkit/x11/X11Errors.h"
#include "toolkit/x11/X11Image.h"

namespace tk {
namespace {

// SIGINT and SIGTERM ask the program to end, as the window manager's close does a window: the
// handler only wakes the loop, which tells the program.
int signalPipe[2] = {-1, -1};
struct sigaction oldTerm {};
struct sigaction oldInt {};

void OnSignal(int) {
  const char c = 'q';
  if (signalPipe[1] >= 0) [[maybe_unused]]
    ssize_t n = write(signalPipe[1], &c, 1);
}

void CatchSignals() {
  if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, &oldTerm);
  sigaction(SIGINT, &sa, &oldInt);
}

void ReleaseSignals() {
  if (signalPipe[0] < 0) return;
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  close(signalPipe[0]);
  close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

std::int64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Rows fromRow..toRow-1 of a picture at factor k into the image, its top-left corner at
// (ox, oy).
void Scale(const Surface& src, X11Image& dst, int k, int ox, int oy, int fromRow, int toRow) {
  const int w = std::min(src.Width(), (dst.Width() - ox) / k);
  const int h = std::min({src.Height(), (dst.Height() - oy) / k, toRow});
  for (int y = std::max(0, fromRow); y < h; ++y) {
    const Color* in = src.Row(y);
    if (!dst.Native()) {
      for (int x = 0; x < w * k; ++x) {
        for (int r = 0; r < k; ++r) dst.Put(ox + x, oy + y * k + r, in[x / k]);
      }
      continue;
    }
    std::uint32_t* first = dst.Row(oy + y * k) + ox;
    if (k == 1) {
      std::memcpy(first, in, static_cast<std::size_t>(w) * sizeof(Color));
      continue;
    }
    std::uint32_t* out = first;
    for (int x = 0; x < w; ++x) {
      for (int i = 0; i < k; ++i) *out++ = in[x];
    }
    for (int r = 1; r < k; ++r) {
      std::memcpy(dst.Row(oy + y * k + r) + ox, first, static_cast<std::size_t>(w) * k * 4);
    }
  }
}

// A part of a picture into an image of its size in the same pixel format.
void CopyRect(const Surface& src, const X11Image& dst, const Rect& r) {
  const auto bytes = static_cast<std::size_t>(r.Width()) * sizeof(Color);
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(dst.Row(y) + r.left, src.Row(y) + r.left, bytes);
}

// The program's file name: the windows' class, which desktops match with its desktop entry.
std::string ProgramName() {
  const std::string path = ProgramPath(4096);
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string("vorpa") : name;
}

}  // namespace

struct X11Backend::Impl : Platform {
  struct XWin : Win {
    Window xid = 0;
    X11Image image;           // what the window shows, at its scale
    bool onImage = false;     // the last frame lives only in the image, as it is
    bool wantsFocus = false;  // given the keys once it is on the screen
    bool hasFocus = false;
  };
  static XWin& X(Win& w) { return static_cast<XWin&>(w); }
  static const XWin& X(const Win& w) { return static_cast<const XWin&>(w); }

  explicit Impl(X11Backend& backend) : b(backend) {}
  X11Backend& b;
  Display* display = nullptr;
  int screenNumber = 0;
  Window root = 0;
  bool useShm = false;
  std::int64_t startMs = MonotonicMs();
  EventQueue pending;
  std::string className = ProgramName();

  struct Atoms {
    Atom protocols, deleteWindow, netName, utf8, netIcon, netPid, netState, stateAbove,
        stateFullscreen, stateSkipTaskbar, stateSkipPager, windowType, typeDialog, typeNormal,
        motifHints;
  } atom{};

  // Keys held, by X key code; with detectable auto-repeat a press of a held key is a repeat.
  bool held[256] = {};
  bool detectableRepeat = false;

  // The full-screen window, which shows every window in the mode's space.
  Window screen = 0;
  X11Image screenImage;
  int screenLeft = 0;  // where the full-screen picture's corner is
  int screenTop = 0;
  bool screenWantsFocus = false;

  Cursor blank = 0;

  // Opened at the first question, which comes in play, after the first frame.
  EvdevJoysticks sticks;

  // A frame's damage narrowed to what differs, in blocks of kNarrowBlock pixels.
  static constexpr int kNarrowBlock = 8;
  TileDamage changed{kNarrowBlock, 0, 0};
  Rect narrowed[TileDamage::kRects];

  void InternAtoms() {
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_ICON",
                           "_NET_WM_PID",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_STATE_SKIP_TASKBAR",
                           "_NET_WM_STATE_SKIP_PAGER",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_MOTIF_WM_HINTS"};
    constexpr int kCount = static_cast<int>(sizeof(Atoms) / sizeof(Atom));
    static_assert(sizeof(names) / sizeof(names[0]) == kCount);
    Atom got[kCount];
    // One round trip for all of them.
    XInternAtoms(display, const_cast<char**>(names), kCount, False, got);
    std::memcpy(&atom, got, sizeof atom);
  }

  DisplayMode Desktop() const override {
    if (!b.ok_) return {1024, 768, 32};
    int bpp = DefaultDepth(display, screenNumber);
    // A 24-bit depth is kept in 32-bit pixels, as the platform reports it.
    if (bpp == 24) bpp = 32;
    return {DisplayWidth(display, screenNumber), DisplayHeight(display, screenNumber), bpp};
  }

  Window OwnerXid(const Win& w) const {
    const Win* owner = w.state.owner != 0 ? b.Find(w.state.owner) : nullptr;
    return owner ? X(*owner).xid : 0;
  }

  void SetCaption(Window xid, const std::string& latin1) {
    // WM_NAME is Latin-1 by definition: our text as it is.
    XStoreName(display, xid, latin1.c_str());
    const std::string utf8 = Utf8FromLatin1(latin1);
    XChangeProperty(display, xid, atom.netName, atom.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
  }

  // Fixed size, and the position we asked for: that of the client area, which a window
  // manager's frame goes around (static gravity), as it is without one.
  void SetSizeHints(Window xid, int x, int y, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize | PPosition | USPosition | PWinGravity;
    hints->win_gravity = StaticGravity;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
  }

  // What a window manager reads before the window shows: class, protocols, border, type and
  // state.
  void SetManagerHints(Window xid, bool bordered, bool dialog, Window owner, bool topmost,
                       bool taskbar, bool fullScreen) {
    XClassHint cls;
    cls.res_name = className.data();
    cls.res_class = className.data();
    XSetClassHint(display, xid, &cls);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(display, xid, &wm);
    Atom protocols[] = {atom.deleteWindow};
    XSetWMProtocols(display, xid, protocols, 1);
    // The process, and the machine it runs on, which the process id is only good with.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, xid, atom.netPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      XChangeProperty(display, xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(host),
                      static_cast<int>(std::strlen(host)));
    }
    if (!bordered) {
      // The Motif hints' decorations field, set to none.
      const long motif[5] = {2, 0, 0, 0, 0};
      XChangeProperty(display, xid, atom.motifHints, atom.motifHints, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(motif), 5);
    }
    const Atom type = dialog ? atom.typeDialog : atom.typeNormal;
    XChangeProperty(display, xid, atom.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (owner) XSetTransientForHint(display, xid, owner);
    Atom states[4];
    int n = 0;
    if (topmost) states[n++] = atom.stateAbove;
    if (!taskbar) {
      states[n++] = atom.stateSkipTaskbar;
      states[n++] = atom.stateSkipPager;
    }
    if (fullScreen) states[n++] = atom.stateFullscreen;
    XChangeProperty(display, xid, atom.netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), n);
  }

  // Stay on top, switched while the window shows: the window manager is asked (it owns the
  // state of a mapped window); the layer restacks for a desktop without one.
  void SetTopmost(XWin& w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w.xid;
    ev.xclient.message_type = atom.netState;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = w.state.topmost ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    ev.xclient.data.l[1] = static_cast<long>(atom.stateAbove);
    ev.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(display);
  }

  Window MakeXWindow(int x, int y, int width, int height) {
    XSetWindowAttributes a{};
    // Nothing is painted by the server: every pixel is ours, from the first Expose on.
    a.background_pixmap = 0;
    a.bit_gravity = NorthWestGravity;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | FocusChangeMask | ExposureMask | StructureNotifyMask |
                   KeymapStateMask;
    const Window xid =
        XCreateWindow(display, root, x, y, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &a);
    if (b.CursorCount() < 0 || b.full_) XDefineCursor(display, xid, BlankCursor());
    return xid;
  }

  void OpenNative(WindowId id, Win& frame) override {
    XWin& w = X(frame);
    int x = 0, y = 0, width = 0, height = 0;
    b.WindowRect(w, x, y, width, height);
    w.xid = MakeXWindow(x, y, width, height);
    if (!w.xid) return;
    SetCaption(w.xid, w.caption);
    SetSizeHints(w.xid, x, y, width, height);
    SetManagerHints(w.xid, w.state.bordered, w.state.dialog, w.state.dialog ? OwnerXid(w) : 0,
                    w.state.topmost, w.state.taskbar, false);
    ApplyIcon(w);
    // A box takes the keys itself, and so does the window that had them: there may be no
    // window manager to give them.
    w.wantsFocus = w.state.dialog || id == b.focus_;
    XMapWindow(display, w.xid);
    b.RaiseNearerThan(w);
    XFlush(display);
  }

  void ApplyIcon(XWin& w) {
    if (!w.xid || w.icon.Width() == 0 || w.icon.Width() != w.icon.Height()) return;
    // _NET_WM_ICON: for each size its width, its height, then its pixels, each in a long; whole
    // factors keep the pixels crisp for the task switcher's larger icons.
    const int size = w.icon.Width();
    std::vector<unsigned long> data;
    for (int k = 1; k <= 4; ++k) {
      const int side = size * k;
      data.push_back(static_cast<unsigned long>(side));
      data.push_back(static_cast<unsigned long>(side));
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          const std::size_t at = static_cast<std::size_t>(y / k) * size + x / k;
          const bool clear = at < w.iconMask.size() && w.iconMask[at] != 0;
          data.push_back(clear ? 0ul : 0xFF000000ul | (w.icon.Pixel(x / k, y / k) & 0xFFFFFFu));
        }
      }
    }
    XChangeProperty(display, w.xid, atom.netIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  }

  void DestroyX(XWin& w) {
    if (!w.xid) return;
    Keep(w);
    // Shows still on their way must be done before their window goes.
    w.image.Free();
    XDestroyWindow(display, w.xid);
    XFlush(display);
    w.xid = 0;
    w.hasFocus = false;
    w.wantsFocus = false;
  }

  // Takes the last frame back out of the image, before the image goes or is remade.
  void Keep(Win& frame) override {
    XWin& w = X(frame);
    if (!w.onImage) return;
    w.onImage = false;
    if (!w.image.Valid()) {
      w.hasPixels = false;
      return;
    }
    CopyFromPlatform(w.image.Row(0), w.image.Pitch(), w.image.Width(), w.image.Height(), w.pixels);
  }

  // The window's image at its size; false when there is none.
  bool ReadyImage(XWin& w) {
    const int k = b.ScaleOf(w);
    const int width = w.state.clientWidth, height = w.state.clientHeight;
    if (w.image.Fits(display, width, height, k)) {
      w.image.WaitIdle();
      return true;
    }
    Keep(w);
    if (!w.image.Fit(display, width, height, k, useShm)) return false;
    if (w.hasPixels) Scale(w.pixels, w.image, w.image.PixelScale(), 0, 0, 0, w.pixels.Height());
    return true;
  }

  // A frame in the server's own format goes straight into the image where the image is at the
  // picture's size (scale 1, or the server scales): only the parts the drawing says changed
  // are copied and sent, or where it does not say, the band of rows that differ from what the
  // image shows.
  bool PresentDirect(Win& frame, const Surface& client, const Rect* damage, int count) override {
    XWin& w = X(frame);
    const bool sized =
        w.state.clientWidth == client.Width() && w.state.clientHeight == client.Height();
    if (!sized || !ReadyImage(w) || !w.image.Native() || w.image.PixelScale() != 1) return false;
    if (damage && w.onImage) {
      const int n = Narrow(client, w.image, damage, count);
      for (int i = 0; i < n; ++i) CopyRect(client, w.image, narrowed[i]);
      w.image.ShowRects(w.xid, 0, 0, narrowed, n);
      return true;
    }
    int first = 0, last = 0;
    CopyToPlatform(client, w.image.Row(0), w.image.Pitch(), w.onImage, first, last);
    w.onImage = true;
    w.hasPixels = true;
    if (first >= 0) w.image.Show(w.xid, 0, 0, first, last);
    return true;
  }

  void ShowNative(WindowId, Win& frame, int first, int last) override {
    XWin& w = X(frame);
    const bool sized =
        w.state.clientWidth == w.pixels.Width() && w.state.clientHeight == w.pixels.Height();
    if (!w.xid || !sized || !ReadyImage(w)) return;
    const int p = w.image.PixelScale();
    Scale(w.pixels, w.image, p, 0, 0, first, last);
    w.image.Show(w.xid, 0, 0, first * p, last * p);
  }

  // Shows a window's image again (it was exposed, or has just been mapped).
  void Show(XWin& w) {
    if (!w.xid || !w.hasPixels || !ReadyImage(w)) return;
    w.image.Show(w.xid, 0, 0, 0, w.image.Height());
  }

  Cursor BlankCursor() {
    if (blank) return blank;
    const char bits[1] = {0};
    const Pixmap p = XCreateBitmapFromData(display, root, bits, 1, 1);
    XColor black{};
    blank = XCreatePixmapCursor(display, p, p, &black, &black, 0, 0);
    XFreePixmap(display, p);
    return blank;
  }

  std::unique_ptr<Win> NewWin() const override { return std::make_unique<XWin>(); }
  bool HasNative(const Win& w) const override { return X(w).xid != 0; }

  void CloseNative(Win& w, bool keep) override {
    if (!keep) X(w).onImage = false;
    DestroyX(X(w));
  }

  void NativeCaption(Win& w) override { SetCaption(X(w).xid, w.caption); }
  void NativeTopmost(Win& w) override { SetTopmost(X(w)); }

  void NativePlace(Win& w, bool) override {
    int x = 0, y = 0, width = 0, height = 0;
    b.WindowRect(w, x, y, width, height);
    SetSizeHints(X(w).xid, x, y, width, height);
    XMoveResizeWindow(display, X(w).xid, x, y, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
    XFlush(display);
  }

  void RaiseNative(const Win& w) override { XRaiseWindow(display, X(w).xid); }

  void NativeIcon(Win& w) override {
    ApplyIcon(X(w));
    XFlush(display);
  }

  bool NativeHasFocus(const Win& w) const override { return X(w).hasFocus; }

  void FocusNative(Win& w) override {
    XSetInputFocus(display, X(w).xid, RevertToParent, CurrentTime);
    XFlush(display);
  }

  // A window covering the desktop, which the window manager is asked to keep above all. The
  // display's own modes stay as they are: the picture is scaled up on the desktop.
  bool OpenScreen(const DisplayMode&, const std::string& caption, bool& real) override {
    const DisplayMode d = Desktop();
    screen = MakeXWindow(0, 0, d.width, d.height);
    if (!screen) return false;
    real = false;
    SetCaption(screen, caption);
    SetSizeHints(screen, 0, 0, d.width, d.height);
    SetManagerHints(screen, false, false, 0, false, true, true);
    XDefineCursor(display, screen, BlankCursor());
    screenWantsFocus = true;
    XMapRaised(display, screen);
    return true;
  }

  void CloseScreen() override {
    if (screen) LeaveScreen();
  }

  void TitleScreen(const std::string& caption) override {
    if (screen) SetCaption(screen, caption);
  }

  bool ScreenFresh() const override { return !screenImage.Valid(); }

  void ShowComposed(const Surface& composed, int k, int left, int top, int y0, int y1) override {
    if (!screen) return;
    const bool fresh = !screenImage.Fits(display, composed.Width(), composed.Height(), k);
    if (fresh && !screenImage.Fit(display, composed.Width(), composed.Height(), k, useShm)) return;
    screenLeft = left;
    screenTop = top;
    if (fresh) BlackenAroundPicture();
    screenImage.WaitIdle();
    const int p = screenImage.PixelScale();
    Scale(composed, screenImage, p, 0, 0, y0, y1);
    screenImage.Show(screen, left, top, y0 * p, y1 * p);
  }

  void ShowComposedRects(const Surface& composed, int k, int left, int top, const Rect* rects,
                         int count) override {
    const bool same = screenImage.Fits(display, composed.Width(), composed.Height(), k) &&
                      left == screenLeft && top == screenTop;
    if (!screen || !same || screenImage.PixelScale() != 1 || !screenImage.Native()) {
      Platform::ShowComposedRects(composed, k, left, top, rects, count);
      return;
    }
    screenImage.WaitIdle();
    const int n = Narrow(composed, screenImage, rects, count);
    for (int i = 0; i < n; ++i) CopyRect(composed, screenImage, narrowed[i]);
    screenImage.ShowRects(screen, left, top, narrowed, n);
  }

  // Where the server scales, each pixel sent costs it k * k: the damage is narrowed to the
  // blocks that differ from what the image holds (the frame before), into narrowed. At scale 1
  // it is sent as it is, which costs less than the comparing.
  int Narrow(const Surface& frame, const X11Image& held, const Rect* damage, int count) {
    if (held.ServerScale() == 1 || count > TileDamage::kRects) {
      const int n = std::min(count, TileDamage::kRects);
      std::copy(damage, damage + n, narrowed);
      return n;
    }
    changed.Reset(kNarrowBlock, frame.Width(), frame.Height());
    if (!changed.Fits()) {
      std::copy(damage, damage + count, narrowed);
      return count;
    }
    for (int i = 0; i < count; ++i) {
      const Rect& r = damage[i];
      for (int y = r.top - r.top % kNarrowBlock; y < r.bottom; y += kNarrowBlock) {
        const int y0 = std::max(y, r.top), y1 = std::min(y + kNarrowBlock, r.bottom);
        for (int x = r.left - r.left % kNarrowBlock; x < r.right; x += kNarrowBlock) {
          const int x0 = std::max(x, r.left), x1 = std::min(x + kNarrowBlock, r.right);
          bool differ = false;
          for (int row = y0; row < y1 && !differ; ++row) {
            const std::uint32_t* was = held.Row(row) + x0;
            const Color* now = frame.Row(row) + x0;
            // A whole block's row in a fixed size, which the compiler compares inline.
            if (x1 - x0 == kNarrowBlock) {
              differ = std::memcmp(was, now, kNarrowBlock * sizeof(Color)) != 0;
            } else {
              differ =
                  std::memcmp(was, now, static_cast<std::size_t>(x1 - x0) * sizeof(Color)) != 0;
            }
          }
          if (differ) changed.Add({x0, y0, x1, y1});
        }
      }
    }
    return changed.Rects(narrowed, TileDamage::kRects);
  }

  // The full-screen window's margins about the picture, black.
  void BlackenAroundPicture() {
    const DisplayMode d = Desktop();
    const int s = screenImage.ServerScale();
    const int w = screenImage.Width() * s, h = screenImage.Height() * s;
    const int right = screenLeft + w, bottom = screenTop + h;
    screenImage.Blacken(screen, 0, 0, d.width, screenTop);
    screenImage.Blacken(screen, 0, bottom, d.width, d.height - bottom);
    screenImage.Blacken(screen, 0, screenTop, screenLeft, h);
    screenImage.Blacken(screen, right, screenTop, d.width - right, h);
  }

  void ApplyCursor(bool shown) override {
    for (auto& [id, w] : b.windows_) {
      const Window xid = X(*w).xid;
      if (!xid) continue;
      if (shown) {
        XUndefineCursor(display, xid);
      } else {
        XDefineCursor(display, xid, BlankCursor());
      }
    }
    if (screen) XDefineCursor(display, screen, BlankCursor());
    XFlush(display);
  }

  void LeaveScreen() {
    screenImage.Free();
    XDestroyWindow(display, screen);
    XFlush(display);
    screen = 0;
    screenWantsFocus = false;
  }

  WindowId FromX(Window xid) const {
    if (xid == 0) return 0;
    return b.WindowOf(xid == screen, [xid](const Win& w) { return X(w).xid == xid; });
  }

  XWin* WinOf(Window xid) {
    if (xid == 0) return nullptr;
    for (auto& [id, w] : b.windows_) {
      if (X(*w).xid == xid) return &X(*w);
    }
    return nullptr;
  }

  // A pointer position on one of our X windows as a window and its client pixel.
  bool MapPointer(Window xid, int px, int py, Event& e) {
    return b.MapPointer(FromX(xid), xid == screen && screen, px, py, e);
  }

  static ShiftState ShiftOf(unsigned state) {
    ShiftState s;
    s.shift = (state & ShiftMask) != 0;
    s.ctrl = (state & ControlMask) != 0;
    s.alt = (state & Mod1Mask) != 0;
    return s;
  }

  // A key pressed or let go, with the keyboard's auto-repeat told apart.
  bool TranslateKey(XEvent& ev, Event& e) {
    XKeyEvent& k = ev.xkey;
    const unsigned code = k.keycode & 255;
    const bool down = ev.type == KeyPress;
    if (!down && !detectableRepeat && NextIsRepeat(k)) return false;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.key = VirtualKeyOf(XLookupKeysym(&k, 0), XLookupKeysym(&k, 1));
    e.window = FromX(k.window);
    e.shift = ShiftOf(k.state);
    // The state is the one before this key: a modifier counts for its own press.
    if (e.key == vk::Shift) e.shift.shift = down;
    if (e.key == vk::Control) e.shift.ctrl = down;
    if (e.key == vk::Menu) e.shift.alt = down;
    e.shift.repeat = down && held[code];
    held[code] = down;
    return e.key != 0 && e.window != 0;
  }

  // Without detectable auto-repeat, a repeat is a release and a press at the same moment.
  bool NextIsRepeat(const XKeyEvent& release) {
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
  }

  // The keys' state as the server tells it when a window of ours gets the keyboard: a key let
  // go while none of ours had it is let go now.
  void KeymapChanged(const XKeymapEvent& km) {
    for (int code = 8; code < 256; ++code) {
      const bool down = (km.key_vector[code / 8] >> (code % 8)) & 1;
      if (down || !held[code]) continue;
      held[code] = false;
      Event up;
      up.type = EventType::KeyUp;
      const KeySym unshifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
      const KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 1);
      up.key = VirtualKeyOf(unshifted, shifted);
      up.window = b.focus_;
      if (up.key != 0 && up.window != 0) pending.Push(up);
    }
  }

  bool TranslateFocus(const XFocusChangeEvent& f, Event& e) {
    if (f.detail == NotifyInferior || f.detail == NotifyPointer) return false;
    const bool in = f.type == FocusIn;
    if (XWin* w = WinOf(f.window)) {
      w->hasFocus = in;
    } else if (f.window != screen || !screen) {
      return false;
    }
    e.window = FromX(f.window);
    if (in && f.window != screen) b.focus_ = e.window;
    e.type = in ? EventType::Activate : EventType::Deactivate;
    return e.window != 0;
  }

  // The window is on the screen: it may take the keys now, and shows its picture.
  void Mapped(Window xid) {
    if (xid == screen && screen) {
      if (screenWantsFocus) XSetInputFocus(display, screen, RevertToParent, CurrentTime);
      screenWantsFocus = false;
      return;
    }
    XWin* w = WinOf(xid);
    if (!w) return;
    if (w->wantsFocus) {
      XSetInputFocus(display, xid, RevertToParent, CurrentTime);
      w->wantsFocus = false;
    }
  }

  // A window destroyed by someone else (ours have lost their id by the time the server tells):
  // its image goes without waiting for the server, and the window is asked to close, as a
  // window manager's close would.
  bool Destroyed(Window xid, Event& e) {
    const WindowId id = FromX(xid);
    if (xid == screen && screen) {
      screenImage.Abandon();
      screen = 0;
    } else if (XWin* w = WinOf(xid)) {
      w->onImage = false;
      w->image.Abandon();
      w->xid = 0;
      w->hasFocus = false;
    }
    e.type = EventType::Close;
    e.window = id;
    return id != 0;
  }

  bool TranslateExpose(const XExposeEvent& x, Event& e) {
    // One repaint for a run of exposures.
    if (x.count > 0) return false;
    if (x.window == screen && screen) {
      if (screenImage.Valid()) {
        BlackenAroundPicture();
        screenImage.Show(screen, screenLeft, screenTop, 0, screenImage.Height());
      }
    } else if (XWin* w = WinOf(x.window)) {
      // Shown again at once from the last frame; the form paints afresh as well.
      Show(*w);
    } else {
      return false;
    }
    e.type = kExposeEvent;
    e.window = FromX(x.window);
    return e.window != 0;
  }

  bool TranslateButton(const XButtonEvent& b, Event& e) {
    switch (b.button) {
      case Button1: e.button = MouseButton::Left; break;
      case Button2: e.button = MouseButton::Middle; break;
      case Button3: e.button = MouseButton::Right; break;
      default: return false;  // the wheel
    }
    if (!MapPointer(b.window, b.x, b.y, e)) return false;
    e.type = b.type == ButtonPress ? EventType::MouseDown : EventType::MouseUp;
    e.shift = ShiftOf(b.state);
    return true;
  }

  bool TranslateMotion(const XMotionEvent& m, Event& e) {
    if (!MapPointer(m.window, m.x, m.y, e)) return false;
    e.type = EventType::MouseMove;
    e.shift = ShiftOf(m.state);
    e.shift.left = (m.state & Button1Mask) != 0;
    e.shift.middle = (m.state & Button2Mask) != 0;
    e.shift.right = (m.state & Button3Mask) != 0;
    return true;
  }

  bool ShmCompleted(const XEvent& ev) {
    if (screenImage.Completes(ev)) return true;
    for (auto& [id, w] : b.windows_) {
      if (X(*w).image.Completes(ev)) return true;
    }
    return false;
  }

  // One X event as ours; false for those the windows do not see.
  bool Translate(XEvent& ev, Event& e) {
    e = Event{};
    switch (ev.type) {
      case KeyPress:
      case KeyRelease: return TranslateKey(ev, e);
      case ButtonPress:
      case ButtonRelease: return TranslateButton(ev.xbutton, e);
      case MotionNotify: return TranslateMotion(ev.xmotion, e);
      case FocusIn:
      case FocusOut: return TranslateFocus(ev.xfocus, e);
      case KeymapNotify: KeymapChanged(ev.xkeymap); return false;
      case Expose: return TranslateExpose(ev.xexpose, e);
      case MapNotify: Mapped(ev.xmap.window); return false;
      case DestroyNotify: return Destroyed(ev.xdestroywindow.window, e);
      case ClientMessage:
        if (ev.xclient.message_type != atom.protocols ||
            static_cast<Atom>(ev.xclient.data.l[0]) != atom.deleteWindow) {
          return false;
        }
        e.type = EventType::Close;
        e.window = FromX(ev.xclient.window);
        return e.window != 0;
      default: ShmCompleted(ev); return false;
    }
  }

  // Waits on the connection and the signals until untilMs; true when a signal came.
  bool Sleep(std::int64_t untilMs, std::int64_t nowMs) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    const std::int64_t wait = std::min<std::int64_t>(untilMs - nowMs, INT_MAX);
    if (poll(fds, signalPipe[0] >= 0 ? 2 : 1, static_cast<int>(wait)) <= 0) return false;
    if (signalPipe[0] < 0 || !(fds[1].revents & POLLIN)) return false;
    char drain[16];
    while (read(signalPipe[0], drain, sizeof drain) > 0) {
    }
    return true;
  }
};

X11Backend::X11Backend() : impl_(std::make_unique<Impl>(*this)) {
  Impl& m = *impl_;
  platform_ = &m;
  InstallX11ErrorHandler();
  m.display = XOpenDisplay(nullptr);
  if (!m.display) {
    const char* name = XDisplayName(nullptr);
    error_ = name && *name ? std::string("cannot open the X display ") + name
                           : std::string("no display to open a window on (DISPLAY is not set)");
    return;
  }
  // The game's pixels need a true-colour screen; with a palette the window would stay black.
  if (const int depth = DefaultDepth(m.display, DefaultScreen(m.display)); depth < 15) {
    error_ = "the game needs a screen of 15-bit colour or more; this one has " +
             std::to_string(depth) + "-bit colour";
    // Kept open for TellStartFailure's box.
    return;
  }
  ok_ = true;
  m.screenNumber = DefaultScreen(m.display);
  m.root = RootWindow(m.display, m.screenNumber);
  m.InternAtoms();
  Bool supported = False;
  m.detectableRepeat = XkbSetDetectableAutoRepeat(m.display, True, &supported) && supported;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  m.useShm = XShmQueryVersion(m.display, &major, &minor, &pixmaps) != 0;
  CatchSignals();
}

X11Backend::~X11Backend() {
  Impl& m = *impl_;
  if (!ok_) {
    if (m.display) XCloseDisplay(m.display);
    return;
  }
  for (auto& [id, w] : windows_) {
    Impl::X(*w).onImage = false;
    m.DestroyX(Impl::X(*w));
  }
  if (m.screen) m.LeaveScreen();
  if (m.blank) XFreeCursor(m.display, m.blank);
  XCloseDisplay(m.display);
  ReleaseSignals();
}

bool X11Backend::SharedMemory() const { return impl_->useShm; }

void X11Backend::TellStartFailure(std::string_view caption, std::string_view text) {
  // Only a display that opened can show it; a working one uses the toolkit's own boxes.
  if (!ok_ && impl_->display) ShowX11Notice(impl_->display, caption, text);
}

std::int64_t X11Backend::NowMs() { return MonotonicMs() - impl_->startMs; }

bool X11Backend::WaitEvent(Event& e, std::int64_t untilMs) {
  Impl& m = *impl_;
  if (!ok_) {
    // Nothing can be shown or asked: the program ends.
    e = Event{};
    e.type = EventType::Quit;
    return true;
  }
  for (;;) {
    if (m.pending.Pop(e)) return true;
    while (XPending(m.display) > 0) {
      XEvent ev;
      XNextEvent(m.display, &ev);
      if (m.Translate(ev, e)) return true;
      if (!m.pending.Empty()) break;
    }
    if (!m.pending.Empty()) continue;
    const std::int64_t now = NowMs();
    if (now >= untilMs) return false;
    if (m.Sleep(untilMs, now)) {
      e = Event{};
      e.type = EventType::Quit;
      return true;
    }
  }
}

int X11Backend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1) return EvdevJoysticks::kNoStick;
  impl_->sticks.Poll(NowMs());
  return impl_->sticks.JoyGetPos(id, state);
}

}  // namespace tk
