// The settings list's layout, drawing and input.
#include <algorithm>
#include <cstring>

#include "toolkit/BoxLook.h"
#include "toolkit/ListDialog.h"
#include "toolkit/Text.h"

namespace tk {
namespace {

using box::kBorder;
using box::kButtonGap;
using box::kButtonHeight;
using box::kButtonWidth;
using box::kCaptionHeight;
using box::kMargin;

constexpr int kRowHeight = 16;
constexpr int kLabelWidth = 120;
constexpr int kValueWidth = 110;
constexpr int kGap = 12;  // between the list and the buttons
using box::kClose;
constexpr Color kSelected = 0x000080;
// Indexed by Button, so the order must follow that enum.
constexpr std::string_view kButtonText[] = {"Defaults", "OK", "Cancel"};

// Right and bottom edges are outside, so a pixel where two rows meet belongs to the lower one
// alone.
bool In(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// The layout is worked out once, from the row count at this moment. The model is kept by
// reference: it must outlive the view and keep its number of rows, or the buttons and the height
// no longer fit the list.
ListDialogView::ListDialogView(std::string_view caption, ListDialogModel& model) : model_(model) {
  captionLength_ = static_cast<int>(std::min(caption.size(), sizeof(caption_) - 1));
  std::memcpy(caption_, caption.data(), static_cast<std::size_t>(captionLength_));
  const int buttonsWidth = kButtons * kButtonWidth + (kButtons - 1) * kButtonGap;
  const int listWidth = std::max(kLabelWidth + kValueWidth + 4, buttonsWidth);
  width_ = 2 * kBorder + 2 * kMargin + listWidth;
  listTop_ = kBorder + kCaptionHeight + kMargin;
  valueLeft_ = kBorder + kMargin + 2 + kLabelWidth;
  // The 4 is the list's two-pixel edge above and below. Five rows make a list of 5 * 16 + 4 = 84
  // pixels, and the buttons start 12 further down, 96 below listTop_.
  buttons_.top = listTop_ + rows() * kRowHeight + 4 + kGap;
  buttons_.bottom = buttons_.top + kButtonHeight;
  buttons_.left = (width_ - buttonsWidth) / 2;
  buttons_.right = buttons_.left + buttonsWidth;
  height_ = buttons_.bottom + kMargin + kBorder;
}

int ListDialogView::rows() const { return std::clamp(model_.Rows(), 0, kMaxRows); }

Rect ListDialogView::RowRect(int row) const {
  const int top = listTop_ + 2 + row * kRowHeight;
  return {kBorder + kMargin + 2, top, width_ - kBorder - kMargin - 2, top + kRowHeight};
}

Rect ListDialogView::ButtonRect(int button) const {
  const int left = buttons_.left + button * (kButtonWidth + kButtonGap);
  return {left, buttons_.top, left + kButtonWidth, buttons_.bottom};
}

int ListDialogView::ButtonAt(int x, int y) const {
  for (int i = 0; i < kButtons; ++i) {
    if (In(ButtonRect(i), x, y)) return i;
  }
  return -1;
}

int ListDialogView::RowAt(int x, int y) const {
  for (int i = 0; i < rows(); ++i) {
    if (In(RowRect(i), x, y)) return i;
  }
  return -1;
}

// true when the button answers the box.
bool ListDialogView::Press(int button) {
  if (button == kDefaults) {
    model_.Defaults();
    return false;
  }
  // Defaults returned earlier and leaves the box open, so what gets here closes it, and accepted_
  // tells OK from Cancel.
  accepted_ = button == kOk;
  return true;
}

bool ListDialogView::KeyDown(std::uint16_t key, ShiftState shift, bool& changed) {
  changed = false;
  const int n = rows();
  // This comes before the navigation keys so that Return, Tab or an arrow can be offered to the
  // row as its new key. A refused key changes nothing and the wait goes on.
  if (waiting_) {
    // Escape gives up the wait; any other key is the row's when it may have it.
    if (key == vk::Escape || model_.SetKey(focus_, key)) {
      waiting_ = false;
      changed = true;
    }
    return false;
  }
  if (key == vk::Escape || (key == vk::F4 && shift.alt)) return Press(kCancel);
  const int count = n + kButtons;
  const bool onRow = focus_ < n;
  int next = focus_;
  if (key == vk::Return || key == vk::Space) {
    if (!onRow) {
      changed = true;
      return Press(focus_ - n);
    }
    waiting_ = model_.TakesKey(focus_);
    if (!waiting_) model_.StepRound(focus_);
    changed = true;
    return false;
  }
  if (key == vk::Tab) {
    // Adding count - 1 is one step back without going negative: with 5 rows and 3 buttons,
    // Shift+Tab from row 0 gives 7, the Cancel button.
    next = (focus_ + (shift.shift ? count - 1 : 1)) % count;
  } else if (key == vk::Down) {
    next = std::min(focus_ + 1, count - 1);
  } else if (key == vk::Up) {
    next = std::max(focus_ - 1, 0);
  } else if (key == vk::Left || key == vk::Right) {
    const int delta = key == vk::Left ? -1 : 1;
    if (onRow) {
      if (!model_.TakesKey(focus_)) {
        model_.Step(focus_, delta);
        changed = true;
      }
    } else {
      // Stops at the outer buttons instead of going round or slipping into the rows.
      next = n + std::clamp(focus_ - n + delta, 0, kButtons - 1);
    }
  }
  // A stepped value has already set changed though the focus stayed, so that must be kept.
  changed = changed || next != focus_;
  focus_ = next;
  return false;
}

bool ListDialogView::MouseDown(int x, int y, bool& changed) {
  changed = false;
  const int n = rows();
  // During a wait this branch is skipped, so a click on another row cannot move the focus away
  // from the row that SetKey will be given.
  if (const int row = RowAt(x, y); row >= 0 && !waiting_) {
    focus_ = row;
    changed = true;
    if (model_.TakesKey(row)) {
      waiting_ = true;
    } else if (x >= valueLeft_) {
      // The value column is split at 55 pixels: left of that steps down, the rest up. A click on
      // the label just moves the focus.
      model_.Step(row, x < valueLeft_ + kValueWidth / 2 ? -1 : 1);
    }
    return false;
  }
  const int hit = HitAt(x, y);
  if (!press_.Down(hit)) return false;
  changed = true;
  // A press on a button or the close box drops the wait at once, but the button acts in MouseUp.
  waiting_ = false;
  // The close box has no place in the focus order.
  if (hit != kClose) focus_ = n + hit;
  return false;
}

int ListDialogView::HitAt(int x, int y) const {
  return In(box::CloseRect(width_), x, y) ? kClose : ButtonAt(x, y);
}

bool ListDialogView::MouseMove(int x, int y, bool& changed) {
  changed = press_.Move(HitAt(x, y));
  return false;
}

bool ListDialogView::MouseUp(int x, int y, bool& changed) {
  const int was = press_.Up(HitAt(x, y), changed);
  // A negative result means no button was completed. Press knows just the three buttons, so the
  // close box is turned into Cancel first.
  return was >= 0 && Press(was == kClose ? kCancel : was);
}

void ListDialogView::Draw(Surface& s) const {
  box::DrawFrame(s, width_, height_,
                 std::string_view(caption_, static_cast<std::size_t>(captionLength_)),
                 press_.Shows(kClose));
  const int n = rows();
  // The list: white, sunk into the face.
  const Rect list{kBorder + kMargin, listTop_, width_ - kBorder - kMargin,
                  listTop_ + n * kRowHeight + 4};
  box::Fill(s, list, kWhite);
  box::HLine(s, list.left, list.right - 1, list.top, box::kShadow);
  box::VLine(s, list.left, list.top, list.bottom - 1, box::kShadow);
  box::HLine(s, list.left + 1, list.right - 2, list.top + 1, box::kDarkShadow);
  box::VLine(s, list.left + 1, list.top + 1, list.bottom - 2, box::kDarkShadow);
  box::HLine(s, list.left, list.right - 1, list.bottom - 1, box::kLight);
  box::VLine(s, list.right - 1, list.top, list.bottom - 1, box::kLight);
  box::HLine(s, list.left + 1, list.right - 2, list.bottom - 2, box::kFace);
  box::VLine(s, list.right - 2, list.top + 1, list.bottom - 2, box::kFace);
  // A local copy, since the colour changes from row to row.
  Font f = box::TextFont();
  for (int i = 0; i < n; ++i) {
    const Rect r = RowRect(i);
    const bool focused = i == focus_;
    if (focused) box::Fill(s, r, kSelected);
    f.color = focused ? kWhite : kBlack;
    // Measured on a capital and a descender rather than the row's own text, so label and value
    // share one height in the row.
    const int ty = r.top + (kRowHeight - MeasureText(f, "Xg").height) / 2;
    DrawText(s, r.left + 4, ty, f, model_.Label(i));
    // The prompt replaces the value of the focused row during a wait; number rows get "< 3 >" to
    // show that Left and Right step them.
    std::string value = focused && waiting_  ? std::string("press a key")
                        : model_.TakesKey(i) ? model_.Value(i)
                                             : "< " + model_.Value(i) + " >";
    DrawText(s, valueLeft_ + 4, ty, f, value);
  }
  for (int b = 0; b < kButtons; ++b) {
    // These captions have no underlined accelerator, hence -1. Buttons follow the rows in the
    // focus order, so button b has the focus at n + b.
    box::DrawButton(s, ButtonRect(b), kButtonText[b], -1, focus_ == n + b, press_.Shows(b));
  }
}

}  // namespace tk
