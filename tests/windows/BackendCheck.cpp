// The Win32 backend on a real display: window frames and styles, presented pixels, the
// messages it turns into events, message boxes answered from another thread and from a pad, the
// cursor counter, joysticks and display modes. Run under Wine with an X server; the exit code is
// the number of failures. Arguments: the screen's size, e.g. 1024x768, and "scaled" on a screen
// that shows windows larger (only the scaling is checked there).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/engine/AllocationCounter.h"
#include "tests/windows/Check.h"
#include "toolkit/Scale.h"
#include "toolkit/win32/Win32Backend.h"
#include "toolkit/win32/WinApi.h"

namespace {

// The backend with a pad of its own: while states are given, the first pad reports them, one a
// look and then the last; without them, the system's joysticks.
class ScriptedPad final : public tk::Win32Backend {
 public:
  std::vector<tk::JoyState> states;
  std::size_t looks = 0;
  int JoyGetPos(int id, tk::JoyState& state) override {
    if (states.empty()) return Win32Backend::JoyGetPos(id, state);
    if (id != 0) return 165;
    state = states[std::min(looks++, states.size() - 1)];
    return 0;
  }
};

HWND Hwnd(tk::Win32Backend& b, tk::WindowId id) { return static_cast<HWND>(b.NativeHandle(id)); }

tk::WindowState GameWindow() {
  tk::WindowState s;
  s.caption = "Check window";
  s.left = 40;
  s.top = 30;
  s.clientWidth = 479;
  s.clientHeight = 359;
  s.visible = true;
  return s;
}

// Lets the window settle: every message now queued is handled.
void Drain(tk::Win32Backend& b) {
  tk::Event e;
  while (b.WaitEvent(e, b.NowMs() + 150)) {
  }
}

// The window's outer rectangle on the screen, and a client area of the game's 479 x 359.
void CheckPlaced(HWND hwnd, const RECT& outer) {
  RECT now, client;
  GetWindowRect(hwnd, &now);
  GetClientRect(hwnd, &client);
  CHECK_EQ(now.left, outer.left);
  CHECK_EQ(now.top, outer.top);
  CHECK_EQ(now.right, outer.right);
  CHECK_EQ(now.bottom, outer.bottom);
  CHECK_EQ(client.right, 479);
  CHECK_EQ(client.bottom, 359);
}

void FramesAndStyles(tk::Win32Backend& b) {
  const tk::WindowId id = b.CreateWindow(GameWindow());
  CHECK(id != 0);
  HWND hwnd = Hwnd(b, id);
  CHECK(hwnd != nullptr);
  Drain(b);
  // The client is the size asked for, and the frame the backend reports is the real one.
  CheckPlaced(hwnd, {40, 30, 40 + 479 + b.FrameWidth(), 30 + 359 + b.FrameHeight()});
  CHECK(b.FrameHeight() > b.FrameWidth());  // the caption bar
  char caption[64] = {};
  GetWindowTextA(hwnd, caption, sizeof caption);
  CHECK(std::string_view(caption) == "Check window");
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  CHECK((style & WS_CAPTION) == WS_CAPTION);
  CHECK((style & WS_MINIMIZEBOX) != 0);
  CHECK((style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0);  // neither maximised nor resized

  // Full screen: borderless at the corner, topmost on request; then back.
  tk::WindowState s = GameWindow();
  s.bordered = false;
  s.left = s.top = 0;
  s.topmost = true;
  s.caption = "Check window 2";
  b.UpdateWindow(id, s);
  Drain(b);
  CheckPlaced(hwnd, {0, 0, 479, 359});
  CHECK((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == 0);
  CHECK((GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
  CHECK(IsWindowVisible(hwnd));
  GetWindowTextA(hwnd, caption, sizeof caption);
  CHECK(std::string_view(caption) == "Check window 2");

  b.UpdateWindow(id, GameWindow());
  Drain(b);
  CheckPlaced(hwnd, {40, 30, 40 + 479 + b.FrameWidth(), 30 + 359 + b.FrameHeight()});
  CHECK((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION);
  CHECK((GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0);

  tk::WindowState hidden = GameWindow();
  hidden.visible = false;
  b.UpdateWindow(id, hidden);
  CHECK(!IsWindowVisible(hwnd));
  b.DestroyWindow(id);
  CHECK(!IsWindow(hwnd));
  CHECK(b.NativeHandle(id) == nullptr);
}

void PresentedPixelsReachTheWindow(tk::Win32Backend& b) {
  const tk::WindowId id = b.CreateWindow(GameWindow());
  HWND hwnd = Hwnd(b, id);
  Drain(b);
  tk::Surface frame(479, 359, 0x102030);
  for (int y = 100; y < 120; ++y) {
    for (int x = 200; x < 260; ++x) frame.SetPixel(x, y, 0xFF8000);
  }
  frame.SetPixel(478, 358, 0x00FF00);
  b.Present(id, frame);
  GdiFlush();
  HDC dc = GetDC(hwnd);
  // GDI's COLORREF is 0x00BBGGRR.
  CHECK_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
  CHECK_EQ(GetPixel(dc, 210, 105), RGB(0xFF, 0x80, 0x00));
  CHECK_EQ(GetPixel(dc, 199, 105), RGB(0x10, 0x20, 0x30));
  CHECK_EQ(GetPixel(dc, 478, 358), RGB(0x00, 0xFF, 0x00));
  ReleaseDC(hwnd, dc);

  // A window uncovered again shows the last frame and asks the program to paint.
  InvalidateRect(hwnd, nullptr, TRUE);
  bool exposed = false;
  tk::Event e;
  while (b.WaitEvent(e, b.NowMs() + 300)) {
    if (e.type == tk::EventType::Expose && e.window == id) exposed = true;
  }
  CHECK(exposed);
  dc = GetDC(hwnd);
  CHECK_EQ(GetPixel(dc, 210, 105), RGB(0xFF, 0x80, 0x00));
  ReleaseDC(hwnd, dc);
  b.DestroyWindow(id);
}

struct Sent {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  tk::EventType type;
  int key;
  tk::MouseButton button;
  int x, y;
};

void MessagesBecomeEvents(tk::Win32Backend& b) {
  const tk::WindowId id = b.CreateWindow(GameWindow());
  HWND hwnd = Hwnd(b, id);
  Drain(b);
  using T = tk::EventType;
  using M = tk::MouseButton;
  const Sent cases[] = {
      {WM_KEYDOWN, VK_F8, 0, T::KeyDown, 119, M::Left, 0, 0},
      {WM_KEYDOWN, VK_ADD, 0, T::KeyDown, 107, M::Left, 0, 0},
      {WM_KEYUP, VK_LEFT, 0, T::KeyUp, 37, M::Left, 0, 0},
      {WM_SYSKEYDOWN, VK_F4, 0, T::KeyDown, 115, M::Left, 0, 0},
      {WM_SYSKEYUP, VK_F10, 0, T::KeyUp, 121, M::Left, 0, 0},
      {WM_MOUSEMOVE, 0, MAKELPARAM(33, 44), T::MouseMove, 0, M::Left, 33, 44},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), T::MouseDown, 0, M::Left, 5, 6},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(470, 350), T::MouseDown, 0, M::Right, 470, 350},
      {WM_RBUTTONUP, 0, MAKELPARAM(1, 2), T::MouseUp, 0, M::Right, 1, 2},
      {WM_CLOSE, 0, 0, T::Close, 0, M::Left, 0, 0},
  };
  for (const Sent& c : cases) {
    PostMessageA(hwnd, c.msg, c.wp, c.lp);
    tk::Event e;
    bool seen = false;
    while (!seen && b.WaitEvent(e, b.NowMs() + 500)) {
      if (e.window != id || e.type != c.type) continue;
      seen = true;
      CHECK_EQ(e.key, c.key);
      if (c.type == T::MouseDown || c.type == T::MouseUp) CHECK(e.button == c.button);
      CHECK_EQ(e.x, c.x);
      CHECK_EQ(e.y, c.y);
    }
    if (!seen) std::printf("message 0x%x gave no event\n", c.msg);
    CHECK(seen);
  }
  // A close is only asked for: the window stays until the program destroys it.
  CHECK(IsWindow(hwnd));
  // Repeated key-downs arrive one by one, as delivered.
  for (int i = 0; i < 3; ++i) PostMessageA(hwnd, WM_KEYDOWN, VK_SPACE, 0x40000000);
  int repeats = 0;
  tk::Event e;
  while (b.WaitEvent(e, b.NowMs() + 300)) {
    if (e.type == T::KeyDown && e.key == 32) ++repeats;
  }
  CHECK_EQ(repeats, 3);
  // A quit request ends the loop.
  PostQuitMessage(0);
  bool quit = false;
  while (b.WaitEvent(e, b.NowMs() + 300)) quit = quit || e.type == T::Quit;
  CHECK(quit);
  b.DestroyWindow(id);
}

// The game's loop over a shown window: frames presented, keys and mouse handled, paints
// answered. After the first round nothing of it allocates.
void TheLoopAllocatesNothing(tk::Win32Backend& b) {
  const tk::WindowId id = b.CreateWindow(GameWindow());
  HWND hwnd = Hwnd(b, id);
  Drain(b);
  tk::Surface frame(479, 359, 0);
  tk::WindowState s = GameWindow();
  int events = 0;
  for (int round = 0; round < 50; ++round) {
    if (round == 1) vorpa::testing::CountAllocations(true);
    frame.SetPixel(round, round, 0xFFFFFF);
    b.Present(id, frame);
    b.UpdateWindow(id, s);
    PostMessageA(hwnd, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(round, round));
    PostMessageA(hwnd, WM_KEYUP, VK_RIGHT, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    tk::Event e;
    while (b.WaitEvent(e, b.NowMs() + 20)) ++events;
    b.NowMs();
  }
  vorpa::testing::CountAllocations(false);
  const long allocations = vorpa::testing::AllocationsCounted();
  CHECK(events >= 150);
  CHECK(allocations == 0);
  if (allocations != 0) std::printf("%ld allocations in the loop\n", allocations);
  b.DestroyWindow(id);
}

void WaitingEndsAtTheDeadline(tk::Win32Backend& b) {
  Drain(b);
  const std::int64_t start = b.NowMs();
  tk::Event e;
  CHECK(!b.WaitEvent(e, start + 60));
  CHECK(b.NowMs() >= start + 60);
  CHECK(!b.WaitEvent(e, start));  // a deadline already past returns at once
}

// Waits for the pointer's move to reach window id; false when none came.
bool MovedTo(tk::Win32Backend& b, tk::WindowId id, int x, int y) {
  tk::Event e;
  bool seen = false;
  while (b.WaitEvent(e, b.NowMs() + 300)) {
    if (e.type == tk::EventType::MouseMove && e.window == id) {
      seen = true;
      CHECK_EQ(e.x, x);
      CHECK_EQ(e.y, y);
    }
  }
  if (!seen) std::printf("no pointer move to (%d, %d)\n", x, y);
  return seen;
}

tk::Surface Marked(int w, int h) {
  tk::Surface frame(w, h, 0x102030);
  frame.SetPixel(0, 0, 0xFF0000);
  frame.SetPixel(200, 100, 0x00FF00);
  frame.SetPixel(w - 1, h - 1, 0x0000FF);
  return frame;
}

// Each client pixel shows as a k x k block of the window, the one beside it untouched.
void ShowsScaled(HWND hwnd, int k) {
  HDC dc = GetDC(hwnd);
  CHECK_EQ(GetPixel(dc, 0, 0), RGB(0xFF, 0, 0));
  CHECK_EQ(GetPixel(dc, k - 1, k - 1), RGB(0xFF, 0, 0));
  CHECK_EQ(GetPixel(dc, k, 0), RGB(0x10, 0x20, 0x30));
  CHECK_EQ(GetPixel(dc, 200 * k, 100 * k), RGB(0, 0xFF, 0));
  CHECK_EQ(GetPixel(dc, 200 * k + k - 1, 100 * k + k - 1), RGB(0, 0xFF, 0));
  CHECK_EQ(GetPixel(dc, 200 * k + k, 100 * k), RGB(0x10, 0x20, 0x30));
  CHECK_EQ(GetPixel(dc, 200 * k, 100 * k - 1), RGB(0x10, 0x20, 0x30));
  CHECK_EQ(GetPixel(dc, 479 * k - 1, 359 * k - 1), RGB(0, 0, 0xFF));
  ReleaseDC(hwnd, dc);
}

// A centred window on this screen: its client is the picture at the screen's whole factor,
// still centred; the pointer over it comes back in client pixels.
void ScaledWindow(tk::Win32Backend& b, int screenW, int screenH) {
  const int k = tk::WindowScaleFor(screenW, screenH, 479, 359);
  tk::WindowState s = GameWindow();
  s.left = screenW / 2 - (479 + b.FrameWidth()) / 2;
  s.top = screenH / 2 - (359 + b.FrameHeight()) / 2;
  const tk::WindowId id = b.CreateWindow(s);
  HWND hwnd = Hwnd(b, id);
  Drain(b);
  RECT client;
  GetClientRect(hwnd, &client);
  CHECK_EQ(client.right, 479 * k);
  CHECK_EQ(client.bottom, 359 * k);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // Centred within the frame's own rounding.
  CHECK(std::abs(origin.x + 479 * k / 2 - screenW / 2) <= 2 * k);
  CHECK(std::abs(origin.y + 359 * k / 2 - screenH / 2) <= b.FrameHeight() * k);
  b.Present(id, Marked(479, 359));
  GdiFlush();
  ShowsScaled(hwnd, k);
  // The pointer anywhere in a block is that block's pixel.
  SetCursorPos(origin.x + 100 * k + k - 1, origin.y + 50 * k);
  CHECK(MovedTo(b, id, 100, 50));
  SetCursorPos(origin.x + 478 * k, origin.y + 358 * k + k - 1);
  CHECK(MovedTo(b, id, 478, 358));
  PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(37 * k + k - 1, 20 * k));
  tk::Event e;
  bool down = false;
  while (b.WaitEvent(e, b.NowMs() + 300)) {
    if (e.type == tk::EventType::MouseDown && e.window == id) {
      down = true;
      CHECK_EQ(e.x, 37);
      CHECK_EQ(e.y, 20);
    }
  }
  CHECK(down);
  b.DestroyWindow(id);
}

// This screen has no 480 x 360 mode: full screen is then the mode's space scaled by a whole
// factor and centred on the screen, over black, and the way back is the desktop's own size.
void FullScreenWithoutTheMode(tk::Win32Backend& b, int screenW, int screenH) {
  tk::WindowState back;
  back.caption = "Background";
  back.bordered = false;
  back.left = back.top = -5;
  back.clientWidth = back.clientHeight = 1;
  back.visible = true;
  back.taskbar = false;
  const tk::WindowId backId = b.CreateWindow(back);
  tk::WindowState game = GameWindow();
  const tk::WindowId gameId = b.CreateWindow(game);
  Drain(b);
  const tk::DisplayMode desktop = b.CurrentDisplayMode();
  CHECK_EQ(b.ChangeDisplayMode({480, 360, 16}), 0);
  CHECK(b.FullScreenScaled());
  const tk::DisplayMode mode = b.CurrentDisplayMode();
  CHECK_EQ(mode.width, 480);
  CHECK_EQ(mode.height, 360);
  CHECK_EQ(mode.bitsPerPixel, 16);
  const int k = tk::FillScaleFor(screenW, screenH, 480, 360);
  const int left = (screenW - 480 * k) / 2, top = (screenH - 360 * k) / 2;
  // The game's full-screen layout, in the mode's pixels.
  game.bordered = false;
  game.left = game.top = 0;
  b.UpdateWindow(gameId, game);
  back.left = back.top = 0;
  back.clientWidth = 480;
  back.clientHeight = 360;
  b.UpdateWindow(backId, back);
  Drain(b);
  RECT r;
  GetWindowRect(Hwnd(b, gameId), &r);
  CHECK_EQ(r.left, left);
  CHECK_EQ(r.top, top);
  CHECK_EQ(r.right - r.left, 479 * k);
  CHECK_EQ(r.bottom - r.top, 359 * k);
  GetWindowRect(Hwnd(b, backId), &r);
  CHECK_EQ(r.left, left);
  CHECK_EQ(r.right - r.left, 480 * k);
  CHECK_EQ(r.bottom - r.top, 360 * k);
  // Something of ours covers the whole screen beneath: the black around the picture.
  HWND under = WindowFromPoint(POINT{0, screenH - 1});
  CHECK(under != nullptr && under != Hwnd(b, gameId));
  DWORD process = 0;
  if (under) GetWindowThreadProcessId(under, &process);
  CHECK_EQ(process, GetCurrentProcessId());
  b.Present(gameId, Marked(479, 359));
  GdiFlush();
  ShowsScaled(Hwnd(b, gameId), k);
  SetCursorPos(left + 300 * k + k / 2, top + 7 * k);
  CHECK(MovedTo(b, gameId, 300, 7));

  CHECK_EQ(b.ChangeDisplayMode(desktop), 0);
  CHECK(!b.FullScreenScaled());
  CHECK_EQ(b.CurrentDisplayMode().width, screenW);
  CHECK_EQ(b.CurrentDisplayMode().height, screenH);
  b.UpdateWindow(gameId, GameWindow());
  Drain(b);
  RECT client;
  GetClientRect(Hwnd(b, gameId), &client);
  CHECK_EQ(client.right, 479 * tk::WindowScaleFor(screenW, screenH, 479, 359));
  CHECK(WindowFromPoint(POINT{0, screenH - 1}) == GetDesktopWindow() ||
        WindowFromPoint(POINT{0, screenH - 1}) == nullptr);
  // A window without a task-bar button is a tool window.
  CHECK((GetWindowLongPtrA(Hwnd(b, backId), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0);
  CHECK((GetWindowLongPtrA(Hwnd(b, gameId), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0);
  b.DestroyWindow(gameId);
  b.DestroyWindow(backId);
}

// Answers the box with the given caption, from another thread, by its button's command.
std::thread Answer(const char* caption, int button) {
  return std::thread([caption, button] {
    for (int i = 0; i < 200; ++i) {
      if (HWND box = FindWindowA(nullptr, caption)) {
        PostMessageA(box, WM_COMMAND, button, 0);
        return;
      }
      Sleep(25);
    }
  });
}

void MessageBoxesAnswer(tk::Win32Backend& b) {
  struct Case {
    const char* caption;
    tk::MsgButtons buttons;
    int press;
    tk::MsgResult expected;
  } cases[] = {
      {"Check yes", tk::MsgButtons::YesNo, IDYES, tk::MsgResult::Yes},
      {"Check no", tk::MsgButtons::YesNo, IDNO, tk::MsgResult::No},
      {"Check ok", tk::MsgButtons::Ok, IDOK, tk::MsgResult::Ok},
  };
  for (const Case& c : cases) {
    std::thread answer = Answer(c.caption, c.press);
    const tk::MsgResult r =
        b.MessageBox(0, "Do you want to check?", c.caption, tk::MsgIcon::Question, c.buttons);
    answer.join();
    CHECK(r == c.expected);
  }
}

// The system's box answered from the pad alone: moved along its buttons, chosen with A and
// cancelled with B. A held as the box opens answers nothing until let go. Should the pad not
// get through, another thread answers after 5 s, and the check fails on the time.
void MessageBoxesAnswerThePad(ScriptedPad& b) {
  auto pad = [](std::uint32_t x, std::uint32_t buttons) {
    tk::JoyState s;
    s.x = x;
    s.buttons = buttons;
    return s;
  };
  const tk::JoyState rest = pad(32767, 0), right = pad(65535, 0), left = pad(0, 0),
                     a = pad(32767, 1), bButton = pad(32767, 2);
  struct Case {
    const char* caption;
    tk::MsgButtons buttons;
    std::vector<tk::JoyState> states;
    tk::MsgResult expected;
    int rescue;  // what the other thread answers, never the expected answer's button
  } cases[] = {
      {"Pad ok", tk::MsgButtons::Ok, {rest, a}, tk::MsgResult::Ok, IDOK},
      {"Pad no", tk::MsgButtons::YesNo, {rest, right, rest, a}, tk::MsgResult::No, IDYES},
      {"Pad back to yes",
       tk::MsgButtons::YesNo,
       {rest, right, rest, left, rest, a},
       tk::MsgResult::Yes,
       IDNO},
      {"Pad held", tk::MsgButtons::YesNo, {a, a, rest, a}, tk::MsgResult::Yes, IDNO},
      {"Pad cancel",
       tk::MsgButtons::YesNoCancel,
       {rest, right, bButton},
       tk::MsgResult::Cancel,
       IDYES},
      {"Pad B is no", tk::MsgButtons::YesNo, {rest, bButton}, tk::MsgResult::No, IDYES},
  };
  for (const Case& c : cases) {
    b.states = c.states;
    b.looks = 0;
    std::thread rescue([&c] {
      for (int i = 0; i < 200; ++i) {
        Sleep(25);
        if (!FindWindowA(nullptr, c.caption)) return;
      }
      if (HWND box = FindWindowA(nullptr, c.caption)) PostMessageA(box, WM_COMMAND, c.rescue, 0);
    });
    const std::int64_t start = b.NowMs();
    const tk::MsgResult r =
        b.MessageBox(0, "Answer from the pad", c.caption, tk::MsgIcon::Question, c.buttons);
    const std::int64_t took = b.NowMs() - start;
    rescue.join();
    if (r != c.expected || took >= 4000)
      std::printf("%s: answer %d after %lld ms\n", c.caption, static_cast<int>(r),
                  static_cast<long long>(took));
    CHECK(r == c.expected);
    CHECK(took < 4000);
  }
  b.states.clear();
}

void SystemServices(tk::Win32Backend& b, int screenW, int screenH) {
  const tk::DisplayMode now = b.CurrentDisplayMode();
  CHECK_EQ(now.width, screenW);
  CHECK_EQ(now.height, screenH);
  CHECK(now.bitsPerPixel >= 16);
  const int shown = b.ShowCursor(true);
  CHECK_EQ(b.ShowCursor(false), shown - 1);
  CHECK_EQ(b.ShowCursor(false), shown - 2);
  b.ShowCursor(true);
  CHECK_EQ(b.ShowCursor(true), shown);
  b.ShowCursor(false);

  // No stick here: the service's own error, and the state is left as it was.
  tk::JoyState joy;
  CHECK(b.JoyGetPos(0, joy) != 0);
  CHECK(b.JoyGetPos(1, joy) != 0);
  CHECK_EQ(joy.x, 32767u);
  CHECK_EQ(joy.buttons, 0u);

  CHECK(b.LoadLibrary("tonrix.dll") == nullptr);
  void* user = b.LoadLibrary("user32.dll");
  CHECK(user != nullptr);
  CHECK(b.GetProcAddress(user, "MessageBoxA") != nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int w = 0, h = 0;
  if (argc < 2 || std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
    std::printf("usage: backend-check WIDTHxHEIGHT [scaled]\n");
    return 2;
  }
  ScriptedPad b;
  CHECK(b.Ok());
  if (!b.Ok()) return 1;
  // "scaled": a screen where windows are shown larger, on which only the scaling is checked.
  if (argc < 3 || std::string_view(argv[2]) != "scaled") {
    FramesAndStyles(b);
    PresentedPixelsReachTheWindow(b);
    MessagesBecomeEvents(b);
    TheLoopAllocatesNothing(b);
    WaitingEndsAtTheDeadline(b);
    MessageBoxesAnswer(b);
    MessageBoxesAnswerThePad(b);
    SystemServices(b, w, h);
  }
  ScaledWindow(b, w, h);
  FullScreenWithoutTheMode(b, w, h);
  std::printf("backend-check: %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
