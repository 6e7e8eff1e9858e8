#include "toolkit/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "toolkit/Canvas.h"
#include "toolkit/Text.h"

// The page side. The canvas is #screen inside #stage; the page script sizes it (crisp, whole
// scale) and calls the exported functions below with its events.
// clang-format off
EM_JS(void, web_install, (int virtualClock), {
  const screen = document.getElementById("screen");
  const stage = document.getElementById("stage") || screen.parentElement;
  const vk = {
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
    ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20,
    Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
    ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
    Numpad0: 96, Numpad1: 97, Numpad2: 98, Numpad3: 99, Numpad4: 100, Numpad5: 101,
    Numpad6: 102, Numpad7: 103, Numpad8: 104, Numpad9: 105, NumpadMultiply: 106, NumpadAdd: 107,
    NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, Semicolon: 186, Equal: 187,
    Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192, BracketLeft: 219,
    Backslash: 220, BracketRight: 221, Quote: 222
  };
  const codeOf = function(e) {
    const c = e.code || "";
    // Letters as the keyboard layout names them, as on Linux.
    if (/^Key[A-Z]$/.test(c)) return /^[a-zA-Z]$/.test(e.key || "") ? e.key.toUpperCase().charCodeAt(0) : c.charCodeAt(3);
    if (/^Digit[0-9]$/.test(c)) return c.charCodeAt(5);
    const f = /^F([0-9]+)$/.exec(c);
    if (f && +f[1] >= 1 && +f[1] <= 12) return 111 + +f[1];
    return vk[c] || 0;
  };
  // The browser keeps what it needs (F5, F11, F12, Ctrl+R, Ctrl+W ...); the keys of the game
  // do nothing but play: no scrolling, no help page, no find bar.
  const free = { 116: 1, 122: 1, 123: 1 };
  // With Ctrl held only Ctrl itself and the editor's shortcuts: U (undo), X, Y (redo) and Z.
  const shortcut = { 17: 1, 85: 1, 88: 1, 89: 1, 90: 1 };
  const mask = function(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); };
  const onKey = function(e) {
    const code = codeOf(e);
    if (!code) return;
    if (free[code]) return;
    if (e.ctrlKey && !shortcut[code]) return;
    e.preventDefault();
    Module._webKey(e.type === "keydown" ? 1 : 0, code, mask(e));
  };
  // The page's on-screen buttons name their keys as the keyboard does.
  Module.vorpaKeyCode = function(code) { return codeOf({ code: code }); };
  window.addEventListener("keydown", onKey, true);
  window.addEventListener("keyup", onKey, true);
  window.addEventListener("blur", function() { Module._webFocus(0); });
  window.addEventListener("focus", function() { Module._webFocus(1); });
  const at = function(e) {
    const r = screen.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * screen.width / r.width),
            Math.floor((e.clientY - r.top) * screen.height / r.height)];
  };
  const button = function(e) { return e.button === 2 ? 1 : e.button === 1 ? 2 : 0; };
  screen.addEventListener("mousemove", function(e) { const p = at(e); Module._webMouse(0, p[0], p[1], 0, mask(e)); });
  screen.addEventListener("mousedown", function(e) { e.preventDefault(); screen.focus(); const p = at(e); Module._webMouse(1, p[0], p[1], button(e), mask(e)); });
  window.addEventListener("mouseup", function(e) { const p = at(e); Module._webMouse(2, p[0], p[1], button(e), mask(e)); });
  screen.addEventListener("contextmenu", function(e) { e.preventDefault(); });
  // A finger on the picture is the mouse: a tap is a click of the left button, a long press
  // that stays put one of the right (the menu).
  let press = null;
  const click = function(p, b) {
    Module._webMouse(0, p[0], p[1], 0, 0);
    Module._webMouse(1, p[0], p[1], b, 0);
    Module._webMouse(2, p[0], p[1], b, 0);
  };
  const unpress = function() { if (press) clearTimeout(press.timer); press = null; };
  screen.addEventListener("touchstart", function(e) {
    e.preventDefault();
    screen.focus();
    unpress();
    if (e.touches.length !== 1) return;
    const t = e.touches[0];
    const p = at(t);
    press = { x: t.clientX, y: t.clientY, p: p, long: false };
    press.timer = setTimeout(function() { press.long = true; click(p, 1); }, 500);
  }, { passive: false });
  screen.addEventListener("touchmove", function(e) {
    e.preventDefault();
    const t = e.touches[0];
    if (press && Math.hypot(t.clientX - press.x, t.clientY - press.y) > 10) unpress();
  }, { passive: false });
  screen.addEventListener("touchend", function(e) {
    e.preventDefault();
    if (press && !press.long) click(press.p, 0);
    unpress();
  }, { passive: false });
  screen.addEventListener("touchcancel", unpress);
  document.addEventListener("fullscreenchange", function() {
    if (!document.fullscreenElement) Module._webFullScreenLeft();
    if (Module.vorpaLayout) Module.vorpaLayout();
  });
  Module.vorpaStage = stage;
  Module.vorpaWake = null;
  Module.vorpaIdleWaiters = [];
  Module.vorpaVirtual = !!virtualClock;
});

