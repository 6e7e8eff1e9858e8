// The browser: frames into a canvas, keys, mouse and gamepads from the page, full screen
// through the page's full-screen mode, time from the page's clock (or a clock the page drives,
// for tests). Message boxes and menus are drawn by the toolkit into the canvas.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/EventQueue.h"
#include "toolkit/VirtualClock.h"
#include "toolkit/WindowLayer.h"

namespace tk {

class WebBackend : public WindowLayer {
 public:
  // virtualClock: time stands still until the page allows more (AllowTime), as in vorpa-sim.
  explicit WebBackend(bool virtualClock);
  ~WebBackend() override;

  // The backend the page's events go to (there is one page).
  static WebBackend* Current();

  // From the page.
  void PushKey(bool down, std::uint16_t key, ShiftState shift);
  void PushMouse(EventType type, int canvasX, int canvasY, MouseButton button, ShiftState shift);
  void PushFocus(bool gained);
  // The page left full screen by itself (Esc, or the browser's own control).
  void FullScreenLeft();
  void AllowTime(std::int64_t ms);
  // Work to run on the game's loop, as an EventType::Call.
  void PushCall(void (*work)(void*), void* data);

  // A library built into the program: LoadLibrary(name) finds it, GetProcAddress its symbols.
  using Lookup = void* (*)(const char* symbol);
  void ProvideLibrary(std::string name, Lookup lookup);

  std::int64_t NowMs() override;
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  void RunCall(const Event& e) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void DestroyWindow(WindowId id) override;
  bool OwnMessageBoxes() const override { return true; }
  MsgResult MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                       MsgIcon icon, MsgButtons buttons) override;
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int JoyGetPos(int id, JoyState& state) override;
  void* LoadLibrary(std::string_view name) override;
  void* GetProcAddress(void* library, const char* symbol) override;

  struct Page;

 private:
  struct Call {
    void (*work)(void*);
    void* data;
  };

  // What the canvas shows now (nullptr before the first frame), and showing it.
  const Surface* Shown();
  void Show();
  void PresentSurface(const Surface& shown);
  // A modal box's wait for the player: on the virtual clock, time stands still meanwhile (as
  // vorpa-sim answers its boxes at once). False when the wait ended without an event (after
  // kPadPollMs, or when the page let virtual time on), so that the pads can be looked at.
  bool WaitInput(Event& e);
  static constexpr std::int64_t kPadPollMs = 30;
  void Push(const Event& e);

  std::unique_ptr<Page> page_;
  bool virtual_;
  VirtualClock clock_;
  double startMs_ = 0;
  EventQueue events_;
  std::deque<Call> calls_;
  DisplayMode desktop_{1024, 768, 32};
  std::vector<std::uint8_t> rgba_;
  std::map<std::string, Lookup> libraries_;
};

}  // namespace tk
