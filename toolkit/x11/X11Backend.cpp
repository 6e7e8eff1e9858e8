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
#include <deque>
#include <map>
#include <vector>

#include "toolkit/Library.h"
#include "toolkit/Scale.h"
#include "toolkit/Utf8.h"
#include "toolkit/linux/EvdevJoysticks.h"
#include "toolkit/x11/X11Keys.h"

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

constexpr int kDispChangeFailed = -1;
constexpr int kDispChangeBadMode = -2;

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

// The program's file name: the windows' class, which desktops match with its desktop entry.
std::string ProgramName() {
  const std::string path = ProgramPath(4096);
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string("vorpa") : name;
}

}  // namespace

struct X11Backend::Impl {
  struct Win {
    WindowState state;
    std::string caption;
    Window xid = 0;
    X11Image image;        // what the window shows, at its scale
    Surface pixels;        // the last frame presented, unless onImage
    bool onImage = false;  // the last frame lives only in the image, as it is
    bool hasPixels = false;
    bool wantsFocus = false;  // given the keys once it is on the screen
    bool hasFocus = false;
    Surface icon;
    std::vector<std::uint8_t> iconMask;
    int order = 0;  // stacking: higher is nearer the user
  };

  Display* display = nullptr;
  int screenNumber = 0;
  Window root = 0;
  bool ok = false;
  bool useShm = false;
  std::string error;
  std::int64_t startMs = MonotonicMs();
  std::map<WindowId, Win> windows;
  WindowId nextId = 1;
  int orderCounter = 0;
  WindowId focus = 0;  // where keys go while one window shows the whole screen
  std::deque<Event> pending;
  std::vector<const Win*> stack;
  std::string className = ProgramName();

  struct Atoms {
    Atom protocols, deleteWindow, netName, utf8, netIcon, netPid, netState, stateAbove,
        stateFullscreen, stateSkipTaskbar, stateSkipPager, windowType, typeDialog, typeNormal,
        motifHints;
  } atom{};

  // Keys held, by X key code; with detectable auto-repeat a press of a held key is a repeat.
  bool held[256] = {};
  bool detectableRepeat = false;

  // Full screen: one window covering the display shows every window in the mode's space.
  bool full = false;
  DisplayMode mode;
  Window screen = 0;
  X11Image screenImage;
  bool screenWantsFocus = false;
  Surface composed;
  int fsScale = 0;
  int fsLeft = 0;
  int fsTop = 0;

  int cursorCount = 0;
  Cursor blank = 0;

  // Opened at the first question, which comes in play, after the first frame.
  EvdevJoysticks sticks;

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

  DisplayMode Desktop() const {
    if (!ok) return {1024, 768, 32};
    int bpp = DefaultDepth(display, screenNumber);
    // A 24-bit depth is kept in 32-bit pixels, as the platform reports it.
    if (bpp == 24) bpp = 32;
    return {DisplayWidth(display, screenNumber), DisplayHeight(display, screenNumber), bpp};
  }

  int ScaleOf(const Win& w) const {
    const DisplayMode d = Desktop();
    if (w.state.dialog) {
      // A box is shown at its owner's scale, or at a game window's, never blown up to its own.
      auto it = windows.find(w.state.owner);
      if (it != windows.end() && !it->second.state.dialog) return ScaleOf(it->second);
      return WindowScaleFor(d.width, d.height, 479, 359);
    }
    return WindowScaleFor(d.width, d.height, w.state.clientWidth, w.state.clientHeight);
  }

  static constexpr int kFrameWidth = 6;
  static constexpr int kFrameHeight = 25;
  static int OuterWidth(const Win& w) {
    return w.state.clientWidth + (w.state.bordered ? kFrameWidth : 0);
  }
  static int OuterHeight(const Win& w) {
    return w.state.clientHeight + (w.state.bordered ? kFrameHeight : 0);
  }
  static int ClientLeft(const Win& w) {
    return w.state.left + (w.state.bordered ? kFrameWidth / 2 : 0);
  }
  static int ClientTop(const Win& w) {
    return w.state.top + (w.state.bordered ? kFrameHeight - kFrameWidth / 2 : 0);
  }

