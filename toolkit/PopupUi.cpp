// The context menu, drawn by the toolkit over the form in the classic look (grey face, bevel,
// MS Sans Serif 8 pt), with its own modal loop on the backend's events.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/PadKeys.h"
#include "toolkit/Text.h"
#include "toolkit/Timer.h"

namespace tk {
namespace {

// Lays out, draws and runs a context menu on top of a form. TrackPopup builds a view that measures
// the items once and fixes the box's place, then pumps events into a choice object, which moves
// the view's highlight and records the item picked. Each repaint composes a copy of the form's
// frame with the menu drawn on it, so closing the menu only needs the untouched frame presented
// again. The picked item's click runs last, after the menu is gone. View and choice refer to the
// caller's menu rather than copying it, so its items must stay in place while it is open.
constexpr Color kFace = 0xC0C0C0;
constexpr Color kHighlight = 0x000080;
constexpr Color kHighlightText = kWhite;
constexpr Color kShadow = 0x808080;
constexpr Color kDarkShadow = 0x000000;
constexpr Color kLight = 0xFFFFFF;

constexpr int kBorder = 3;       // two bevel lines and one line of face
constexpr int kCheckColumn = 18; // room for the check mark left of the caption
constexpr int kShortcutGap = 16; // between the widest caption and the shortcuts
constexpr int kRightMargin = 18;
// Items past this number are neither shown nor choosable, as the view's count is capped here.
constexpr int kMaxItems = 64;

Font MenuFont() {
  Font f;
  f.SetName("MS Sans Serif");
  // 8 pt at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11 pixels.
  f.height = -11;
  return f;
}

// "&Save" shows "Save" with the S underlined; "&&" shows one "&".
struct Caption {
  char text[128] = {};
  int length = 0;
  int accelerator = -1;  // index into text of the underlined letter
};

// "&Save" gives "Save" with accelerator 0, and "A&&B" gives "A&B" with none. Only the first marked
// letter is kept as accelerator; later marks are just dropped. A lone "&" at the very end stays as
// text. Captions are cut at 127 bytes.
Caption ShownCaption(const std::string& raw) {
  Caption c;
  for (std::size_t i = 0; i < raw.size() && c.length < static_cast<int>(sizeof(c.text)) - 1; ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != '&' && c.accelerator < 0) c.accelerator = c.length;
    }
    c.text[c.length++] = raw[i];
  }
  return c;
}

// Key 0 means no shortcut and leaves out empty, which the callers rely on to skip the shortcut
// column. Ctrl with key 'S' gives "Ctrl+S"; a key four above F1 gives "F5". A key without a name
// here shows its number after "#".
void ShortCutText(const ShortCut& sc, char* out, std::size_t size) {
  out[0] = '\0';
  if (sc.key == 0) return;
  char key[16];
  if ((sc.key >= 'A' && sc.key <= 'Z') || (sc.key >= '0' && sc.key <= '9')) {
    std::snprintf(key, sizeof(key), "%c", static_cast<char>(sc.key));
  } else if (sc.key >= vk::F1 && sc.key < vk::F1 + 12) {
    std::snprintf(key, sizeof(key), "F%d", sc.key - vk::F1 + 1);
  } else {
    switch (sc.key) {
      case 46: std::snprintf(key, sizeof(key), "Del"); break;
      case 45: std::snprintf(key, sizeof(key), "Ins"); break;
      case vk::Return: std::snprintf(key, sizeof(key), "Enter"); break;
      case vk::Escape: std::snprintf(key, sizeof(key), "Esc"); break;
      case vk::Space: std::snprintf(key, sizeof(key), "Space"); break;
      default: std::snprintf(key, sizeof(key), "#%d", sc.key); break;
    }
  }
  std::snprintf(out, size, "%s%s", sc.ctrl ? "Ctrl+" : "", key);
}