EM_JS(double, web_now, (), { return performance.now(); });

// Waits up to ms (forever when negative); an event from the page ends the wait early.
EM_JS(void, web_sleep, (double ms), {
  Asyncify.handleSleep(function(wakeUp) {
    // Timer and wake-up can both arrive; done lets the first one resume the program and turns the
    // other into nothing, since a sleep may be resumed just once.
    let done = false;
    let timer = 0;
    const finish = function() {
      if (done) return;
      done = true;
      Module.vorpaWake = null;
      if (timer) clearTimeout(timer);
      wakeUp();
    };
    // A negative ms starts no timer, so the sleep then lasts until web_wake.
    if (ms >= 0) timer = setTimeout(finish, ms);
    // Woken from inside another call into the module: resumed once that has returned.
    Module.vorpaWake = function() { Promise.resolve().then(finish); };
  });
});

// Does nothing when no sleep is in progress; the queued event is found when the loop next looks at
// its queue.
EM_JS(void, web_wake, (), { if (Module.vorpaWake) Module.vorpaWake(); });

// The virtual clock has used up what it was allowed: the waiters of the page up to now go on.
EM_JS(void, web_idle, (double now), {
  const waiting = Module.vorpaIdleWaiters;
  Module.vorpaIdleWaiters = [];
  for (const w of waiting) {
    // A waiter whose time has not come is put back on the fresh list for a later round.
    if (w.until <= now) w.resolve({ now: now, held: false }); else Module.vorpaIdleWaiters.push(w);
  }
});

// A message box holds the virtual clock until it is answered: every waiter goes on now.
EM_JS(void, web_idle_held, (double now), {
  const waiting = Module.vorpaIdleWaiters;
  Module.vorpaIdleWaiters = [];
  for (const w of waiting) w.resolve({ now: now, held: true });
});

EM_JS(void, web_present, (const std::uint8_t* rgba, int width, int height, int full), {
  const screen = document.getElementById("screen");
  if (screen.width !== width || screen.height !== height) {
    // The image buffer belongs to one size, so a change of size drops it and a new one is made
    // below.
    screen.width = width;
    screen.height = height;
    Module.vorpaImage = null;
    if (Module.vorpaLayout) Module.vorpaLayout();
  }
  const ctx = screen.getContext("2d");
  if (!Module.vorpaImage) Module.vorpaImage = ctx.createImageData(width, height);
  Module.vorpaImage.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  ctx.putImageData(Module.vorpaImage, 0, 0);
  Module.vorpaFull = !!full;
  if (Module.vorpaFirstFrameMs === undefined) Module.vorpaFirstFrameMs = performance.now();
  Module.vorpaPresents = (Module.vorpaPresents || 0) + 1;
});

EM_JS(int, web_request_full_screen, (), {
  const stage = Module.vorpaStage;
  if (!stage || !stage.requestFullscreen) return 0;
  if (document.fullscreenElement) return 1;
  // Allowed shortly after a key press of the player: the key that asked is still fresh.
  stage.requestFullscreen().catch(function() { Module._webFullScreenLeft(); });
  return 1;
});

