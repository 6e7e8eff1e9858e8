// Drawing on a picture: copies, rectangles, pixels and text.
#pragma once

#include <string_view>

#include "toolkit/Font.h"
#include "toolkit/Surface.h"

namespace tk {

enum class BrushStyle { Solid, Clear };

struct Brush {
  Color color = kWhite;
  BrushStyle style = BrushStyle::Solid;
};

struct Pen {
  Color color = kBlack;
};

class Canvas {
 public:
  explicit Canvas(Surface& target) : target_(&target) {}

  Surface& Target() { return *target_; }
  const Surface& Target() const { return *target_; }

  Font font;
  Brush brush;
  Pen pen;

  // 1:1 pixel copy of source's rectangle to dest's rectangle (same size), clipped to both pictures.
  void CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect);
  // Fills with the brush colour (nothing for a clear brush).
  void FillRect(const Rect& r);
  // One-pixel pen outline around (left, top)-(right, bottom), brush fill inside.
  void Rectangle(int left, int top, int right, int bottom);
  // Text with its cell's top-left corner at (x, y) in font.color; the cell is filled with the
  // brush first unless the brush is clear.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

  Color Pixel(int x, int y) const { return target_->Pixel(x, y); }
  void SetPixel(int x, int y, Color c) { target_->SetPixel(x, y, c); }

  // Whole picture at (x, y), clipped.
  void Draw(int x, int y, const Surface& picture);

 private:
  Surface* target_;
};

}  // namespace tk
