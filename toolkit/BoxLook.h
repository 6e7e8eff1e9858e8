// The classic look the toolkit's own boxes share (grey face, bevels, a navy caption bar,
// MS Sans Serif 8 pt): their colours, measures and the parts every box draws.
#pragma once

#include <string_view>

#include "toolkit/Font.h"
#include "toolkit/Surface.h"

namespace tk::box {

constexpr Color kFace = 0xC0C0C0;
constexpr Color kShadow = 0x808080;
constexpr Color kDarkShadow = 0x000000;
constexpr Color kLight = 0xFFFFFF;
constexpr Color kCaptionBar = 0x000080;

constexpr int kBorder = 3;  // two bevel lines and one line of face
constexpr int kCaptionHeight = 18;
constexpr int kMargin = 11;  // around a box's contents
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// The close box where a box's button numbers go.
constexpr int kClose = 100;

// The mouse on a box's buttons: the one it went down on (kClose for the close box), and
// whether the pointer is still over it.
class Press {
 public:
  // The pointer went down over hit (-1: nothing); true when that is a button.
  bool Down(int hit) {
    if (hit < 0) return false;
    pressed_ = hit;
    in_ = true;
    return true;
  }
  // The pointer is over hit now; true when the pressed button looks otherwise.
  bool Move(int hit) {
    if (pressed_ < 0) return false;
    const bool in = hit == pressed_;
    const bool changed = in != in_;
    in_ = in;
    return changed;
  }
  // Released over hit: the button pressed, or -1 when it is let go elsewhere (or none was
  // down). changed: something was down.
  int Up(int hit, bool& changed) {
    changed = pressed_ >= 0;
    const int was = pressed_;
    pressed_ = -1;
    in_ = false;
    return was >= 0 && hit == was ? was : -1;
  }
  bool Shows(int button) const { return pressed_ == button && in_; }

 private:
  int pressed_ = -1;
  bool in_ = false;
};

Font TextFont();
Font CaptionFont();

void HLine(Surface& s, int x0, int x1, int y, Color c);
void VLine(Surface& s, int x, int y0, int y1, Color c);
// A raised bevel inside r: light above and left, shadows below and right. outer: the colour of
// the outermost top-left line.
void Raised(Surface& s, const Rect& r, Color outer);
void Fill(Surface& s, const Rect& r, Color c);
// A picture of '#' cells in colour c with its top-left at (x, y).
void Stamp(Surface& s, int x, int y, const char* const* rows, int count, Color c);

// The close box of a box width wide.
Rect CloseRect(int width);
// The face, the raised frame, the caption bar with its text cut short of the close box, and
// the close box, pressed or not.
void DrawFrame(Surface& s, int width, int height, std::string_view caption, bool closeDown);
// A push button in r showing text, the letter at accelerator (-1: none) underlined; the
// focused one framed in black with a dotted rectangle, a pressed one sunk.
void DrawButton(Surface& s, Rect r, std::string_view text, int accelerator, bool focused,
                bool down);

}  // namespace tk::box
