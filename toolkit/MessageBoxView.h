// A message box as the toolkit draws it where the platform has none of its own: its frame and
// caption bar, icon, wrapped text and buttons, in the classic look, and what the keyboard and
// the mouse do to it. It knows no window or loop: Application::MessageBox shows it in a window
// of its own (MessageBoxUi.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/BoxLook.h"
#include "toolkit/Dialogs.h"
#include "toolkit/DrawnBox.h"
#include "toolkit/Keys.h"
#include "toolkit/Surface.h"

namespace tk {

class MessageBoxView final : public DrawnBox {
 public:
  // The text wraps at word breaks to lines no wider than maxTextWidth; "\n" breaks a line.
  MessageBoxView(std::string_view text, std::string_view caption, MsgIcon icon,
                 MsgButtons buttons, int maxTextWidth);

  // The whole box, frame and caption bar included.
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Draw(Surface& s) const override;

  int ButtonCount() const { return buttonCount_; }
  Rect ButtonRect(int i) const;
  Rect CloseRect() const;
  Rect IconRect() const;
  // The button with the focus: Return or Space presses it. The first one to start with.
  int Focus() const { return focus_; }
  // What Escape, the close box and a quit request answer: No, or OK where that is the only one.
  MsgResult CancelAnswer() const;
  MsgResult ButtonAnswer(int i) const;

  // Each returns true once the box is answered (Answer() then holds the answer); changed is set
  // when the box must be drawn again.
  bool KeyDown(std::uint16_t key, ShiftState shift, bool& changed) override;
  bool MouseMove(int x, int y, bool& changed) override;
  bool MouseDown(int x, int y, bool& changed) override;
  bool MouseUp(int x, int y, bool& changed) override;
  MsgResult Answer() const { return answer_; }

  static constexpr int kMaxLines = 24;

 private:
  int ButtonAt(int x, int y) const;
  bool InClose(int x, int y) const;
  // The button or the close box at (x, y), or -1.
  int HitAt(int x, int y) const;
  void DrawButton(Surface& s, int i) const;

  struct Line {
    int start = 0;
    int length = 0;
  };
  char text_[1024] = {};
  int textLength_ = 0;
  char caption_[128] = {};
  int captionLength_ = 0;
  Line lines_[kMaxLines];
  int lineCount_ = 0;
  MsgIcon icon_;
  MsgButtons buttons_;
  int buttonCount_ = 1;
  int lineHeight_ = 13;
  int width_ = 0;
  int height_ = 0;
  int textLeft_ = 0;
  int textTop_ = 0;
  int buttonsTop_ = 0;
  int buttonsLeft_ = 0;
  int focus_ = 0;
  box::Press press_;
  MsgResult answer_ = MsgResult::Ok;
};

}  // namespace tk
