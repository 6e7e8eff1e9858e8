// The browser's message box, drawn by the toolkit over the picture the canvas shows (the
// page has no box of its own that could wait inside the game's loop), answered by mouse or key.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/Text.h"
#include "toolkit/web/WebBackend.h"

// The page keeps a list of the boxes shown (Latin-1 text), for its tests and for the console.
// clang-format off
EM_JS(void, web_box_shown, (const char* caption, int captionLength, const char* text, int textLength), {
  const latin1 = function(at, n) { let s = ""; for (let i = 0; i < n; ++i) s += String.fromCharCode(HEAPU8[at + i]); return s; };
  const box = { caption: latin1(caption, captionLength), text: latin1(text, textLength) };
  (Module.vorpaBoxes = Module.vorpaBoxes || []).push(box);
  console.log("vorpa: message box \"" + box.caption + "\": " + box.text);
});
// clang-format on

namespace tk {
namespace {

constexpr Color kFace = 0xC0C0C0;
constexpr Color kLight = 0xFFFFFF;
constexpr Color kShadow = 0x808080;
constexpr Color kDark = 0x000000;
constexpr Color kCaptionBar = 0x000080;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMaxTextWidth = 380;

Font BoxFont(bool bold) {
  Font f;
  f.SetName("MS Sans Serif");
  f.height = -11;
  f.bold = bold;
  return f;
}

void Bevel(Surface& s, Rect r, Color topLeft, Color bottomRight) {
  for (int x = r.left; x < r.right; ++x) {
    s.SetPixel(x, r.top, topLeft);
    s.SetPixel(x, r.bottom - 1, bottomRight);
  }
  for (int y = r.top; y < r.bottom; ++y) {
    s.SetPixel(r.left, y, topLeft);
    s.SetPixel(r.right - 1, y, bottomRight);
  }
}

// The text broken into lines at its own line breaks and between words, none wider than max.
std::vector<std::string> Lines(std::string_view text, const Font& font, int max) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      std::size_t space = paragraph.find(' ', at);
      if (space == std::string_view::npos) space = paragraph.size();
      const std::string word(paragraph.substr(at, space - at));
      const std::string tried = line.empty() ? word : line + " " + word;
      if (!line.empty() && MeasureText(font, tried).width > max) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      at = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

MsgResult WebBackend::MessageBox(WindowId, std::string_view text, std::string_view caption,
                                 MsgIcon, MsgButtons buttons) {
  web_box_shown(caption.data(), static_cast<int>(caption.size()), text.data(),
                static_cast<int>(text.size()));
  const Font font = BoxFont(false);
  const Font captionFont = BoxFont(true);
  const std::vector<std::string> lines = Lines(text, font, kMaxTextWidth);
  const TextMetrics lineMetrics = MeasureText(font, "Xg");
  int textWidth = MeasureText(captionFont, caption).width + 20;
  for (const std::string& l : lines) textWidth = std::max(textWidth, MeasureText(font, l).width);
  const bool yesNo = buttons == MsgButtons::YesNo;
  const int count = yesNo ? 2 : 1;
  const int buttonsWidth = count * kButtonWidth + (count - 1) * 6;
  const int width = std::max(textWidth + 40, buttonsWidth + 24);
  const int captionHeight = 18;
  const int height = captionHeight + 16 + static_cast<int>(lines.size()) * lineMetrics.height +
                     16 + kButtonHeight + 12;

  Surface under;
  if (const Surface* now = Shown()) under = *now;
  if (under.Width() == 0) under.Resize(479, 359, kBlack);
  const int left = std::max(0, (under.Width() - width) / 2);
  const int top = std::max(0, (under.Height() - height) / 2);
  auto buttonRect = [&](int i) {
    const int x0 = left + (width - buttonsWidth) / 2 + i * (kButtonWidth + 6);
    const int y0 = top + height - 12 - kButtonHeight;
    return Rect{x0, y0, x0 + kButtonWidth, y0 + kButtonHeight};
  };
  const MsgResult answers[2] = {yesNo ? MsgResult::Yes : MsgResult::Ok, MsgResult::No};
  int focused = 0;
  int pressed = -1;

  Surface shown;
  auto draw = [&] {
    shown = under;
    Canvas c(shown);
    c.brush.color = kFace;
    c.FillRect({left, top, left + width, top + height});
    Bevel(shown, {left, top, left + width, top + height}, kLight, kDark);
    Bevel(shown, {left + 1, top + 1, left + width - 1, top + height - 1}, kFace, kShadow);
    c.brush.color = kCaptionBar;
    c.FillRect({left + 3, top + 3, left + width - 3, top + 3 + captionHeight});
    Font cf = captionFont;
    cf.color = kWhite;
    DrawText(shown, left + 6, top + 3 + (captionHeight - lineMetrics.height) / 2, cf, caption);
    int y = top + 3 + captionHeight + 13;
    for (const std::string& l : lines) {
      DrawText(shown, left + 20, y, font, l);
      y += lineMetrics.height;
    }
    for (int i = 0; i < count; ++i) {
      const Rect r = buttonRect(i);
      c.brush.color = kFace;
      c.FillRect(r);
      const bool down = pressed == i;
      Bevel(shown, r, down ? kDark : kLight, down ? kLight : kDark);
      if (i == focused) Bevel(shown, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kDark, kDark);
      const char* label = !yesNo ? "OK" : i == 0 ? "Yes" : "No";
      const int lw = MeasureText(font, label).width;
      DrawText(shown, r.left + (kButtonWidth - lw) / 2 + (down ? 1 : 0),
               r.top + (kButtonHeight - lineMetrics.height) / 2 + (down ? 1 : 0), font, label);
    }
    PresentSurface(shown);
  };
  auto hit = [&](int x, int y) {
    for (int i = 0; i < count; ++i) {
      const Rect r = buttonRect(i);
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
  };

  // The box takes the events the loop would have had. Once it is answered the canvas shows the
  // windows again: their frames have not changed, so presenting them would not.
  // Work queued for the game's loop waits until the box is gone.
  struct Restore {
    WebBackend& b;
    std::vector<Event> calls;
    ~Restore() {
      b.events_.insert(b.events_.begin(), calls.begin(), calls.end());
      b.Show();
    }
  } restore{*this, {}};
  const WindowId owner = focus_;
  // Pointer events come in the focus window's client pixels; the box lies on the canvas.
  int dx = 0, dy = 0;
  if (auto it = windows_.find(owner); full_ && it != windows_.end()) {
    dx = ClientLeft(it->second);
    dy = ClientTop(it->second);
  }
  for (;;) {
    draw();
    Event e;
    if (!WaitInput(e)) continue;
    switch (e.type) {
      case EventType::Quit:
        events_.push_front(e);
        return yesNo ? MsgResult::No : MsgResult::Ok;
      case EventType::Call:
        restore.calls.push_back(e);
        break;
      case EventType::KeyDown:
        if (e.key == vk::Return || e.key == vk::Space) return answers[focused];
        if (e.key == vk::Escape) return yesNo ? MsgResult::No : MsgResult::Ok;
        if (yesNo && e.key == 'Y') return MsgResult::Yes;
        if (yesNo && e.key == 'N') return MsgResult::No;
        if (!yesNo && e.key == 'O') return MsgResult::Ok;
        if (e.key == vk::Tab || e.key == vk::Left || e.key == vk::Right) {
          focused = (focused + 1) % count;
        }
        break;
      case EventType::MouseDown:
        if (e.window == owner && e.button == MouseButton::Left) {
          pressed = hit(e.x + dx, e.y + dy);
          if (pressed >= 0) focused = pressed;
        }
        break;
      case EventType::MouseUp:
        if (pressed >= 0 && hit(e.x + dx, e.y + dy) == pressed) return answers[pressed];
        pressed = -1;
        break;
      default:
        break;
    }
  }
}

}  // namespace tk
