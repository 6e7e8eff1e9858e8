/*
 * Paints the frame and push buttons of the toolkit's own boxes straight onto a Surface, keeping no
 * state between calls. Each part is built back to front, a flat fill, then the bevel, then text or
 * a picture, so the order of calls matters. A Rect's right and bottom lie just outside it, while
 * the line helpers paint both ends, hence the many "- 1" terms.
 */
#include "toolkit/BoxLook.h"

#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/Text.h"

namespace tk::box {
namespace {

// An 8 x 7 cross for the close box.
void DrawCross(Surface& s, int x, int y) {
  static const char* const kCross[] = {"##....##", ".##..##.", "..####..", "...##...",
                                       "..####..", ".##..##.", "##....##"};
  Stamp(s, x, y, kCross, 7, kBlack);
}

}  // namespace

Font TextFont() {
  Font f;
  f.SetName("MS Sans Serif");
  f.height = -11;
  return f;
}

Font CaptionFont() {
  Font f = TextFont();
  f.bold = true;
  f.color = kWhite;
  return f;
}

void HLine(Surface& s, int x0, int x1, int y, Color c) {
  for (int x = x0; x <= x1; ++x) s.SetPixel(x, y, c);
}
void VLine(Surface& s, int x, int y0, int y1, Color c) {
  for (int y = y0; y <= y1; ++y) s.SetPixel(x, y, c);
}

// The light lines stop short of the corners they share with the dark ones: for {0, 0, 75, 23} the
// outer top line covers x 0 to 73 and the dark column stands at x 74.
void Raised(Surface& s, const Rect& r, Color outer) {
  const int right = r.right - 1, bottom = r.bottom - 1;
  HLine(s, r.left, right - 1, r.top, outer);
  VLine(s, r.left, r.top, bottom - 1, outer);
  HLine(s, r.left + 1, right - 2, r.top + 1, outer == kLight ? kFace : kLight);
  VLine(s, r.left + 1, r.top + 1, bottom - 2, outer == kLight ? kFace : kLight);
  HLine(s, r.left + 1, right - 1, bottom - 1, kShadow);
  VLine(s, right - 1, r.top + 1, bottom - 1, kShadow);
  HLine(s, r.left, right, bottom, kDarkShadow);
  VLine(s, right, r.top, bottom, kDarkShadow);
}

void Fill(Surface& s, const Rect& r, Color c) {
  Canvas canvas(s);
  canvas.brush.color = c;
  canvas.FillRect(r);
}

// Each row is read up to its terminating zero; cells other than '#' leave the surface as it was.
void Stamp(Surface& s, int x, int y, const char* const* rows, int count, Color c) {
  for (int r = 0; r < count; ++r) {
    for (int col = 0; rows[r][col]; ++col) {
      if (rows[r][col] == '#') s.SetPixel(x + col, y + r, c);
    }
  }
}

// Two pixels clear of the caption bar's top, right and bottom: width 200 gives {179, 5, 195, 19}.
Rect CloseRect(int width) {
  const int right = width - kBorder - 2;
  return {right - 16, kBorder + 2, right, kBorder + 2 + 14};
}

void DrawFrame(Surface& s, int width, int height, std::string_view caption, bool closeDown) {
  Fill(s, {0, 0, width, height}, kFace);
  Raised(s, {0, 0, width, height}, kFace);
  // The caption bar, its text cut short of the close box.
  const Rect bar{kBorder, kBorder, width - kBorder, kBorder + kCaptionHeight};
  Fill(s, bar, kCaptionBar);
  const Font cf = CaptionFont();
  const int captionTop = bar.top + (kCaptionHeight - MeasureText(cf, caption).height) / 2;
  const Rect close = CloseRect(width);
  // The scratch surface is only as wide as the free room, so its edge cuts the text: width 200
  // leaves 179 - 2 - 7 = 170 pixels. The max keeps it at least one pixel wide in a very narrow
  // box.
  Surface clip(std::max(1, close.left - 2 - (bar.left + 4)), kCaptionHeight, kCaptionBar);
  DrawText(clip, 0, captionTop - bar.top, cf, caption);
  Canvas(s).Draw(bar.left + 4, bar.top, clip);
  Fill(s, close, kFace);
  Raised(s, close, kLight);
  DrawCross(s, close.left + 4 + (closeDown ? 1 : 0), close.top + 3 + (closeDown ? 1 : 0));
}

void DrawButton(Surface& s, Rect r, std::string_view text, int accelerator, bool focused,
                bool down) {
  Fill(s, r, kFace);
  if (focused) {
    // The default button: a black frame around the bevel.
    HLine(s, r.left, r.right - 1, r.top, kBlack);
    HLine(s, r.left, r.right - 1, r.bottom - 1, kBlack);
    VLine(s, r.left, r.top, r.bottom - 1, kBlack);
    VLine(s, r.right - 1, r.top, r.bottom - 1, kBlack);
    // r is a copy, so the bevel, text and dots below all use the smaller face; shrinking it evenly
    // leaves the text's centre unmoved.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (down) {
    HLine(s, r.left, r.right - 1, r.top, kShadow);
    HLine(s, r.left, r.right - 1, r.bottom - 1, kShadow);
    VLine(s, r.left, r.top, r.bottom - 1, kShadow);
    VLine(s, r.right - 1, r.top, r.bottom - 1, kShadow);
  } else {
    Raised(s, r, kLight);
  }
  Font f = TextFont();
  const TextMetrics m = MeasureText(f, text);
  const int shift = down ? 1 : 0;
  const int tx = r.left + (r.Width() - m.width) / 2 + shift;
  const int ty = r.top + (r.Height() - m.height) / 2 + shift;
  DrawText(s, tx, ty, f, text);
  if (accelerator >= 0) {
    // accelerator is a byte index and must not exceed text.size(), or substr throws.
    const int ux = MeasureText(f, text.substr(0, static_cast<std::size_t>(accelerator))).width;
    const int uw = MeasureText(f, text.substr(static_cast<std::size_t>(accelerator), 1)).width;
    HLine(s, tx + ux, tx + ux + uw - 1, ty + m.ascent + 1, kBlack);
  }
  if (focused) {
    // The dotted focus rectangle inside the bevel.
    const int l = r.left + 3, t2 = r.top + 3, rr = r.right - 4, b = r.bottom - 4;
    for (int x = l; x <= rr; x += 2) {
      s.SetPixel(x, t2, kBlack);
      s.SetPixel(x, b, kBlack);
    }
    for (int y = t2; y <= b; y += 2) {
      s.SetPixel(l, y, kBlack);
      s.SetPixel(rr, y, kBlack);
    }
  }
}

}  // namespace tk::box
