// The Win32 backend on a real display: window frames and styles, presented pixels, the
// messages it turns into events, message boxes answered from another thread, the cursor
// counter, joysticks and display modes. Run under Wine with an X server; the exit code is the
// number of failures. Argument: the screen's size, e.g. 1024x768.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "toolkit/win32/Win32Backend.h"
#include "toolkit/win32/WinApi.h"

#include "tests/windows/Check.h"

namespace {

long allocations = 0;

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

void FramesAndStyles(tk::Win32Backend& b) {
  const tk::WindowId id = b.CreateWindow(GameWindow());
  CHECK(id != 0);
  HWND hwnd = Hwnd(b, id);
  CHECK(hwnd != nullptr);
  Drain(b);
  RECT outer, client;
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  // The client is the size asked for, and the frame the backend reports is the real one.
  CHECK_EQ(client.right, 479);
  CHECK_EQ(client.bottom, 359);
  CHECK_EQ(outer.left, 40);
  CHECK_EQ(outer.top, 30);
  CHECK_EQ(outer.right - outer.left, 479 + b.FrameWidth());
  CHECK_EQ(outer.bottom - outer.top, 359 + b.FrameHeight());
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
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  CHECK_EQ(outer.left, 0);
  CHECK_EQ(outer.top, 0);
  CHECK_EQ(outer.right, 479);
  CHECK_EQ(outer.bottom, 359);
  CHECK_EQ(client.right, 479);
  CHECK((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == 0);
  CHECK((GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
  CHECK(IsWindowVisible(hwnd));
  GetWindowTextA(hwnd, caption, sizeof caption);
  CHECK(std::string_view(caption) == "Check window 2");

  b.UpdateWindow(id, GameWindow());
  Drain(b);
  GetClientRect(hwnd, &client);
  CHECK_EQ(client.right, 479);
  CHECK_EQ(client.bottom, 359);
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
  long before = 0;
  int events = 0;
  for (int round = 0; round < 50; ++round) {
    if (round == 1) before = allocations;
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
  CHECK(events >= 150);
  CHECK(allocations == before);
  if (allocations != before) std::printf("%ld allocations in the loop\n", allocations - before);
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

void SystemServices(tk::Win32Backend& b, int screenW, int screenH) {
  const tk::DisplayMode now = b.CurrentDisplayMode();
  CHECK_EQ(now.width, screenW);
  CHECK_EQ(now.height, screenH);
  CHECK(now.bitsPerPixel >= 16);
  // This screen has no 480 x 360 mode: refused, and the screen stays as it is.
  CHECK(b.ChangeDisplayMode({480, 360, 16}) != 0);
  CHECK_EQ(b.CurrentDisplayMode().width, screenW);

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

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  int w = 0, h = 0;
  if (argc < 2 || std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
    std::printf("usage: backend-check WIDTHxHEIGHT\n");
    return 2;
  }
  tk::Win32Backend b;
  CHECK(b.Ok());
  if (!b.Ok()) return 1;
  FramesAndStyles(b);
  PresentedPixelsReachTheWindow(b);
  MessagesBecomeEvents(b);
  TheLoopAllocatesNothing(b);
  WaitingEndsAtTheDeadline(b);
  MessageBoxesAnswer(b);
  SystemServices(b, w, h);
  std::printf("backend-check: %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
