// Text on pictures: one rasteriser for every backend, so every backend shows the same frame.
#pragma once

#include <string_view>

#include "toolkit/Font.h"
#include "toolkit/Surface.h"

namespace tk {

struct TextMetrics {
  int width = 0;   // advance width of the text in pixels
  int height = 0;  // the font's line height (ascent + descent, with internal leading)
  int ascent = 0;
};

TextMetrics MeasureText(const Font& font, std::string_view text);
// The text's cell has its top-left corner at (x, y); glyphs are blended in font.color by their
// coverage, and nothing else is touched (a transparent background).
void DrawText(Surface& target, int x, int y, const Font& font, std::string_view text);
// Opens the face and renders all its glyphs now, so that drawing with this font later
// allocates nothing. Drawing with a font not preloaded renders the glyphs of its text, and a
// later text that needs more renders all the rest.
void PreloadFont(const Font& font);
// The file that stands in for a face name ("Arial", "Courier", "MS Sans Serif" ...); empty when
// no font can be found.
std::string_view FontFileFor(const Font& font);

}  // namespace tk