class PopupView {
 public:
  PopupView(const PopupMenu& menu, int x, int y, int clientWidth, int clientHeight)
      : menu_(menu), font_(MenuFont()) {
    count_ = static_cast<int>(std::min<std::size_t>(menu.Count(), kMaxItems));
    TextMetrics m = MeasureText(font_, "Xg");
    lineHeight_ = m.height;
    itemHeight_ = std::max(m.height + 6, 17);
    int captionWidth = 0, shortcutWidth = 0;
    for (int i = 0; i < count_; ++i) {
      Caption c = ShownCaption(menu.Item(i).Caption());
      const std::string_view shown(c.text, static_cast<std::size_t>(c.length));
      captionWidth = std::max(captionWidth, MeasureText(font_, shown).width);
      char sc[32];
      ShortCutText(menu.Item(i).shortcut, sc, sizeof(sc));
      shortcutWidth = std::max(shortcutWidth, MeasureText(font_, sc).width);
    }
    // A menu taller than the client area is broken into columns of even length.
    const int fitting = std::max(1, (clientHeight - 2 * kBorder) / itemHeight_);
    const int columns = std::max(1, (count_ + fitting - 1) / fitting);
    perColumn_ = std::max(1, (count_ + columns - 1) / columns);
    columnWidth_ = kCheckColumn + captionWidth +
                   (shortcutWidth > 0 ? kShortcutGap + shortcutWidth : 0) + kRightMargin;
    width_ = kBorder * 2 + columns * columnWidth_;
    height_ = kBorder * 2 + itemHeight_ * std::min(count_, perColumn_);
    // Kept inside the client area: flipped to the left or up where it would stick out.
    left_ = x + width_ > clientWidth ? std::max(0, x - width_) : x;
    top_ = y + height_ > clientHeight ? std::max(0, y - height_) : y;
  }

  int Count() const { return count_; }
  int Highlight() const { return highlight_; }
  void SetHighlight(int i) { highlight_ = i; }

  Rect ItemRect(int i) const {
    const int left = left_ + kBorder + (i / perColumn_) * columnWidth_;
    const int top = top_ + kBorder + (i % perColumn_) * itemHeight_;
    return {left, top, left + columnWidth_, top + itemHeight_};
  }

  bool Inside(int x, int y) const {
    return x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
  }
  // The item under a client pixel, or -1.
  int ItemAt(int x, int y) const {
    if (x < left_ + kBorder || x >= left_ + width_ - kBorder || y < top_ + kBorder) return -1;
    const int row = (y - top_ - kBorder) / itemHeight_;
    if (row >= perColumn_) return -1;
    const int i = (x - left_ - kBorder) / columnWidth_ * perColumn_ + row;
    return i < count_ ? i : -1;
  }

  // The items whose underlined letter is this key.
  int FindAccelerator(std::uint16_t key, int after, int& matches) const {
    matches = 0;
    int first = -1, next = -1;
    for (int i = 0; i < count_; ++i) {
      Caption c = ShownCaption(menu_.Item(i).Caption());
      if (c.accelerator < 0) continue;
      if (std::toupper(static_cast<unsigned char>(c.text[c.accelerator])) != key) continue;
      ++matches;
      if (first < 0) first = i;
      if (next < 0 && i > after) next = i;
    }
    return next >= 0 ? next : first;
  }

  void Draw(Surface& s) const {
    Canvas c(s);
    c.brush.color = kFace;
    c.FillRect({left_, top_, left_ + width_, top_ + height_});
    const int r = left_ + width_ - 1, b = top_ + height_ - 1;
    // Both ends of HLine and VLine are included, hence r and b are the last column and row. The
    // light lines stop short of the right and bottom edges, which leaves those corners to the
    // shadow lines.
    HLine(s, left_, r - 1, top_, kFace);
    VLine(s, left_, top_, b - 1, kFace);
    HLine(s, left_ + 1, r - 2, top_ + 1, kLight);
    VLine(s, left_ + 1, top_ + 1, b - 2, kLight);
    HLine(s, left_ + 1, r - 1, b - 1, kShadow);
    VLine(s, r - 1, top_ + 1, b - 1, kShadow);
    HLine(s, left_, r, b, kDarkShadow);
    VLine(s, r, top_, b, kDarkShadow);
    for (int i = 0; i < count_; ++i) DrawItem(s, i);
  }

 private:
  static void HLine(Surface& s, int x0, int x1, int y, Color col) {
    for (int x = x0; x <= x1; ++x) s.SetPixel(x, y, col);
  }
  static void VLine(Surface& s, int x, int y0, int y1, Color col) {
    for (int y = y0; y <= y1; ++y) s.SetPixel(x, y, col);
  }

