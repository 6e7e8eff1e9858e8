// Message boxes drawn by the toolkit in the classic look (grey face, bevels, a navy caption bar,
// MS Sans Serif 8 pt), for platforms without boxes of their own, and their modal loop on the
// backend's events. Every platform thus shows the same box, and none needs more of the desktop
// than a window.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "toolkit/Application.h"
#include "toolkit/BoxLook.h"
#include "toolkit/Canvas.h"
#include "toolkit/MessageBoxView.h"
#include "toolkit/PadKeys.h"
#include "toolkit/Text.h"
#include "toolkit/Timer.h"

namespace tk {
namespace {

using namespace box;

constexpr Color kSymbolBlue = 0x0000FF;

constexpr int kIconSize = 32;
constexpr int kIconGap = 12;  // between the icon and the text
constexpr int kTextGap = 12;  // between the text and the buttons

// "&Yes" shows "Yes" with the Y underlined; Y (or Alt+Y) presses it.
struct ButtonText {
  const char* raw;
  char shown[8];
  int accelerator;  // index into shown, or -1
};

constexpr ButtonText kOk{"OK", "OK", -1};
constexpr ButtonText kYes{"&Yes", "Yes", 0};
constexpr ButtonText kNo{"&No", "No", 0};
constexpr ButtonText kCancel{"Cancel", "Cancel", -1};

const ButtonText& TextOf(MsgButtons buttons, int i) {
  if (buttons == MsgButtons::Ok) return kOk;
  return i == 0 ? kYes : i == 1 ? kNo : kCancel;
}

int CountOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return 1;
    case MsgButtons::YesNo: return 2;
    case MsgButtons::YesNoCancel: return 3;
  }
  return 1;
}

// Inside the circle of radius r about (cx, cy), in half pixels so that the centre may fall
// between pixels.
bool InCircle(int x, int y, int cx2, int cy2, int r2) {
  const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
  return dx * dx + dy * dy <= r2 * r2;
}

// The 32 x 32 icons, drawn rather than loaded: the toolkit carries no picture files.
void DrawIcon(Surface& s, int x0, int y0, MsgIcon icon) {
  if (icon == MsgIcon::None) return;
  if (icon == MsgIcon::Warning) {
    // A yellow triangle edged in black, with an exclamation mark.
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        if (y < 2 || y > 29) continue;
        const int half2 = (y - 2) * 29 / 27;  // twice the half width at this row
        const int dx2 = std::abs(2 * x + 1 - 32);
        if (dx2 > half2 + 1) continue;
        const bool edge = dx2 > half2 - 3 || y == 29;
        s.SetPixel(x0 + x, y0 + y, edge ? kBlack : Rgb(255, 255, 0));
      }
    }
    static const char* const kBang[] = {"####", "####", "####", "####", "####", ".##.",
                                        ".##.", ".##.", "....", ".##.", "####", ".##."};
    Stamp(s, x0 + 14, y0 + 12, kBang, 12, kBlack);
    return;
  }
  // A round face with a shadow behind it.
  const Color face = icon == MsgIcon::Error ? Rgb(255, 0, 0) : kWhite;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      if (InCircle(x, y, 31, 31, 29)) {
        s.SetPixel(x0 + x, y0 + y, InCircle(x, y, 31, 31, 26) ? face : kBlack);
      } else if (InCircle(x, y, 35, 35, 29)) {
        s.SetPixel(x0 + x, y0 + y, kShadow);
      }
    }
  }
  if (icon == MsgIcon::Error) {
    // A white cross.
    for (int y = 9; y <= 22; ++y) {
      for (int x = 9; x <= 22; ++x) {
        if (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1) s.SetPixel(x0 + x, y0 + y, kWhite);
      }
    }
  } else if (icon == MsgIcon::Question) {
    static const char* const kQuestion[] = {"..######..", ".########.", "###....###", "##......##",
                                            ".......###", "......###.", ".....###..", "....###...",
                                            "....##....", "....##....", "..........", "....##....",
                                            "....##...."};
    Stamp(s, x0 + 11, y0 + 8, kQuestion, 13, kSymbolBlue);
  } else {
    static const char* const kInfo[] = {".###.", ".###.", ".....", ".....", "####.",
                                        ".###.", ".###.", ".###.", ".###.", ".###.",
                                        ".###.", "#####", "#####"};
    Stamp(s, x0 + 14, y0 + 8, kInfo, 13, kSymbolBlue);
  }
}

}  // namespace