EM_JS(void, web_exit_full_screen, (), {
  if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function() {});
});

EM_JS(void, web_cursor, (int shown), {
  document.getElementById("screen").style.cursor = shown ? "default" : "none";
});

// Here screen is the browser's global screen object, not the canvas; the bitwise or makes the
// value an integer.
EM_JS(int, web_screen_width, (), { return screen.width | 0; });
EM_JS(int, web_screen_height, (), { return screen.height | 0; });

// Gamepad number stick (the browser keeps a pad's number while it is connected): axis 0 and
// buttons 0 and 1, as on Linux.
// start: 0 for a pad without the standard layout, 1 for its Start (button 9) up, 2 down.
EM_JS(int, web_gamepad, (int stick, std::uint32_t* x, std::uint32_t* buttons, std::uint32_t* start), {
  if (!navigator.getGamepads) return 0;
  const pads = navigator.getGamepads();
  const pad = pads[stick] && pads[stick].connected ? pads[stick] : null;
  if (!pad) return 0;
  const axis = pad.axes.length ? pad.axes[0] : 0;
  HEAPU32[x >> 2] = Math.max(0, Math.min(65535, Math.round((axis + 1) * 32767.5)));
  let b = 0;
  if (pad.buttons[0] && pad.buttons[0].pressed) b |= 1;
  if (pad.buttons[1] && pad.buttons[1].pressed) b |= 2;
  HEAPU32[buttons >> 2] = b;
  const standard = pad.mapping === 'standard' && pad.buttons.length > 9;
  HEAPU32[start >> 2] = !standard ? 0 : pad.buttons[9].pressed ? 2 : 1;
  return 1;
});
// clang-format on

namespace tk {
namespace {

constexpr int kJoyErrParms = 165;  // what the platform's joystick service answers for no stick
// The exported functions reach the backend through this pointer. It is the one constructed last,
// or null, in which case they do nothing.
WebBackend* current = nullptr;

// Undoes the page's mask, bit by bit: 5 means shift and alt without ctrl.
ShiftState ShiftOf(int mask) {
  ShiftState s;
  s.shift = (mask & 1) != 0;
  s.ctrl = (mask & 2) != 0;
  s.alt = (mask & 4) != 0;
  return s;
}

}  // namespace

// The page has no windows of its own: windowed, the canvas is the focus window's client area;
// in full screen it is the whole mode with every visible window in place.
struct WebBackend::Page : Platform {
  explicit Page(WebBackend& backend) : b(backend) {}
  WebBackend& b;

  DisplayMode Desktop() const override { return b.desktop_; }
  bool HasNative(const Win&) const override { return false; }
  void OpenNative(WindowId, Win&) override {}
  void CloseNative(Win&, bool) override {}
  void ShowNative(WindowId id, Win&, int, int) override {
    if (id == b.focus_) b.Show();
  }
  // The picture of the mode, scaled by a whole factor on the page's full screen.
  bool OpenScreen(const DisplayMode&, const std::string&, bool& real) override {
    web_request_full_screen();
    real = false;
    return true;
  }
  void CloseScreen() override { web_exit_full_screen(); }
  void ShowComposed(const Surface& composed, int, int, int, int, int) override {
    b.PresentSurface(composed);
  }
  void ApplyCursor(bool shown) override { web_cursor(shown ? 1 : 0); }
};

WebBackend::WebBackend(bool virtualClock)
    : page_(std::make_unique<Page>(*this)), virtual_(virtualClock) {
  platform_ = page_.get();
  ok_ = true;
  // The page's full screen keeps the pointer as the game sets it.
  fullScreenHidesCursor_ = false;
  current = this;
  startMs_ = web_now();
  desktop_ = {std::max(480, web_screen_width()), std::max(360, web_screen_height()), 32};
  web_install(virtualClock ? 1 : 0);
}

WebBackend::~WebBackend() {
  // A backend made later may have taken over the pointer; it must stay reachable.
  if (current == this) current = nullptr;
}

WebBackend* WebBackend::Current() { return current; }

std::int64_t WebBackend::NowMs() {
  if (virtual_) return clock_.Now();
  return static_cast<std::int64_t>(web_now() - startMs_);
}

void WebBackend::Push(const Event& e) {
  events_.Push(e);
  web_wake();
}

void WebBackend::PushKey(bool down, std::uint16_t key, ShiftState shift) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.window = focus_;
  e.key = key;
  e.shift = shift;
  // Window 0 means that nothing has the focus; the key is then dropped.
  if (e.window != 0) Push(e);
}