  void DrawItem(Surface& s, int i) const {
    const MenuItem& item = menu_.Item(i);
    const Rect place = ItemRect(i);
    const int x = place.left, y = place.top;
    const int w = columnWidth_;
    const bool lit = i == highlight_;
    if (lit) {
      Canvas c(s);
      c.brush.color = kHighlight;
      c.FillRect({x, y, x + w, y + itemHeight_});
    }
    Color ink = lit ? kHighlightText : kBlack;
    const int textTop = y + (itemHeight_ - lineHeight_) / 2;
    Caption cap = ShownCaption(item.Caption());
    char sc[32];
    ShortCutText(item.shortcut, sc, sizeof(sc));
    auto drawAll = [&](int dx, int dy, Color col) {
      Font f = font_;
      f.color = col;
      std::string_view text(cap.text, static_cast<std::size_t>(cap.length));
      DrawText(s, x + kCheckColumn + dx, textTop + dy, f, text);
      if (cap.accelerator >= 0) {
        const int ux = MeasureText(f, text.substr(0, cap.accelerator)).width;
        const int uw = MeasureText(f, text.substr(cap.accelerator, 1)).width;
        const int uy = textTop + dy + MeasureText(f, text).ascent + 1;
        HLine(s, x + kCheckColumn + dx + ux, x + kCheckColumn + dx + ux + uw - 1, uy, col);
      }
      if (sc[0]) {
        const int sw = MeasureText(f, sc).width;
        DrawText(s, x + w - kRightMargin - sw + dx, textTop + dy, f, sc);
      }
      if (item.Checked) DrawCheck(s, x + 6 + dx, y + itemHeight_ / 2 - 3 + dy, col);
      if (item.Submenu) DrawArrow(s, x + w - 10 + dx, y + itemHeight_ / 2 - 3 + dy, col);
    };
    if (!item.Enabled) {
      // Greyed, engraved in the face.
      if (!lit) drawAll(1, 1, kLight);
      ink = kShadow;
    }
    drawAll(0, 0, ink);
  }

  // A 7 x 7 tick with its top-left at (x, y).
  static void DrawCheck(Surface& s, int x, int y, Color col) {
    static const char* const kTick[7] = {"......#", ".....##", "#...###", "##.###.",
                                         "#####..", ".###...", "..#...."};
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 7; ++c) {
        if (kTick[r][c] == '#') s.SetPixel(x + c, y + r, col);
      }
    }
  }

  // A 4 x 7 triangle pointing right, its top-left at (x, y): the item opens a submenu.
  static void DrawArrow(Surface& s, int x, int y, Color col) {
    for (int r = 0; r < 7; ++r) HLine(s, x, x + std::min(r, 6 - r), y + r, col);
  }

  const PopupMenu& menu_;
  Font font_;
  int count_ = 0;
  int perColumn_ = 1;
  int columnWidth_ = 0;
  int lineHeight_ = 0;
  int itemHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  int left_ = 0;
  int top_ = 0;
  int highlight_ = -1;
};

// What the pointer and the keys have done to an open menu.
class PopupChoice {
 public:
  PopupChoice(PopupView& view, const PopupMenu& menu, WindowId window)
      : view_(view), menu_(menu), window_(window) {}

  bool Done() const { return done_; }
  void Close() { done_ = true; }
  int Chosen() const { return chosen_; }

  void Mouse(const Event& e) {
    const bool here = e.window == window_;
    switch (e.type) {
      case EventType::MouseMove:
        if (!here) break;
        moved_ = true;
        view_.SetHighlight(view_.ItemAt(e.x, e.y));
        break;
      case EventType::MouseDown:
        if (!here || !view_.Inside(e.x, e.y)) {
          done_ = true;  // a click outside closes the menu and is spent on it
          break;
        }
        pressed_ = true;
        view_.SetHighlight(view_.ItemAt(e.x, e.y));
        break;
      case EventType::MouseUp: {
        if (!here) break;
        const int i = view_.ItemAt(e.x, e.y);
        // The release of the click that opened the menu may arrive here with the pointer already
        // over an item. It picks nothing unless the pointer has moved or a button went down in the
        // menu first.
        if (i >= 0 && (pressed_ || moved_)) Choose(i);
        break;
      }
      default: break;
    }
  }

  void Key(std::uint16_t key) {
    const int n = view_.Count();
    const int h = view_.Highlight();
    if (key == vk::Escape || key == vk::Menu || key == 121 /* F10 */) {
      done_ = true;
    } else if (key == vk::Down) {
      view_.SetHighlight(h < 0 ? 0 : (h + 1) % n);
    } else if (key == vk::Up) {
      // Adding n keeps the remainder from going negative: with five items, going up from 0 gives
      // (0 + 5 - 1) % 5 = 4. n is not 0 here, because TrackPopup returns early for an empty menu.
      view_.SetHighlight(h < 0 ? n - 1 : (h + n - 1) % n);
    } else if (key == vk::Return) {
      if (h >= 0) Choose(h);
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
      int matches = 0;
      const int i = view_.FindAccelerator(key, h, matches);
      if (i >= 0) {
        view_.SetHighlight(i);
        // One item with this letter is chosen at once; several take turns.
        if (matches == 1) Choose(i);
      }
    }
  }