MessageBoxView::MessageBoxView(std::string_view text, std::string_view caption, MsgIcon icon,
                               MsgButtons buttons, int maxTextWidth)
    : icon_(icon), buttons_(buttons), buttonCount_(CountOf(buttons)) {
  textLength_ = static_cast<int>(std::min(text.size(), sizeof(text_) - 1));
  std::memcpy(text_, text.data(), static_cast<std::size_t>(textLength_));
  captionLength_ = static_cast<int>(std::min(caption.size(), sizeof(caption_) - 1));
  std::memcpy(caption_, caption.data(), static_cast<std::size_t>(captionLength_));

  const Font font = TextFont();
  lineHeight_ = std::max(1, MeasureText(font, "Xg").height);
  auto width = [&](int start, int end) {
    return MeasureText(font, std::string_view(text_ + start, static_cast<std::size_t>(end - start)))
        .width;
  };
  auto addLine = [&](int start, int end) {
    if (lineCount_ == kMaxLines) return;
    while (end > start && text_[end - 1] == ' ') --end;
    lines_[lineCount_++] = {start, end - start};
  };
  // Paragraphs at "\n" (a "\r" before it is dropped), each wrapped at its spaces; a word wider
  // than a line stands alone on its line.
  int start = 0;
  while (start <= textLength_ && lineCount_ < kMaxLines) {
    int end = start;
    while (end < textLength_ && text_[end] != '\n') ++end;
    const int paragraphEnd = end > start && text_[end - 1] == '\r' ? end - 1 : end;
    int lineStart = start;
    while (true) {
      int fit = -1;  // the last break that keeps the line within the width
      for (int i = lineStart; i <= paragraphEnd; ++i) {
        if (i == paragraphEnd || text_[i] == ' ') {
          if (width(lineStart, i) <= maxTextWidth || fit < 0) fit = i;
          if (width(lineStart, i) > maxTextWidth) break;
        }
      }
      addLine(lineStart, fit);
      if (fit >= paragraphEnd) break;
      lineStart = fit + 1;
      while (lineStart < paragraphEnd && text_[lineStart] == ' ') ++lineStart;
    }
    start = end + 1;
  }
  int textWidth = 0;
  for (int i = 0; i < lineCount_; ++i) {
    textWidth = std::max(textWidth, width(lines_[i].start, lines_[i].start + lines_[i].length));
  }
  const int textHeight = lineCount_ * lineHeight_;

  const int clientLeft = kBorder, clientTop = kBorder + kCaptionHeight;
  const int iconRoom = icon_ == MsgIcon::None ? 0 : kIconSize + kIconGap;
  textLeft_ = clientLeft + kMargin + iconRoom;
  const int contentHeight = std::max(icon_ == MsgIcon::None ? 0 : kIconSize, textHeight);
  // Beside an icon, a short text stands at the icon's middle.
  textTop_ = clientTop + kMargin + (contentHeight - textHeight) / 2;
  const int buttonsWidth = buttonCount_ * kButtonWidth + (buttonCount_ - 1) * kButtonGap;
  const int captionWidth =
      MeasureText(CaptionFont(),
                  std::string_view(caption_, static_cast<std::size_t>(captionLength_)))
          .width;
  const int clientWidth =
      std::max({kMargin + iconRoom + textWidth + kMargin, kMargin + buttonsWidth + kMargin,
                captionWidth + 4 + 16 + 24, 120});
  width_ = clientWidth + 2 * kBorder;
  buttonsTop_ = clientTop + kMargin + contentHeight + kTextGap;
  buttonsLeft_ = clientLeft + (clientWidth - buttonsWidth) / 2;
  height_ = buttonsTop_ + kButtonHeight + kMargin + kBorder;
}

Rect MessageBoxView::ButtonRect(int i) const {
  const int left = buttonsLeft_ + i * (kButtonWidth + kButtonGap);
  return {left, buttonsTop_, left + kButtonWidth, buttonsTop_ + kButtonHeight};
}

Rect MessageBoxView::CloseRect() const { return box::CloseRect(width_); }

Rect MessageBoxView::IconRect() const {
  if (icon_ == MsgIcon::None) return {};
  const int left = kBorder + kMargin, top = kBorder + kCaptionHeight + kMargin;
  return {left, top, left + kIconSize, top + kIconSize};
}

// The answer that changes nothing.
MsgResult MessageBoxView::CancelAnswer() const {
  switch (buttons_) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
  }
  return MsgResult::Ok;
}

