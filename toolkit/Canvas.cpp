/*
 * Draws on a Surface that the canvas points to but does not own, so the surface must outlive it.
 * Pictures go through CopyRect and filled areas through FillRect, and these two do the clipping; a
 * clear brush therefore also leaves a rectangle's inside and a text's background untouched.
 */
#include "toolkit/Canvas.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Text.h"

namespace tk {
namespace {

// Rows this short are copied inline (cells and sprites are 24 wide).
constexpr int kShortRow = 32;

}  // namespace

void Canvas::CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect) {
  const Surface& src = source.Target();
  Surface& dst = *target_;
  int w = std::min(dest.Width(), sourceRect.Width());
  int h = std::min(dest.Height(), sourceRect.Height());
  int dx = dest.left, dy = dest.top, sx = sourceRect.left, sy = sourceRect.top;
  // Clip against both pictures, moving the two rectangles together.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  // Each step only raises the offsets, so none turns negative again. A 24-wide copy to dx = -5
  // from sx = 0 becomes w = 19, sx = 5, dx = 0.
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  w = std::min({w, src.Width() - sx, dst.Width() - dx});
  h = std::min({h, src.Height() - sy, dst.Height() - dy});
  if (w <= 0 || h <= 0) return;
  const std::size_t srcStride = static_cast<std::size_t>(src.Width());
  const std::size_t dstStride = static_cast<std::size_t>(dst.Width());
  const Color* from = src.Row(sy) + sx;
  Color* to = dst.Pixels().data() + dy * dstStride + dx;
  // Copies within one picture go to memmove instead, which allows a row's source and destination
  // to overlap.
  if (&src != &dst && w <= kShortRow) {
    for (int row = 0; row < h; ++row, from += srcStride, to += dstStride) CopyPixelRun(to, from, w);
    return;
  }
  for (int row = 0; row < h; ++row, from += srcStride, to += dstStride) {
    std::memmove(to, from, static_cast<std::size_t>(w) * sizeof(Color));
  }
}

void Canvas::FillRect(const Rect& r) {
  if (brush.style == BrushStyle::Clear) return;
  Surface& dst = *target_;
  int l = std::max(r.left, 0), t = std::max(r.top, 0);
  int rr = std::min(r.right, dst.Width()), b = std::min(r.bottom, dst.Height());
  // The max turns an inverted or outside span into an empty one; std::fill needs its end not
  // before its start.
  for (int y = t; y < b; ++y) std::fill(dst.Row(y) + l, dst.Row(y) + std::max(l, rr), brush.color);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  // At a width or height of 1 or 2 no inside is left, and FillRect paints nothing.
  FillRect({left + 1, top + 1, right - 1, bottom - 1});
  for (int x = left; x < right; ++x) {
    target_->SetPixel(x, top, pen.color);
    target_->SetPixel(x, bottom - 1, pen.color);
  }
  for (int y = top; y < bottom; ++y) {
    target_->SetPixel(left, y, pen.color);
    target_->SetPixel(right - 1, y, pen.color);
  }
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  if (brush.style == BrushStyle::Solid) {
    TextMetrics m = MeasureText(font, text);
    FillRect({x, y, x + m.width, y + m.height});
  }
  DrawText(*target_, x, y, font, text);
}

int Canvas::TextWidth(std::string_view text) const { return MeasureText(font, text).width; }

int Canvas::TextHeight(std::string_view text) const { return MeasureText(font, text).height; }

void Canvas::Draw(int x, int y, const Surface& picture) {
  // Canvas holds a non-const pointer, hence the cast; CopyRect only reads from its source.
  Canvas src(const_cast<Surface&>(picture));
  CopyRect({x, y, x + picture.Width(), y + picture.Height()}, src,
           {0, 0, picture.Width(), picture.Height()});
}

}  // namespace tk
