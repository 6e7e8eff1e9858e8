// The browser's message box: the toolkit's own box (MessageBoxView), drawn over the picture the
// canvas shows, since the page has no box of its own that could wait inside the game's loop.
// It takes the keyboard, the mouse and the pads, as the toolkit's other boxes do.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "toolkit/MessageBoxView.h"
#include "toolkit/PadKeys.h"
#include "toolkit/web/WebBackend.h"

// The page keeps a list of the boxes shown (Latin-1 text), for its tests and for the console.
// clang-format off
EM_JS(void, web_box_shown, (const char* caption, int captionLength, const char* text, int textLength), {
  const latin1 = function(at, n) { let s = ""; for (let i = 0; i < n; ++i) s += String.fromCharCode(HEAPU8[at + i]); return s; };
  const box = { caption: latin1(caption, captionLength), text: latin1(text, textLength) };
  (Module.vorpaBoxes = Module.vorpaBoxes || []).push(box);
  console.log("vorpa: message box \"" + box.caption + "\": " + box.text);
});
EM_JS(int, web_canvas_width, (), { return document.getElementById("screen").width | 0; });
EM_JS(int, web_canvas_height, (), { return document.getElementById("screen").height | 0; });
// clang-format on

namespace tk {

MsgResult WebBackend::MessageBox(WindowId, std::string_view text, std::string_view caption,
                                 MsgIcon icon, MsgButtons buttons) {
  web_box_shown(caption.data(), static_cast<int>(caption.size()), text.data(),
                static_cast<int>(text.size()));
  Surface under;
  if (const Surface* now = Shown()) under = *now;
  // Before the first frame: black, at the canvas's size as the page made it.
  if (under.Width() == 0) under.Resize(web_canvas_width(), web_canvas_height(), kBlack);
  MessageBoxView view(text, caption, icon, buttons, std::max(120, under.Width() - 80));
  const int left = std::max(0, (under.Width() - view.Width()) / 2);
  const int top = std::max(0, (under.Height() - view.Height()) / 2);

  Surface box(view.Width(), view.Height());
  Surface shown;
  auto draw = [&] {
    view.Draw(box);
    shown = under;
    for (int y = 0; y < box.Height() && top + y < shown.Height(); ++y) {
      const int w = std::min(box.Width(), shown.Width() - left);
      std::copy(box.Row(y), box.Row(y) + w, shown.Row(top + y) + left);
    }
    PresentSurface(shown);
  };

  // The box takes the events the loop would have had. Once it is answered the canvas shows the
  // windows again: their frames have not changed, so presenting them would not.
  // Work queued for the game's loop waits until the box is gone.
  struct Restore {
    WebBackend& b;
    std::vector<Event> calls;
    ~Restore() {
      for (auto it = calls.rbegin(); it != calls.rend(); ++it) b.events_.PushFront(*it);
      b.Show();
    }
  } restore{*this, {}};
  const WindowId owner = focus_;
  // Pointer events come in the focus window's client pixels; the box lies on the canvas.
  int dx = -left, dy = -top;
  if (const Win* w = Find(owner); full_ && w) {
    dx += ClientLeft(*w);
    dy += ClientTop(*w);
  }
  PadKeys pads(*this);
  draw();
  for (;;) {
    Event e;
    if (const std::uint16_t key = pads.PollKey(); key != 0) {
      e.type = EventType::KeyDown;
      e.key = key;
    } else if (!WaitInput(e)) {
      continue;
    }
    bool changed = false, answered = false;
    switch (e.type) {
      case EventType::Quit: events_.PushFront(e); return view.CancelAnswer();
      case EventType::Call: restore.calls.push_back(e); break;
      case EventType::KeyDown: answered = view.KeyDown(e.key, e.shift, changed); break;
      case EventType::MouseMove: answered = view.MouseMove(e.x + dx, e.y + dy, changed); break;
      case EventType::MouseDown:
        if (e.button == MouseButton::Left) answered = view.MouseDown(e.x + dx, e.y + dy, changed);
        break;
      case EventType::MouseUp:
        if (e.button == MouseButton::Left) answered = view.MouseUp(e.x + dx, e.y + dy, changed);
        break;
      default: break;
    }
    if (answered) return view.Answer();
    if (changed) draw();
  }
}

}  // namespace tk