MsgResult MessageBoxView::ButtonAnswer(int i) const {
  if (buttons_ == MsgButtons::Ok) return MsgResult::Ok;
  return i == 0 ? MsgResult::Yes : i == 1 ? MsgResult::No : MsgResult::Cancel;
}

int MessageBoxView::ButtonAt(int x, int y) const {
  for (int i = 0; i < buttonCount_; ++i) {
    const Rect r = ButtonRect(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

bool MessageBoxView::InClose(int x, int y) const {
  const Rect r = CloseRect();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool MessageBoxView::KeyDown(std::uint16_t key, ShiftState shift, bool& changed) {
  changed = false;
  if (key == vk::Escape || (key == vk::F4 && shift.alt)) {
    answer_ = CancelAnswer();
    return true;
  }
  if (key == vk::Return || key == vk::Space) {
    answer_ = ButtonAnswer(focus_);
    return true;
  }
  int next = focus_;
  if (key == vk::Tab) {
    next = (focus_ + (shift.shift ? buttonCount_ - 1 : 1)) % buttonCount_;
  } else if (key == vk::Right || key == vk::Down) {
    next = (focus_ + 1) % buttonCount_;
  } else if (key == vk::Left || key == vk::Up) {
    next = (focus_ + buttonCount_ - 1) % buttonCount_;
  } else {
    for (int i = 0; i < buttonCount_; ++i) {
      const ButtonText& t = TextOf(buttons_, i);
      if (t.accelerator >= 0 &&
          std::toupper(static_cast<unsigned char>(t.shown[t.accelerator])) == key) {
        answer_ = ButtonAnswer(i);
        return true;
      }
    }
  }
  changed = next != focus_;
  focus_ = next;
  return false;
}

int MessageBoxView::HitAt(int x, int y) const { return InClose(x, y) ? kClose : ButtonAt(x, y); }

bool MessageBoxView::MouseDown(int x, int y, bool& changed) {
  const int hit = HitAt(x, y);
  changed = press_.Down(hit);
  if (changed && hit != kClose) focus_ = hit;
  return false;
}

bool MessageBoxView::MouseMove(int x, int y, bool& changed) {
  changed = press_.Move(HitAt(x, y));
  return false;
}

bool MessageBoxView::MouseUp(int x, int y, bool& changed) {
  // Released off the button it went down on: nothing is pressed.
  const int was = press_.Up(HitAt(x, y), changed);
  if (was < 0) return false;
  answer_ = was == kClose ? CancelAnswer() : ButtonAnswer(was);
  return true;
}

void MessageBoxView::DrawButton(Surface& s, int i) const {
  const ButtonText& t = TextOf(buttons_, i);
  box::DrawButton(s, ButtonRect(i), t.shown, t.accelerator, i == focus_, press_.Shows(i));
}

void MessageBoxView::Draw(Surface& s) const {
  DrawFrame(s, width_, height_,
            std::string_view(caption_, static_cast<std::size_t>(captionLength_)),
            press_.Shows(kClose));
  const Rect icon = IconRect();
  DrawIcon(s, icon.left, icon.top, icon_);
  const Font f = TextFont();
  for (int i = 0; i < lineCount_; ++i) {
    const std::string_view line(text_ + lines_[i].start,
                                static_cast<std::size_t>(lines_[i].length));
    DrawText(s, textLeft_, textTop_ + i * lineHeight_, f, line);
  }
  for (int i = 0; i < buttonCount_; ++i) DrawButton(s, i);
}

template <class Box>
auto Application::Modally(Box box) {
  Form* wasActive = activeForm_;
  activeForm_ = nullptr;
  PresentDirty();
  const auto r = box();
  activeForm_ = wasActive;
  // The box leaves a hole over the windows beneath it: they are asked to paint again.
  for (Form* f : forms_) {
    if (!f->Closed() && f->Visible()) f->Invalidate();
  }
  return r;
}

MsgResult Application::MessageBox(Form* owner, std::string_view text, std::string_view caption,
                                  MsgIcon icon, MsgButtons buttons) {
  return Modally([&] {
    const WindowId ownerId = owner && !owner->Closed() ? owner->Id() : 0;
    return backend_.OwnMessageBoxes() ? backend_.MessageBox(ownerId, text, caption, icon, buttons)
                                      : RunDrawnMessageBox(owner, text, caption, icon, buttons);
  });
}

bool Application::RunDrawnBox(Form* owner, std::string_view caption, DrawnBox& box) {
  return Modally([&] { return RunBoxLoop(owner, caption, box); });
}

namespace {

// The box's window: centred over the owner, or on the screen, and kept on it.
WindowState BoxWindow(const DrawnBox& view, std::string_view caption, const Form* owner,
                      const DisplayMode& screen) {
  WindowState state;
  state.caption = caption;
  state.clientWidth = view.Width();
  state.clientHeight = view.Height();
  state.bordered = false;
  state.visible = true;
  state.dialog = true;
  if (owner && !owner->Closed() && owner->Visible() && owner->Id() != 0) {
    state.owner = owner->Id();
    state.topmost = owner->Topmost();
    state.left = owner->Left() + (owner->Width() - view.Width()) / 2;
    state.top = owner->Top() + (owner->Height() - view.Height()) / 2;
  } else {
    state.left = (screen.width - view.Width()) / 2;
    state.top = (screen.height - view.Height()) / 2;
  }
  state.left = std::max(0, std::min(state.left, screen.width - view.Width()));
  state.top = std::max(0, std::min(state.top, screen.height - view.Height()));
  return state;
}

// A key or a button of the mouse on the box; true when it gave the answer. Keys and clicks for
// the windows beneath are not theirs while the box is open.
bool BoxInput(DrawnBox& view, const Event& e, WindowId box, bool& changed) {
  if (e.window != box) return false;
  switch (e.type) {
    case EventType::KeyDown: return view.KeyDown(e.key, e.shift, changed);
    case EventType::MouseDown:
      if (e.button == MouseButton::Left) view.MouseDown(e.x, e.y, changed);
      return false;
    case EventType::MouseMove: view.MouseMove(e.x, e.y, changed); return false;
    case EventType::MouseUp:
      return e.button == MouseButton::Left && view.MouseUp(e.x, e.y, changed);
    default: return false;
  }
}

}  // namespace

MsgResult Application::RunDrawnMessageBox(Form* owner, std::string_view text,
                                          std::string_view caption, MsgIcon icon,
                                          MsgButtons buttons) {
  const DisplayMode screen = backend_.CurrentDisplayMode();
  const Font font = TextFont();
  PreloadFont(font);
  PreloadFont(CaptionFont());
  MessageBoxView view(text, caption, icon, buttons, std::clamp(screen.width * 5 / 8, 240, 440));
  return RunBoxLoop(owner, caption, view) ? view.Answer() : view.CancelAnswer();
}

bool Application::RunBoxLoop(Form* owner, std::string_view caption, DrawnBox& view) {
  // A program already told to end asks nothing more.
  if (terminated_) return false;
  const DisplayMode screen = backend_.CurrentDisplayMode();
  Surface pixels(view.Width(), view.Height());
  view.Draw(pixels);
  const WindowId box = backend_.CreateWindow(BoxWindow(view, caption, owner, screen));
  backend_.Present(box, pixels);

  bool done = false;
  bool answered = false;
  PadKeys pads(backend_);
  auto handle = [&](const Event& e) {
    bool changed = false;
    switch (e.type) {
      case EventType::Quit:
        // The system asks the program to end: the box ends as its cancelling button
        // would, and so does the program.
        Terminate();
        done = true;
        break;
      case EventType::Call: backend_.RunCall(e); break;
      case EventType::Close:
        // Only the box itself closes; its owner waits for it.
        done = e.window == box;
        break;
      case EventType::Expose:
        if (e.window == box) {
          changed = true;
        } else if (Form* f = FindForm(e.window)) {
          f->Invalidate();
        }
        break;
      default:
        // No window becomes active while the box is open.
        if (BoxInput(view, e, box, changed)) answered = done = true;
        break;
    }
    if (done) return false;
    if (changed) {
      view.Draw(pixels);
      backend_.Present(box, pixels);
    }
    return true;
  };
  // The windows beneath go on painting (timers still run, as with the platform's boxes); a pad
  // moves through the buttons as the arrows and Tab do, looked at before each wait.
  auto running = [&] {
    Event e;
    e.type = EventType::KeyDown;
    e.window = box;
    e.key = done ? 0 : pads.PollKey();
    if (e.key != 0) handle(e);
    return !done && !terminated_;
  };
  Pump(
      running, [this] { PresentDirty(); }, handle);
  backend_.DestroyWindow(box);
  return answered;
}

}  // namespace tk