void WebBackend::PushMouse(EventType type, int canvasX, int canvasY, MouseButton button,
                           ShiftState shift) {
  const Win* w = Find(focus_);
  if (!w) return;
  Event e;
  e.type = type;
  e.window = focus_;
  e.button = button;
  e.shift = shift;
  // Full screen shows the mode's space; a window shows its own client area.
  e.x = canvasX - (full_ ? ClientLeft(*w) : 0);
  e.y = canvasY - (full_ ? ClientTop(*w) : 0);
  Push(e);
}

void WebBackend::PushFocus(bool gained) {
  Event e;
  e.type = gained ? EventType::Activate : EventType::Deactivate;
  e.window = focus_;
  if (e.window != 0) Push(e);
}

void WebBackend::FullScreenLeft() {
  // When the game left full screen itself, ChangeDisplayMode has already cleared full_, so no Esc
  // is made up for it.
  if (!full_) return;
  // The browser took the Esc that leaves its full screen: the game gets it, and leaves its own.
  PushKey(true, vk::Escape, {});
  // The release follows at once, so Esc does not stay down.
  PushKey(false, vk::Escape, {});
}

void WebBackend::AllowTime(std::int64_t ms) {
  clock_.AllowUntil(std::max(clock_.Allowed(), ms));
  web_wake();
}

// Queues the work and one Call event for it; RunCall later pairs them by order. The data pointer
// is passed on as it is, so what it points to must live until the work has run.
void WebBackend::PushCall(void (*work)(void*), void* data) {
  calls_.push_back({work, data});
  Event e;
  e.type = EventType::Call;
  Push(e);
}

void WebBackend::ProvideLibrary(std::string name, Lookup lookup) {
  libraries_[std::move(name)] = lookup;
}

bool WebBackend::WaitEvent(Event& e, std::int64_t untilMs) {
  for (;;) {
    if (events_.Pop(e)) return true;
    if (virtual_) {
      // As vorpa-sim's clock: time runs only as far as the page allows.
      if (clock_.Advance(untilMs)) return false;
      web_idle(static_cast<double>(clock_.Now()));
      if (events_.Empty() && clock_.Allowed() <= clock_.Now()) web_sleep(-1);
      continue;
    }
    const std::int64_t now = NowMs();
    if (untilMs <= now) return false;
    web_sleep(static_cast<double>(untilMs - now));
    if (events_.Empty() && NowMs() >= untilMs) return false;
  }
}

bool WebBackend::WaitInput(Event& e) {
  if (!virtual_) return WaitEvent(e, NowMs() + kPadPollMs);
  if (events_.Pop(e)) return true;
  web_idle_held(static_cast<double>(clock_.Now()));
  if (events_.Empty()) web_sleep(-1);
  return events_.Pop(e);
}

void WebBackend::RunCall(const Event&) {
  if (calls_.empty()) return;
  const Call c = calls_.front();
  // Taken off the queue before it runs, so work that itself leads to RunCall gets the next entry,
  // not this one again.
  calls_.pop_front();
  c.work(c.data);
}

// The canvas may now show another window; in full screen the layer has shown the picture.
void WebBackend::UpdateWindow(WindowId id, const WindowState& state) {
  WindowLayer::UpdateWindow(id, state);
  if (!full_) Show();
}

void WebBackend::DestroyWindow(WindowId id) {
  WindowLayer::DestroyWindow(id);
  if (!full_) Show();
}

int WebBackend::ChangeDisplayMode(const DisplayMode& mode) {
  const int r = WindowLayer::ChangeDisplayMode(mode);
  if (r == 0 && !full_) Show();
  return r;
}