 private:
  void Choose(int i) {
    // A disabled item can be highlighted, but picking it does nothing and the menu stays open.
    if (!menu_.Item(i).Enabled) return;
    chosen_ = i;
    done_ = true;
  }

  PopupView& view_;
  const PopupMenu& menu_;
  WindowId window_;
  int chosen_ = -1;
  bool pressed_ = false;  // a button went down over the menu since it opened
  bool moved_ = false;
  bool done_ = false;
};

}  // namespace

// Builds the same view as TrackPopup, so for equal arguments the rectangle matches the item on
// screen. An index outside the shown items gives a default Rect.
Rect PopupItemRect(const PopupMenu& menu, int x, int y, int clientWidth, int clientHeight,
                   int index) {
  PopupView view(menu, x, y, clientWidth, clientHeight);
  return index >= 0 && index < view.Count() ? view.ItemRect(index) : Rect{};
}

void Application::PresentAllBut(const Form& form) {
  for (std::size_t i = 0; i < forms_.size(); ++i) {
    Form* f = forms_[i];
    if (!f->Closed() && f->Visible() && f->PaintPending()) f->DispatchPaint();
  }
  for (Form* f : forms_) {
    if (f->Closed() || !f->Visible() || f->Id() == 0 || f == &form) continue;
    backend_.Present(f->Id(), f->Frame());
  }
}

void Application::TrackPopup(Form& form, PopupMenu& menu, int x, int y) {
  if (menu.Count() == 0 || form.Closed() || form.Id() == 0) return;
  PreloadFont(MenuFont());
  // A chosen item with a submenu opens it beside itself, over its own menu, which stays drawn.
  PopupMenu* current = &menu;
  std::optional<PopupView> parent;
  for (;;) {
    PopupView view(*current, x, y, form.ClientWidth(), form.ClientHeight());
    // The menu is drawn over a copy of what the window shows, so the form's own pixels stay as
    // they are and timers may go on drawing beneath it.
    Surface shown;
    auto present = [&] {
      PresentAllBut(form);
      const Surface& frame = form.Frame();
      shown.Resize(frame.Width(), frame.Height());
      std::copy(frame.Pixels().begin(), frame.Pixels().end(), shown.Pixels().begin());
      if (parent) parent->Draw(shown);
      view.Draw(shown);
      backend_.Present(form.Id(), shown);
    };

    PopupChoice choice(view, *current, form.Id());
    // A pad goes up and down the items as the arrows do, looked at before each wait.
    PadKeys pads(backend_);
    auto running = [&] {
      if (const std::uint16_t key = choice.Done() ? 0 : pads.PollKey(); key != 0) choice.Key(key);
      return !choice.Done() && !terminated_ && !form.Closed();
    };
    Event after;  // an event that ends the menu and is handled once it is closed
    bool haveAfter = false;
    popupOpen_ = true;
    Pump(running, present,
         [&](const Event& e) {
           switch (e.type) {
             case EventType::Quit:
               Terminate();
               choice.Close();
               break;
             case EventType::Call: backend_.RunCall(e); break;
             case EventType::Close:
             case EventType::Deactivate:
               after = e;
               haveAfter = true;
               choice.Close();
               break;
             case EventType::Expose:
               if (Form* f = FindForm(e.window)) f->Invalidate();
               break;
             case EventType::KeyDown: choice.Key(e.key); break;
             default: choice.Mouse(e); break;
           }
           return !choice.Done();
         });
    popupOpen_ = false;
    const int chosen = choice.Chosen();
    MenuItem* item = chosen >= 0 ? &current->Item(static_cast<std::size_t>(chosen)) : nullptr;
    if (item && item->Submenu && item->Submenu->Count() > 0 && !parent && !haveAfter &&
        !terminated_ && !form.Closed()) {
      const Rect r = view.ItemRect(chosen);
      parent.emplace(view);
      parent->SetHighlight(chosen);
      current = item->Submenu.get();
      x = r.right;
      y = r.top - kBorder;
      continue;
    }
    // Back to what the window shows without the menu.
    if (!form.Closed() && form.Visible() && form.Id() != 0) {
      backend_.Present(form.Id(), form.Frame());
      form.MarkPresented();
    }
    if (item && !item->Submenu) item->Click();
    if (haveAfter) Dispatch(after);
    return;
  }
}

}  // namespace tk
