#include "toolkit/win32/Win32Backend.h"

// windows.h first: mmsystem.h needs its types.
// clang-format off
#include "toolkit/win32/WinApi.h"
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "toolkit/JoystickPoll.h"
#include "toolkit/PadKeys.h"
#include "toolkit/Scale.h"

namespace tk {
namespace {

constexpr char kWindowClass[] = "VorpaWindow";
constexpr DWORD kBorderedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kBorderlessStyle = WS_POPUP;

static_assert(sizeof(DEVMODEA) == 156, "the display mode request is the 156-byte record");

DWORD StyleOf(const WindowState& s) { return s.bordered ? kBorderedStyle : kBorderlessStyle; }
// A window without a task-bar button is a tool window: no button, no switcher entry.
DWORD ExStyleOf(const WindowState& s) {
  return (s.topmost ? WS_EX_TOPMOST : 0) | (s.taskbar ? 0 : WS_EX_TOOLWINDOW);
}

// The frame around a client area: how far the outer rectangle reaches beyond it on each side.
RECT Insets(const WindowState& s) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, StyleOf(s), FALSE, ExStyleOf(s));
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

SIZE Desktop() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The outer rectangle of a window whose client area is w x h.
SIZE OuterSize(const WindowState& s) {
  RECT r{0, 0, s.clientWidth, s.clientHeight};
  AdjustWindowRectEx(&r, StyleOf(s), FALSE, ExStyleOf(s));
  return SIZE{r.right - r.left, r.bottom - r.top};
}

ShiftState KeyShift() {
  ShiftState s;
  s.shift = GetKeyState(VK_SHIFT) < 0;
  s.ctrl = GetKeyState(VK_CONTROL) < 0;
  s.alt = GetKeyState(VK_MENU) < 0;
  return s;
}

ShiftState MouseShift(WPARAM w) {
  ShiftState s;
  s.shift = (w & MK_SHIFT) != 0;
  s.ctrl = (w & MK_CONTROL) != 0;
  s.alt = GetKeyState(VK_MENU) < 0;
  s.left = (w & MK_LBUTTON) != 0;
  s.right = (w & MK_RBUTTON) != 0;
  s.middle = (w & MK_MBUTTON) != 0;
  return s;
}

// Our pixels are 0x00RRGGBB, which is a 32-bit top-down DIB's own layout. Each pixel becomes
// a k x k block: a whole factor, with no smoothing, stays crisp.
void Blit(HDC dc, const Surface& frame, int k) {
  if (frame.Width() == 0 || frame.Height() == 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = frame.Width();
  bi.bmiHeader.biHeight = -frame.Height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, frame.Width() * k, frame.Height() * k, 0, 0, frame.Width(),
                frame.Height(), frame.Pixels().data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

struct Win32Backend::Impl {
  struct Win {
    HWND hwnd = nullptr;
    WindowState state;
    std::string caption;
    Surface frame;  // the last frame presented, shown again on WM_PAINT
    bool hasFrame = false;
    int scale = 1;  // screen pixels per client pixel
    RECT placed{};  // the outer rectangle last given to the platform
  };

  bool ok = false;
  std::string error;
  HINSTANCE instance = nullptr;
  std::map<WindowId, Win> windows;
  WindowId nextId = 1;
  LARGE_INTEGER frequency{};
  bool finePeriod = false;

  // A full-screen mode the display does not offer: the mode's space is shown scaled by a
  // whole factor and centred on the desktop, over a black cover of the whole screen.
  bool emulated = false;
  DisplayMode mode;
  FullScreenFit fit;
  HWND cover = nullptr;
  HWND focusAfterCover = nullptr;

  // A window given a new frame while it had the focus: some window systems (Wine without a
  // window manager) take it away as they map the window again, and nobody gives it back.
  HWND reframed = nullptr;
  std::int64_t reframedUntil = 0;

  JoystickPoll sticks[2];

  // Events wait here between the window procedure and WaitEvent: a fixed ring, so running
  // the game allocates nothing.
  static constexpr int kQueue = 256;
  Event queue[kQueue];
  int head = 0;
  int count = 0;

  void Push(const Event& e) {
    if (count == kQueue) return;  // nobody reads: the oldest events matter most
    queue[(head + count) % kQueue] = e;
    ++count;
  }
  bool Pop(Event& e) {
    if (count == 0) return false;
    e = queue[head];
    head = (head + 1) % kQueue;
    --count;
    return true;
  }

  WindowId IdOf(HWND hwnd) const {
    for (const auto& [id, w] : windows) {
      if (w.hwnd == hwnd) return id;
    }
    return 0;
  }
  Win* Find(WindowId id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
  }

  LRESULT HandleCover(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // a click beside the picture leaves the game active
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_SETFOCUS:
        // Keys belong to the program's windows, never to the cover.
        if (focusAfterCover && IsWindow(focusAfterCover)) SetFocus(focusAfterCover);
        return 0;
      case WM_CLOSE:
        return 0;
      default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (hwnd == cover && cover) return HandleCover(hwnd, msg, wp, lp);
    const WindowId id = IdOf(hwnd);
    Event e;
    e.window = id;
    switch (msg) {
      case WM_CLOSE:
        // Closing is the program's decision, never DefWindowProc's.
        e.type = EventType::Close;
        Push(e);
        return 0;
      case WM_ACTIVATE:
        e.type = LOWORD(wp) == WA_INACTIVE ? EventType::Deactivate : EventType::Activate;
        Push(e);
        break;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (Win* w = Find(id); w && w->hasFrame) Blit(dc, w->frame, w->scale);
        EndPaint(hwnd, &ps);
        e.type = EventType::Expose;
        Push(e);
        return 0;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Keys with Alt come as system keys; the toolkit makes Alt+F4 a close itself.
        e.type = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? EventType::KeyDown
                                                            : EventType::KeyUp;
        e.key = static_cast<std::uint16_t>(wp & 0xFFFF);
        e.shift = KeyShift();
        // Bit 30: the key was already down, so this is the auto-repeat.
        e.shift.repeat = e.type == EventType::KeyDown && (lp & (1 << 30)) != 0;
        Push(e);
        return 0;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
      {
        const Win* w = Find(id);
        const int k = w ? w->scale : 1;
        e.x = FromWindow(static_cast<short>(LOWORD(lp)), k);
        e.y = FromWindow(static_cast<short>(HIWORD(lp)), k);
        e.shift = MouseShift(wp);
        if (msg == WM_MOUSEMOVE) {
          e.type = EventType::MouseMove;
        } else {
          e.type = (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
                       ? EventType::MouseDown
                       : EventType::MouseUp;
          e.button = (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)   ? MouseButton::Right
                     : (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) ? MouseButton::Middle
                                                                      : MouseButton::Left;
        }
        Push(e);
        return 0;
      }
      case WM_DISPLAYCHANGE:
        // The desktop's size sets the factor: every window is placed for the new one.
        PlaceAll();
        break;
      default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->Handle(hwnd, msg, wp, lp);
  }

  // Where a window's state puts it on the real screen, and at which factor. The state is in
  // the game's pixels: windowed, a window on the desktop is scaled about the desktop's centre,
  // so a centred window stays centred; in the scaled full screen the mode's space is mapped
  // onto the centred picture. A window wholly off the desktop (the parked background window)
  // stays as it is.
  void Placement(const WindowState& s, RECT& outer, int& k) const {
    const RECT in = Insets(s);
    const SIZE d = Desktop();
    const int outerW = s.clientWidth + in.left + in.right;
    const int outerH = s.clientHeight + in.top + in.bottom;
    int cl = s.left + in.left, ct = s.top + in.top;
    k = 1;
    if (emulated) {
      k = fit.k;
      cl = fit.left + k * cl;
      ct = fit.top + k * ct;
    } else if (s.left + outerW > 0 && s.top + outerH > 0 && s.left < d.cx && s.top < d.cy) {
      k = WindowScaleFor(d.cx, d.cy, s.clientWidth, s.clientHeight, s.scale);
      cl = AboutCentre(cl, d.cx, k);
      ct = AboutCentre(ct, d.cy, k);
    }
    outer = RECT{cl - in.left, ct - in.top, cl + k * s.clientWidth + in.right,
                 ct + k * s.clientHeight + in.bottom};
  }

  // Outer size, style, z-order, caption and visibility as the state asks; only what changed
  // is touched.
  void Apply(Win& w, const WindowState& s, bool force = false) {
    const WindowState& old = w.state;
    UINT flags = SWP_NOACTIVATE;
    const bool styleChanged = old.bordered != s.bordered;
    if (styleChanged) {
      if (GetForegroundWindow() == w.hwnd) {
        reframed = w.hwnd;
        reframedUntil = GetTickCount64() + 1000;
      }
      const LONG_PTR visible = GetWindowLongPtrA(w.hwnd, GWL_STYLE) & WS_VISIBLE;
      SetWindowLongPtrA(w.hwnd, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(s)) | visible);
      flags |= SWP_FRAMECHANGED;
    }
    const bool zChanged = old.topmost != s.topmost;
    if (!zChanged) flags |= SWP_NOZORDER;
    RECT r;
    int k = 1;
    Placement(s, r, k);
    const bool moved = !EqualRect(&r, &w.placed);
    if (styleChanged || zChanged || moved || force) {
      SetWindowPos(w.hwnd, s.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, r.left, r.top,
                   r.right - r.left, r.bottom - r.top, flags);
      w.placed = r;
    }
    if (k != w.scale) {
      w.scale = k;
      InvalidateRect(w.hwnd, nullptr, FALSE);
    }
    if (old.caption != s.caption) {
      w.caption.assign(s.caption.data(), s.caption.size());
      SetWindowTextA(w.hwnd, w.caption.c_str());
    }
    const bool visibleChanged = old.visible != s.visible;
    w.state = s;
    w.state.caption = w.caption;
    if (visibleChanged) ShowWindow(w.hwnd, s.visible ? SW_SHOW : SW_HIDE);
  }

  // Takes the focus back for a reframed window when it went to nobody; a window the user
  // turned to keeps it.
  void KeepFocus() {
    if (!reframed) return;
    if (static_cast<std::int64_t>(GetTickCount64()) > reframedUntil || !IsWindow(reframed)) {
      reframed = nullptr;
      return;
    }
    HWND now = GetForegroundWindow();
    if (now == nullptr || now == GetDesktopWindow() || (cover && now == cover)) {
      SetForegroundWindow(reframed);
    }
  }

  void PlaceAll() {
    for (auto& [id, w] : windows) Apply(w, w.state, true);
  }

  // The cover goes under the program's windows, which keep their order above it.
  bool EnterEmulated(const DisplayMode& m) {
    const SIZE d = Desktop();
    HWND owner = windows.empty() ? nullptr : windows.begin()->second.hwnd;
    focusAfterCover = GetForegroundWindow();
    if (IdOf(focusAfterCover) == 0) focusAfterCover = nullptr;
    cover = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kWindowClass, "", WS_POPUP, 0,
                            0, d.cx, d.cy, owner, nullptr, instance, this);
    if (!cover) return false;
    emulated = true;
    mode = m;
    fit = FitFullScreen(d.cx, d.cy, m.width, m.height);
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    PlaceAll();
    for (auto& [id, w] : windows) {
      if (w.state.visible) {
        SetWindowPos(w.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
    }
    if (focusAfterCover) SetForegroundWindow(focusAfterCover);
    return true;
  }

  void LeaveEmulated() {
    if (!emulated) return;
    emulated = false;
    fit = {};
    HWND c = cover;
    cover = nullptr;
    ::DestroyWindow(c);
    PlaceAll();
  }
};

Win32Backend::Win32Backend() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.instance = GetModuleHandleA(nullptr);
  QueryPerformanceFrequency(&m.frequency);
  // The game's 30 ms tick wants waits that end on time, not on the next 15.6 ms step.
  m.finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;

  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Impl::Proc;
  wc.hInstance = m.instance;
  wc.hIcon = LoadIconA(m.instance, "APPICON");
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kWindowClass;
  if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    m.error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  m.ok = true;
}

Win32Backend::~Win32Backend() {
  for (auto& [id, w] : impl_->windows) {
    if (w.hwnd) ::DestroyWindow(w.hwnd);
  }
  impl_->windows.clear();
  if (impl_->cover) ::DestroyWindow(impl_->cover);
  if (impl_->finePeriod) timeEndPeriod(1);
}

bool Win32Backend::Ok() const { return impl_->ok; }
const std::string& Win32Backend::Error() const { return impl_->error; }

void* Win32Backend::NativeHandle(WindowId id) const {
  auto it = impl_->windows.find(id);
  return it == impl_->windows.end() ? nullptr : it->second.hwnd;
}

std::int64_t Win32Backend::NowMs() {
  LARGE_INTEGER now;
  if (impl_->frequency.QuadPart <= 0 || !QueryPerformanceCounter(&now)) {
    return static_cast<std::int64_t>(GetTickCount64());
  }
  const std::int64_t f = impl_->frequency.QuadPart;
  return now.QuadPart / f * 1000 + now.QuadPart % f * 1000 / f;
}

bool Win32Backend::WaitEvent(Event& e, std::int64_t untilMs) {
  Impl& m = *impl_;
  for (;;) {
    if (m.Pop(e)) return true;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Event quit;
        quit.type = EventType::Quit;
        m.Push(quit);
        break;
      }
      DispatchMessageA(&msg);
      if (m.count > 0) break;
    }
    if (m.Pop(e)) return true;
    m.KeepFocus();
    const std::int64_t now = NowMs();
    if (now >= untilMs) return false;
    // Looked at again soon while a reframed window may still lose the focus.
    const std::int64_t wait = std::min<std::int64_t>(untilMs - now, m.reframed ? 50 : 0x7FFFFFFF);
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

WindowId Win32Backend::CreateWindow(const WindowState& state) {
  Impl& m = *impl_;
  if (!m.ok) return 0;
  const WindowId id = m.nextId++;
  Impl::Win& w = m.windows[id];
  w.caption.assign(state.caption.data(), state.caption.size());
  RECT r;
  m.Placement(state, r, w.scale);
  w.placed = r;
  // The record exists before the window, so the first messages already find it.
  w.hwnd = CreateWindowExA(ExStyleOf(state), kWindowClass, w.caption.c_str(), StyleOf(state),
                           r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           m.instance, &m);
  if (!w.hwnd) {
    m.windows.erase(id);
    return 0;
  }
  w.state = state;
  w.state.caption = w.caption;
  if (state.visible) ShowWindow(w.hwnd, SW_SHOW);
  return id;
}

void Win32Backend::UpdateWindow(WindowId id, const WindowState& state) {
  if (Impl::Win* w = impl_->Find(id)) impl_->Apply(*w, state);
}

void Win32Backend::Present(WindowId id, const Surface& client) {
  Impl::Win* w = impl_->Find(id);
  if (!w) return;
  Surface& f = w->frame;
  const bool sameSize = f.Width() == client.Width() && f.Height() == client.Height();
  // The toolkit presents every form after every event: an unchanged frame is not sent again.
  if (w->hasFrame && sameSize &&
      std::memcmp(f.Pixels().data(), client.Pixels().data(), f.Pixels().size() * sizeof(Color)) ==
          0) {
    return;
  }
  if (!sameSize) f.Resize(client.Width(), client.Height());
  std::copy(client.Pixels().begin(), client.Pixels().end(), f.Pixels().begin());
  w->hasFrame = true;
  if (HDC dc = GetDC(w->hwnd)) {
    Blit(dc, f, w->scale);
    ReleaseDC(w->hwnd, dc);
  }
}

void Win32Backend::DestroyWindow(WindowId id) {
  Impl::Win* w = impl_->Find(id);
  if (!w) return;
  HWND hwnd = w->hwnd;
  impl_->windows.erase(id);
  if (hwnd) ::DestroyWindow(hwnd);
}

int Win32Backend::FrameWidth() const {
  WindowState s;
  s.clientWidth = s.clientHeight = 100;
  return static_cast<int>(OuterSize(s).cx) - 100;
}

int Win32Backend::FrameHeight() const {
  WindowState s;
  s.clientWidth = s.clientHeight = 100;
  return static_cast<int>(OuterSize(s).cy) - 100;
}

namespace {

// While the system's box is open, a timer of its thread looks at the pads and works the box as
// its keys would: on to the next or previous button, the focused one chosen, or the box
// cancelled as Esc would, with No where it has no Cancel.
struct PadBox {
  PadKeys pads;
  const char* caption;
};
thread_local PadBox* padBox = nullptr;
constexpr UINT kPadPollMs = 30;

void PressButton(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

int FocusedButton(HWND box) {
  HWND focus = GetFocus();
  if (focus && IsChild(box, focus)) return GetDlgCtrlID(focus);
  const LRESULT def = SendMessageA(box, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

void CALLBACK PadBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!padBox) return;
  // Not before the box is there: a press would be lost.
  HWND box = FindWindowA("#32770", padBox->caption);
  if (!box || GetWindowThreadProcessId(box, nullptr) != GetCurrentThreadId()) return;
  switch (padBox->pads.Poll()) {
    case PadKeys::Move::None: break;
    case PadKeys::Move::Previous: SendMessageA(box, WM_NEXTDLGCTL, 1, FALSE); break;
    case PadKeys::Move::Next: SendMessageA(box, WM_NEXTDLGCTL, 0, FALSE); break;
    case PadKeys::Move::Choose: PressButton(box, FocusedButton(box)); break;
    case PadKeys::Move::Cancel:
      PressButton(box, GetDlgItem(box, IDCANCEL) ? IDCANCEL : GetDlgItem(box, IDNO) ? IDNO : IDOK);
      break;
  }
}

}  // namespace

MsgResult Win32Backend::MessageBox(WindowId owner, std::string_view text,
                                   std::string_view caption, MsgIcon icon, MsgButtons buttons) {
  UINT flags = buttons == MsgButtons::YesNo         ? MB_YESNO
               : buttons == MsgButtons::YesNoCancel ? MB_YESNOCANCEL
                                                    : MB_OK;
  switch (icon) {
    case MsgIcon::Information: flags |= MB_ICONINFORMATION; break;
    case MsgIcon::Warning: flags |= MB_ICONWARNING; break;
    case MsgIcon::Error: flags |= MB_ICONERROR; break;
    case MsgIcon::Question: flags |= MB_ICONQUESTION; break;
    case MsgIcon::None: break;
  }
  HWND ownerWindow = nullptr;
  if (Impl::Win* w = impl_->Find(owner)) ownerWindow = w->hwnd;
  // Without an owner the box still keeps the program's windows from taking input.
  if (!ownerWindow) flags |= MB_TASKMODAL;
  const std::string t(text), c(caption);
  PadBox pads{PadKeys(*this), c.c_str()};
  PadBox* const outer = std::exchange(padBox, &pads);
  const UINT_PTR timer = SetTimer(nullptr, 0, kPadPollMs, &PadBoxTimer);
  const int answer = MessageBoxA(ownerWindow, t.c_str(), c.c_str(), flags);
  if (timer != 0) KillTimer(nullptr, timer);
  padBox = outer;
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  if (answer == IDYES) return MsgResult::Yes;
  if (buttons == MsgButtons::YesNoCancel && answer != IDNO) return MsgResult::Cancel;
  return MsgResult::No;
}

DisplayMode Win32Backend::CurrentDisplayMode() {
  if (impl_->emulated) return impl_->mode;
  DisplayMode d;
  const SIZE size = Desktop();
  d.width = size.cx;
  d.height = size.cy;
  HWND desktop = GetDesktopWindow();
  if (HDC dc = GetDC(desktop)) {
    d.bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(desktop, dc);
  }
  return d;
}

int Win32Backend::ChangeDisplayMode(const DisplayMode& mode) {
  Impl& m = *impl_;
  const SIZE desktop = Desktop();
  if (m.emulated) {
    // Back to the desktop's own size is leaving the scaled picture; the display never changed.
    if (mode.width == desktop.cx && mode.height == desktop.cy) {
      m.LeaveEmulated();
      return 0;
    }
    m.LeaveEmulated();
  }
  DEVMODEA dm;
  std::memset(&dm, 0, sizeof dm);
  dm.dmSize = sizeof dm;
  dm.dmPelsWidth = static_cast<DWORD>(mode.width);
  dm.dmPelsHeight = static_cast<DWORD>(mode.height);
  dm.dmBitsPerPel = static_cast<DWORD>(mode.bitsPerPixel);
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  static_assert((DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT) == 0x1C0000);
  const LONG r = ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN);
  if (r == DISP_CHANGE_SUCCESSFUL) {
    m.PlaceAll();
    return 0;
  }
  // Today's displays rarely offer the small mode: the picture scaled on the desktop instead.
  if (FitsDesktop(mode.width, mode.height, desktop.cx, desktop.cy) && m.EnterEmulated(mode)) {
    return 0;
  }
  return static_cast<int>(r);
}

bool Win32Backend::FullScreenScaled() const { return impl_->emulated; }

int Win32Backend::ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

int Win32Backend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1) return JOYERR_PARMS;
  JoystickPoll& poll = impl_->sticks[id];
  const std::int64_t now = NowMs();
  // Asking for a stick that is not there costs the driver's whole search, every tick.
  if (!poll.ShouldAsk(now)) return JOYERR_UNPLUGGED;
  if (!poll.Present()) {
    JOYCAPSA caps{};
    if (joyGetDevCapsA(static_cast<UINT_PTR>(id), &caps, sizeof caps) != JOYERR_NOERROR) {
      poll.Missing(now);
      return JOYERR_UNPLUGGED;
    }
    poll.Found(caps.wXmin, caps.wXmax, caps.wNumButtons);
  }
  // The extended call gives all 32 buttons; the plain one only the first four.
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNX | JOY_RETURNBUTTONS;
  const MMRESULT r = joyGetPosEx(static_cast<UINT>(id), &info);
  if (r != JOYERR_NOERROR) {
    poll.Missing(now);
    return static_cast<int>(r);
  }
  state.x = poll.ScaleX(info.dwXpos);
  state.buttons = info.dwButtons;
  poll.NumberedStart(state);
  return 0;
}

}  // namespace tk