const Surface* WebBackend::Shown() {
  if (full_) return &Composed();
  const Win* w = Find(focus_);
  return w && w->hasPixels ? &w->pixels : nullptr;
}

void WebBackend::Show() {
  if (const Surface* shown = Shown()) PresentSurface(*shown);
}

// The canvas wants four bytes a pixel in the order red, green, blue, alpha; alpha is fixed at 255
// so the picture is opaque. web_present copies the bytes, so rgba_ can be used again for the next
// frame.
void WebBackend::PresentSurface(const Surface& shown) {
  const std::size_t n = shown.Pixels().size();
  // An empty surface is skipped, since the browser refuses image data without a size.
  if (n == 0) return;
  rgba_.resize(n * 4);
  std::uint8_t* out = rgba_.data();
  for (Color c : shown.Pixels()) {
    *out++ = static_cast<std::uint8_t>(RedOf(c));
    *out++ = static_cast<std::uint8_t>(GreenOf(c));
    *out++ = static_cast<std::uint8_t>(BlueOf(c));
    *out++ = 255;
  }
  web_present(rgba_.data(), shown.Width(), shown.Height(), full_ ? 1 : 0);
}

int WebBackend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1) return kJoyErrParms;
  std::uint32_t x = 32767, buttons = 0, start = 0;
  if (!web_gamepad(id, &x, &buttons, &start)) return kJoyErrParms;
  state.x = x;
  state.buttons = buttons;
  state.hasStart = start != 0;
  state.start = start == 2;
  return 0;
}

// The handle is the address of the stored entry, which GetProcAddress casts back; it must
// therefore come from here, and the entry must stay in libraries_ while it is in use.
void* WebBackend::LoadLibrary(std::string_view name) {
  auto it = libraries_.find(std::string(name));
  return it == libraries_.end() ? nullptr : static_cast<void*>(&it->second);
}

void* WebBackend::GetProcAddress(void* library, const char* symbol) {
  if (!library) return nullptr;
  return (*static_cast<Lookup*>(library))(symbol);
}

}  // namespace tk

// What the page calls.
extern "C" {

// These exports have C names, which the page calls with a leading underscore, and are kept
// although no C++ calls them.
EMSCRIPTEN_KEEPALIVE void webKey(int down, int key, int shift) {
  if (auto* b = tk::WebBackend::Current()) {
    b->PushKey(down != 0, static_cast<std::uint16_t>(key), tk::ShiftOf(shift));
  }
}

EMSCRIPTEN_KEEPALIVE void webMouse(int kind, int x, int y, int button, int shift) {
  auto* b = tk::WebBackend::Current();
  if (!b) return;
  // Kind 0 is a move, 1 a press, and other values a release. Buttons arrive in the page's
  // numbering: 1 right, 2 middle, the rest left; a move carries 0 and so names the left one.
  const tk::EventType type = kind == 0   ? tk::EventType::MouseMove
                             : kind == 1 ? tk::EventType::MouseDown
                                         : tk::EventType::MouseUp;
  const tk::MouseButton which = button == 1   ? tk::MouseButton::Right
                                : button == 2 ? tk::MouseButton::Middle
                                              : tk::MouseButton::Left;
  b->PushMouse(type, x, y, which, tk::ShiftOf(shift));
}

EMSCRIPTEN_KEEPALIVE void webFocus(int gained) {
  if (auto* b = tk::WebBackend::Current()) b->PushFocus(gained != 0);
}

EMSCRIPTEN_KEEPALIVE void webFullScreenLeft() {
  if (auto* b = tk::WebBackend::Current()) b->FullScreenLeft();
}

EMSCRIPTEN_KEEPALIVE void webAllowTime(double ms) {
  if (auto* b = tk::WebBackend::Current()) b->AllowTime(static_cast<std::int64_t>(ms));
}

// Gives the page the backend's clock, virtual or real, and 0 when there is no backend.
EMSCRIPTEN_KEEPALIVE double webNow() {
  auto* b = tk::WebBackend::Current();
  return b ? static_cast<double>(b->NowMs()) : 0;
}

}  // extern "C"