  // A window wholly off the desktop (the background window parked at (-5, -5)) needs no
  // X window; neither does any window while the screen is taken over.
  bool WantsXWindow(const Win& w) const {
    if (full || !w.state.visible) return false;
    const DisplayMode d = Desktop();
    return w.state.left + OuterWidth(w) > 0 && w.state.top + OuterHeight(w) > 0 &&
           w.state.left < d.width && w.state.top < d.height && w.state.clientWidth > 0 &&
           w.state.clientHeight > 0;
  }

  // Scaled windows grow about the desktop's centre, so a centred window stays centred.
  void RealPosition(const Win& w, int& x, int& y) const {
    const DisplayMode d = Desktop();
    const int k = ScaleOf(w);
    x = d.width / 2 + k * (ClientLeft(w) - d.width / 2);
    y = d.height / 2 + k * (ClientTop(w) - d.height / 2);
  }

  Window OwnerXid(const Win& w) const {
    auto it = windows.find(w.state.owner);
    return w.state.owner != 0 && it != windows.end() ? it->second.xid : 0;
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
  // state of a mapped window), and without one the stacking is ours.
  void SetTopmost(Win& w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w.xid;
    ev.xclient.message_type = atom.netState;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = w.state.topmost ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    ev.xclient.data.l[1] = static_cast<long>(atom.stateAbove);
    ev.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    if (w.state.topmost) XRaiseWindow(display, w.xid);
    RaiseNearerThan(w);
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
    if (cursorCount < 0 || full) XDefineCursor(display, xid, BlankCursor());
    return xid;
  }

  void CreateX(WindowId id, Win& w) {
    int x = 0, y = 0;
    RealPosition(w, x, y);
    const int k = ScaleOf(w);
    const int width = w.state.clientWidth * k, height = w.state.clientHeight * k;
    w.xid = MakeXWindow(x, y, width, height);
    if (!w.xid) return;
    SetCaption(w.xid, w.caption);
    SetSizeHints(w.xid, x, y, width, height);
    SetManagerHints(w.xid, w.state.bordered, w.state.dialog, w.state.dialog ? OwnerXid(w) : 0,
                    w.state.topmost, w.state.taskbar, false);
    ApplyIcon(w);
    // A box takes the keys itself, and so does the window that had them: there may be no
    // window manager to give them.
    w.wantsFocus = w.state.dialog || id == focus;
    XMapWindow(display, w.xid);
    RaiseNearerThan(w);
    XFlush(display);
  }

  // A window that gets its X window late (the background, moved onto the screen) lands above
  // the windows nearer the user; those go back on top, nearest last. Topmost windows are
  // nearer than all others.
  void RaiseNearerThan(const Win& w) {
    stack.clear();
    for (const auto& [id, other] : windows) {
      const bool nearer =
          other.state.topmost != w.state.topmost ? other.state.topmost : other.order > w.order;
      if (&other != &w && other.xid && nearer) stack.push_back(&other);
    }
    std::sort(stack.begin(), stack.end(), [](const Win* a, const Win* b) {
      if (a->state.topmost != b->state.topmost) return !a->state.topmost;
      return a->order < b->order;
    });
    for (const Win* other : stack) XRaiseWindow(display, other->xid);
  }

  void ApplyIcon(Win& w) {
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

  void DestroyX(Win& w) {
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

  void Reconcile(WindowId id, Win& w) {
    const bool want = WantsXWindow(w);
    if (want && !w.xid) CreateX(id, w);
    if (!want && w.xid) DestroyX(w);
  }

  // Takes the last frame back out of the image, before the image goes or is remade.
  void Keep(Win& w) {
    if (!w.onImage) return;
    w.onImage = false;
    if (!w.image.Valid()) {
      w.hasPixels = false;
      return;
    }
    w.pixels.Resize(w.image.Width(), w.image.Height());
    for (int y = 0; y < w.image.Height(); ++y) {
      std::memcpy(w.pixels.Row(y), w.image.Row(y),
                  static_cast<std::size_t>(w.image.Width()) * sizeof(Color));
    }
  }

  // The window's image at its size; false when there is none.
  bool ReadyImage(Win& w) {
    const int k = ScaleOf(w);
    const int width = w.state.clientWidth * k, height = w.state.clientHeight * k;
    if (w.image.Valid() && w.image.Width() == width && w.image.Height() == height) {
      w.image.WaitIdle();
      return true;
    }
    Keep(w);
    if (!w.image.Resize(display, width, height, useShm)) return false;
    if (w.hasPixels) Scale(w.pixels, w.image, k, 0, 0, 0, w.pixels.Height());
    return true;
  }

  // A frame at scale 1 in the server's own format goes straight into the image, compared row
  // by row with what it shows; only the band of rows that differ is sent.
  bool PresentDirect(Win& w, const Surface& client) {
    const std::size_t bytes = static_cast<std::size_t>(client.Width()) * sizeof(Color);
    int first = -1, last = -1;
    for (int y = 0; y < client.Height(); ++y) {
      std::uint32_t* row = w.image.Row(y);
      if (w.onImage && std::memcmp(row, client.Row(y), bytes) == 0) continue;
      std::memcpy(row, client.Row(y), bytes);
      if (first < 0) first = y;
      last = y + 1;
    }
    w.onImage = true;
    w.hasPixels = true;
    if (first < 0) return false;
    w.image.Show(w.xid, 0, 0, first, last);
    return true;
  }

  void Present(Win& w, const Surface& client) {
    const bool sized =
        w.state.clientWidth == client.Width() && w.state.clientHeight == client.Height();
    if (!full && w.xid && sized && ReadyImage(w) && w.image.Native() && ScaleOf(w) == 1) {
      PresentDirect(w, client);
      return;
    }
    Keep(w);
    int first = 0, last = 0;
    if (!TakeFrame(w.pixels, w.hasPixels, client, first, last)) return;
    if (full) {
      ShowScreen(ClientTop(w) + first, ClientTop(w) + last);
      return;
    }
    if (!w.xid || !sized || !ReadyImage(w)) return;
    const int k = ScaleOf(w);
    Scale(w.pixels, w.image, k, 0, 0, first, last);
    w.image.Show(w.xid, 0, 0, first * k, last * k);
  }

  // Shows a window's image again (it was exposed, or has just been mapped).
  void Show(Win& w) {
    if (!w.xid || !w.hasPixels || !ReadyImage(w)) return;
    w.image.Show(w.xid, 0, 0, 0, w.image.Height());
  }

  // Every visible window in the mode's space, nearest last, scaled and centred on black; only
  // the mode's rows fromRow..toRow-1 when only they can have changed.
  void ShowScreen(int fromRow = 0, int toRow = INT_MAX) {
    if (!screen) return;
    const DisplayMode d = Desktop();
    const bool fresh = !screenImage.Valid();
    if (!screenImage.Resize(display, d.width, d.height, useShm)) return;
    screenImage.WaitIdle();
    composed.Resize(mode.width, mode.height);
    const int y0 = fresh ? 0 : std::max(0, fromRow);
    const int y1 = fresh ? mode.height : std::min(mode.height, toRow);
    if (y0 >= y1) return;
    ComposeRows(y0, y1);
    fsScale = FillScaleFor(d.width, d.height, mode.width, mode.height);
    fsLeft = std::max(0, (d.width - mode.width * fsScale) / 2);
    fsTop = std::max(0, (d.height - mode.height * fsScale) / 2);
    Scale(composed, screenImage, fsScale, fsLeft, fsTop, y0, y1);
    screenImage.Show(screen, 0, 0, fsTop + y0 * fsScale, fsTop + y1 * fsScale);
  }

  void ComposeRows(int y0, int y1) {
    std::fill(composed.Row(y0), composed.Row(y0) + static_cast<std::size_t>(y1 - y0) * mode.width,
              kBlack);
    stack.clear();  // keeps its room: presenting allocates nothing
    for (const auto& [id, w] : windows) {
      if (w.state.visible && w.hasPixels) stack.push_back(&w);
    }
    std::sort(stack.begin(), stack.end(), [](const Win* a, const Win* b) {
      if (a->state.topmost != b->state.topmost) return !a->state.topmost;
      return a->order < b->order;
    });
    for (const Win* w : stack) {
      const int left = ClientLeft(*w), top = ClientTop(*w);
      const int x0 = std::max(0, -left);
      const int x1 = std::min(w->pixels.Width(), composed.Width() - left);
      if (x1 <= x0) continue;
      for (int y = std::max(0, y0 - top); y < std::min(w->pixels.Height(), y1 - top); ++y) {
        std::memcpy(composed.Row(top + y) + left + x0, w->pixels.Row(y) + x0,
                    static_cast<std::size_t>(x1 - x0) * sizeof(Color));
      }
    }
  }

  // The full-screen window is named after the window that has the keys.
  void RetitleScreen() {
    if (!screen) return;
    if (auto it = windows.find(focus); it != windows.end()) SetCaption(screen, it->second.caption);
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

  void ApplyCursor() {
    const bool shown = cursorCount >= 0 && !full;
    for (auto& [id, w] : windows) {
      if (!w.xid) continue;
      if (shown) {
        XUndefineCursor(display, w.xid);
      } else {
        XDefineCursor(display, w.xid, BlankCursor());
      }
    }
    if (screen) XDefineCursor(display, screen, BlankCursor());
    XFlush(display);
  }

  bool Enter(const DisplayMode& m) {
    if (screen) LeaveScreen();
    full = true;
    mode = m;
    for (auto& [id, w] : windows) Reconcile(id, w);
    const DisplayMode d = Desktop();
    screen = MakeXWindow(0, 0, d.width, d.height);
    if (!screen) {
      full = false;
      for (auto& [id, w] : windows) Reconcile(id, w);
      return false;
    }
    std::string caption;
    if (auto it = windows.find(focus); it != windows.end()) caption = it->second.caption;
    SetCaption(screen, caption);
    SetSizeHints(screen, 0, 0, d.width, d.height);
    SetManagerHints(screen, false, false, 0, false, true, true);
    XDefineCursor(display, screen, BlankCursor());
    screenWantsFocus = true;
    XMapRaised(display, screen);
    ShowScreen();
    return true;
  }

  void LeaveScreen() {
    screenImage.Free();
    XDestroyWindow(display, screen);
    XFlush(display);
    screen = 0;
    screenWantsFocus = false;
  }

  void Leave() {
    if (!full) return;
    full = false;
    fsScale = 0;
    if (screen) LeaveScreen();
    for (auto& [id, w] : windows) Reconcile(id, w);
    ApplyCursor();
  }

  WindowId FromX(Window xid) const {
    if (xid == 0) return 0;
    if (xid == screen) return focus;
    for (const auto& [id, w] : windows) {
      if (w.xid == xid) return id;
    }
    return 0;
  }

  Win* WinOf(Window xid) {
    for (auto& [id, w] : windows) {
      if (w.xid == xid && xid != 0) return &w;
    }
    return nullptr;
  }

  // A pointer position on one of our X windows as a window and its client pixel.
  bool MapPointer(Window xid, int px, int py, Event& e) {
    if (full && xid == screen && screen) {
      const auto origin = [&](const Win& w) { return std::pair{ClientLeft(w), ClientTop(w)}; };
      return FullScreenPointer(windows, px, py, fsLeft, fsTop, fsScale, origin, e.window, e.x, e.y);
    }
    const WindowId id = FromX(xid);
    auto it = windows.find(id);
    if (it == windows.end()) return false;
    const int k = ScaleOf(it->second);
    e.window = id;
    e.x = FromWindow(px, k);
    e.y = FromWindow(py, k);
    return true;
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
      up.window = focus;
      if (up.key != 0 && up.window != 0) pending.push_back(up);
    }
  }

  bool TranslateFocus(const XFocusChangeEvent& f, Event& e) {
    if (f.detail == NotifyInferior || f.detail == NotifyPointer) return false;
    const bool in = f.type == FocusIn;
    if (Win* w = WinOf(f.window)) {
      w->hasFocus = in;
    } else if (f.window != screen || !screen) {
      return false;
    }
    e.window = FromX(f.window);
    if (in && f.window != screen) focus = e.window;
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
    Win* w = WinOf(xid);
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
    } else if (Win* w = WinOf(xid)) {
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
      if (screenImage.Valid()) screenImage.Show(screen, 0, 0, 0, screenImage.Height());
    } else if (Win* w = WinOf(x.window)) {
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
    for (auto& [id, w] : windows) {
      if (w.image.Completes(ev)) return true;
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

X11Backend::X11Backend() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  InstallX11ErrorHandler();
  m.display = XOpenDisplay(nullptr);
  if (!m.display) {
    const char* name = XDisplayName(nullptr);
    m.error = name && *name ? std::string("cannot open the X display ") + name
                            : std::string("no display to open a window on (DISPLAY is not set)");
    return;
  }
  // The game's pixels need a true-colour screen; with a palette the window would stay black.
  if (const int depth = DefaultDepth(m.display, DefaultScreen(m.display)); depth < 15) {
    m.error = "the game needs a screen of 15-bit colour or more; this one has " +
              std::to_string(depth) + "-bit colour";
    XCloseDisplay(m.display);
    m.display = nullptr;
    return;
  }
  m.ok = true;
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
  if (!m.ok) return;
  for (auto& [id, w] : m.windows) {
    w.onImage = false;
    m.DestroyX(w);
  }
  if (m.screen) m.LeaveScreen();
  if (m.blank) XFreeCursor(m.display, m.blank);
  XCloseDisplay(m.display);
  ReleaseSignals();
}

bool X11Backend::Ok() const { return impl_->ok; }
const std::string& X11Backend::Error() const { return impl_->error; }
bool X11Backend::SharedMemory() const { return impl_->useShm; }

int X11Backend::ScaleFor(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight) {
  return WindowScaleFor(desktopWidth, desktopHeight, clientWidth, clientHeight);
}

int X11Backend::WindowScale(int clientWidth, int clientHeight) const {
  const DisplayMode d = impl_->Desktop();
  return ScaleFor(d.width, d.height, clientWidth, clientHeight);
}

int X11Backend::FullScreenScale() const { return impl_->full ? impl_->fsScale : 0; }
bool X11Backend::InFullScreen() const { return impl_->full; }
bool X11Backend::RealModeInForce() const { return false; }

std::int64_t X11Backend::NowMs() { return MonotonicMs() - impl_->startMs; }

bool X11Backend::WaitEvent(Event& e, std::int64_t untilMs) {
  Impl& m = *impl_;
  if (!m.ok) {
    // Nothing can be shown or asked: the program ends.
    e = Event{};
    e.type = EventType::Quit;
    return true;
  }
  for (;;) {
    if (!m.pending.empty()) {
      e = m.pending.front();
      m.pending.pop_front();
      return true;
    }
    while (XPending(m.display) > 0) {
      XEvent ev;
      XNextEvent(m.display, &ev);
      if (m.Translate(ev, e)) return true;
      if (!m.pending.empty()) break;
    }
    if (!m.pending.empty()) continue;
    const std::int64_t now = NowMs();
    if (now >= untilMs) return false;
    if (m.Sleep(untilMs, now)) {
      e = Event{};
      e.type = EventType::Quit;
      return true;
    }
  }
}

WindowId X11Backend::CreateWindow(const WindowState& state) {
  Impl& m = *impl_;
  const WindowId id = m.nextId++;
  Impl::Win& w = m.windows[id];
  w.state = state;
  w.caption = std::string(state.caption);
  w.state.caption = {};
  w.order = ++m.orderCounter;
  if (state.visible) m.focus = id;
  if (m.ok) {
    m.Reconcile(id, w);
    if (state.visible) m.RetitleScreen();
  }
  return id;
}

void X11Backend::UpdateWindow(WindowId id, const WindowState& state) {
  Impl& m = *impl_;
  auto it = m.windows.find(id);
  if (it == m.windows.end()) return;
  Impl::Win& w = it->second;
  const WindowState old = w.state;
  const std::string oldCaption = w.caption;
  w.state = state;
  w.caption = std::string(state.caption);
  w.state.caption = {};
  if (state.visible && !old.visible) {
    w.order = ++m.orderCounter;
    m.focus = id;
  }
  if (!m.ok) return;
  // A border added or taken away moves the client area, and the window manager reads it only
  // before the window shows: placed afresh.
  if (w.xid && old.bordered != state.bordered) m.DestroyX(w);
  m.Reconcile(id, w);
  if (!w.xid) {
    if (m.full) {
      if (m.focus == id) m.RetitleScreen();
      m.ShowScreen();
    }
    return;
  }
  if (w.caption != oldCaption) m.SetCaption(w.xid, w.caption);
  if (old.topmost != state.topmost) m.SetTopmost(w);
  if (old.left != state.left || old.top != state.top || old.clientWidth != state.clientWidth ||
      old.clientHeight != state.clientHeight) {
    int x = 0, y = 0;
    m.RealPosition(w, x, y);
    const int k = m.ScaleOf(w);
    const int width = state.clientWidth * k, height = state.clientHeight * k;
    m.SetSizeHints(w.xid, x, y, width, height);
    XMoveResizeWindow(m.display, w.xid, x, y, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
    XFlush(m.display);
  }
}

void X11Backend::Present(WindowId id, const Surface& client) {
  Impl& m = *impl_;
  auto it = m.windows.find(id);
  if (it == m.windows.end()) return;
  Impl::Win& w = it->second;
  if (!m.ok) {
    int first = 0, last = 0;
    TakeFrame(w.pixels, w.hasPixels, client, first, last);
    return;
  }
  m.Present(w, client);
}

void X11Backend::DestroyWindow(WindowId id) {
  Impl& m = *impl_;
  auto it = m.windows.find(id);
  if (it == m.windows.end()) return;
  const bool hadFocus = it->second.hasFocus;
  const Window owner = it->second.state.dialog ? m.OwnerXid(it->second) : 0;
  it->second.onImage = false;  // its last frame is not wanted again
  m.DestroyX(it->second);
  m.windows.erase(it);
  // The keys go back to the window the box was for.
  if (hadFocus && owner) {
    XSetInputFocus(m.display, owner, RevertToParent, CurrentTime);
    XFlush(m.display);
  }
  if (m.focus == id) {
    m.focus = 0;
    int best = -1;
    for (const auto& [other, w] : m.windows) {
      if (w.state.visible && w.order > best) {
        best = w.order;
        m.focus = other;
      }
    }
    // The full-screen window is named after the window that has the keys again.
    m.RetitleScreen();
  }
  if (m.full) m.ShowScreen();
}

void X11Backend::SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) {
  auto it = impl_->windows.find(id);
  if (it == impl_->windows.end()) return;
  Impl::Win& w = it->second;
  w.icon = icon;
  w.iconMask.assign(icon.Pixels().size(), 0);
  if (transparent) w.iconMask.assign(transparent, transparent + icon.Pixels().size());
  if (impl_->ok && w.xid) {
    impl_->ApplyIcon(w);
    XFlush(impl_->display);
  }
}

DisplayMode X11Backend::CurrentDisplayMode() {
  if (impl_->full) return impl_->mode;
  return impl_->Desktop();
}

int X11Backend::ChangeDisplayMode(const DisplayMode& mode) {
  Impl& m = *impl_;
  if (!m.ok) return kDispChangeFailed;
  const DisplayMode desktop = m.Desktop();
  if (mode.width == desktop.width && mode.height == desktop.height) {
    m.Leave();
    return 0;
  }
  if (mode.width <= 0 || mode.height <= 0 || mode.width > desktop.width ||
      mode.height > desktop.height) {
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
  // The display's own modes stay as they are: the picture is scaled up on the desktop.
  return m.Enter(mode) ? 0 : kDispChangeFailed;
}

int X11Backend::ShowCursor(bool show) {
  impl_->cursorCount += show ? 1 : -1;
  if (impl_->ok) impl_->ApplyCursor();
  return impl_->cursorCount;
}

int X11Backend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1) return EvdevJoysticks::kNoStick;
  impl_->sticks.Poll(NowMs());
  return impl_->sticks.JoyGetPos(id, state);
}

void* X11Backend::LoadLibrary(std::string_view name) { return LoadPlatformLibrary(name); }

void* X11Backend::GetProcAddress(void* library, const char* symbol) {
  return LookUpFunction(library, symbol);
}

std::string X11Backend::ProgramFolder() { return RunningProgramFolder(); }

}  // namespace tk
