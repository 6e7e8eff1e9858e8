// What a platform must supply: windows, events, presentation, message boxes, display modes,
// joysticks and library loading. No platform type crosses this line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/Dialogs.h"
#include "toolkit/Keys.h"
#include "toolkit/Library.h"
#include "toolkit/Surface.h"

namespace tk {

using WindowId = int;

struct WindowState {
  std::string_view caption;  // valid during the call only
  int left = 0;  // outer position on the screen
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool bordered = true;  // single fixed border with a caption bar; false: no border at all
  bool topmost = false;
  bool visible = false;
  // A message box drawn by the toolkit: it takes the keyboard focus when shown and gives it
  // back to its owner (0 for none) when it goes; it is kept above the owner and shown at the
  // owner's scale.
  bool dialog = false;
  WindowId owner = 0;
  bool taskbar = true;  // false: no task-bar button nor switcher entry of its own
  // The whole factor asked for its client pixels while windowed; 0: the one the desktop gives.
  int scale = 0;
};

enum class EventType {
  None,
  Quit,        // the platform asks the program to end
  Close,       // the user closes a window (close button, Alt+F4)
  KeyDown,
  KeyUp,
  MouseMove,
  MouseDown,
  MouseUp,
  Activate,    // a window gained the focus
  Deactivate,  // it lost the focus
  Expose,      // a window's contents must be painted again
  Call,        // run backend-queued work on the loop (used by scripted backends)
};

struct Event {
  EventType type = EventType::None;
  WindowId window = 0;
  std::uint16_t key = 0;  // virtual-key code
  ShiftState shift;
  int x = 0;  // client pixels
  int y = 0;
  MouseButton button = MouseButton::Left;
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

struct JoyState {
  std::uint32_t x = 32767;  // 0..65535
  std::uint32_t buttons = 0;  // button 1 = 1, button 2 = 2
  // A game controller's Start button, apart from the numbered ones; hasStart is false for a
  // pad or joystick without one.
  bool hasStart = false;
  bool start = false;
};

class Backend {
 public:
  // A backend owns its platform's windows: it is never copied.
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // Monotonic milliseconds.
  virtual std::int64_t NowMs() = 0;
  // Waits for the next event until the clock reaches untilMs; false when the time came first.
  virtual bool WaitEvent(Event& e, std::int64_t untilMs) = 0;
  // For EventType::Call: runs the queued work.
  virtual void RunCall(const Event& e) { (void)e; }

  virtual WindowId CreateWindow(const WindowState& state) = 0;
  virtual void UpdateWindow(WindowId id, const WindowState& state) = 0;
  // Shows the client area's pixels.
  virtual void Present(WindowId id, const Surface& client) = 0;
  virtual void DestroyWindow(WindowId id) = 0;
  // The window's icon; transparent: one byte per pixel, nonzero where it is see-through (may
  // be null). Platforms without icons ignore it.
  virtual void SetWindowIcon(WindowId id, const Surface& icon, const std::uint8_t* transparent) {
    (void)id, (void)icon, (void)transparent;
  }
  // Outer frame of a bordered window: the extra width and height around the client area.
  virtual int FrameWidth() const { return 6; }
  virtual int FrameHeight() const { return 25; }

  // True where the platform has message boxes of its own, shown by MessageBox (modal; owner 0
  // for none). Elsewhere the toolkit draws each box in a window of its own and runs it on the
  // application's loop (MessageBoxUi.cpp), and MessageBox is never asked.
  virtual bool OwnMessageBoxes() const { return false; }
  virtual MsgResult MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                               MsgIcon icon, MsgButtons buttons) {
    (void)owner, (void)text, (void)caption, (void)icon;
    if (buttons == MsgButtons::YesNoCancel) return MsgResult::Cancel;
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
  }

  // The screen as it is now.
  virtual DisplayMode CurrentDisplayMode() = 0;
  // A temporary full-screen mode change; 0 on success, nonzero when refused.
  virtual int ChangeDisplayMode(const DisplayMode& mode) = 0;
  // One step on the cursor's show counter; returns the new count (shown while >= 0).
  virtual int ShowCursor(bool show) = 0;

  // Joystick id 0 or 1; 0 on success.
  virtual int JoyGetPos(int id, JoyState& state) = 0;

  // name as the game writes it, e.g. "tonrix.dll": mapped onto the platform's own file name
  // and search (toolkit/Library.h). nullptr when it cannot be loaded.
  virtual void* LoadLibrary(std::string_view name) { return LoadPlatformLibrary(name); }
  virtual void* GetProcAddress(void* library, const char* symbol) {
    return LookUpFunction(library, symbol);
  }

  // The folder of the running program, ending in the platform's separator; empty when it
  // cannot be told. The game looks for its data files there (a shortcut without a working
  // folder still finds them).
  virtual std::string ProgramFolder() { return RunningProgramFolder(); }

  // After a start that found no usable screen: says text in the plainest box the platform can
  // still show (the toolkit's own boxes cannot be drawn there), waiting for it to be closed.
  // Does nothing where there is none.
  virtual void TellStartFailure(std::string_view caption, std::string_view text) {
    (void)caption, (void)text;
  }
};

}  // namespace tk
