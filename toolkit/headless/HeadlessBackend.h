// A backend without a display: virtual time, queued events and scripted answers.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/EventQueue.h"
#include "toolkit/VirtualClock.h"

namespace tk {

class HeadlessBackend : public Backend {
 public:
  struct MessageBoxRecord {
    std::string caption;
    std::string text;
    MsgIcon icon;
    MsgButtons buttons;
    MsgResult answer;
  };

  // Events waiting for the loop; the loop takes them before time moves on.
  void Push(const Event& e) { events_.Push(e); }
  // Lets time run up to this point (the loop fires the timers that fall due on the way).
  void AllowTimeUntil(std::int64_t ms) { clock_.AllowUntil(ms); }
  std::int64_t AllowedMs() const { return clock_.Allowed(); }
  // Asked for more when no event is queued and the allowed time has been used up; returns
  // false when there is nothing more (the loop then receives a Close for the last window).
  std::function<bool()> OnIdle;
  // Queued work to run on the loop (EventType::Call).
  void PushCall(std::function<void()> work);

  void QueueAnswer(MsgResult r) { answers_.push_back(r); }
  // True: the toolkit draws the boxes in windows of their own, as on SDL, and the queued events
  // answer them; the scripted answers are then not used.
  bool drawnMessageBoxes = false;
  std::function<void(const MessageBoxRecord&)> OnMessageBox;

  DisplayMode desktop{1024, 768, 32};
  bool refuseDisplayModes = false;
  int cursorCount = 0;
  JoyState joysticks[2];
  bool joystickPresent[2] = {false, false};

  // Stand-ins for library loading; without them, the platform's own loader is used.
  std::function<void*(std::string_view)> loadLibrary;
  std::function<void*(void*, const char*)> getProcAddress;

  // Window bookkeeping, for checks.
  std::map<WindowId, WindowState> windows;
  std::map<WindowId, std::string> captions;
  struct Icon {
    Surface colours;
    std::vector<std::uint8_t> transparent;
  };
  std::map<WindowId, Icon> icons;
  int presents = 0;
  // The last frame of each box the toolkit draws (a dialog window), to look at.
  std::map<WindowId, Surface> boxPixels;
  // The newest visible box, or 0 for none: keys typed now are its.
  WindowId NewestBox() const;

  std::int64_t NowMs() override { return clock_.Now(); }
  bool WaitEvent(Event& e, std::int64_t untilMs) override;
  void RunCall(const Event& e) override;
  WindowId CreateWindow(const WindowState& state) override;
  void UpdateWindow(WindowId id, const WindowState& state) override;
  void Present(WindowId id, const Surface& client) override;
  void DestroyWindow(WindowId id) override;
  void SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) override;
  bool OwnMessageBoxes() const override { return !drawnMessageBoxes; }
  MsgResult MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                       MsgIcon icon, MsgButtons buttons) override;
  DisplayMode CurrentDisplayMode() override { return current_.width ? current_ : desktop; }
  int ChangeDisplayMode(const DisplayMode& mode) override;
  int ShowCursor(bool show) override { return show ? ++cursorCount : --cursorCount; }
  int JoyGetPos(int id, JoyState& state) override;
  void* LoadLibrary(std::string_view name) override;
  void* GetProcAddress(void* library, const char* symbol) override;
  // None unless a test or vorpa-sim names one, so the build's own files are not found by chance.
  std::string programFolder;
  std::string ProgramFolder() override { return programFolder; }

 private:
  VirtualClock clock_;
  EventQueue events_;
  std::deque<std::function<void()>> calls_;
  std::deque<MsgResult> answers_;
  DisplayMode current_{};
  WindowId nextId_ = 1;
};

}  // namespace tk
