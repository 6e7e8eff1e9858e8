// What a text rasteriser hands the glyph cache: a face found and sized for a font, with its
// glyphs 32..255 rendered into one coverage pool. The cache (GlyphCache.cpp) keeps those
// faces and measures and blends text from them, the same way whichever rasteriser drew them.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Font.h"

namespace tk {

// Our text is 8-bit Latin-1: byte c is code point c; bytes below 32 are not drawn.
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 255;
constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;
// Which glyphs to render: bit c - kFirstGlyph for byte c.
using GlyphSet = std::bitset<kGlyphCount>;

struct Glyph {
  int advance = 0;
  int left = 0;  // ink offset from the pen position
  int top = 0;   // ink rows below the cell's top
  int width = 0;
  int rows = 0;
  std::size_t offset = 0;  // into RenderedFace::coverage
};

// A face at one size as its rasteriser rendered it.
struct RenderedFace {
  int ascent = 0;
  int descent = 0;  // below the baseline: ascent + descent is the line height
  Glyph glyphs[kGlyphCount];
  std::vector<std::uint8_t> coverage;  // 0..255 per ink pixel, each glyph's box row by row
  std::string source;                  // what FontFileFor tells: the file or face used

  Glyph& At(int c) { return glyphs[c - kFirstGlyph]; }
  // Gives glyph g an ink box of width x rows and returns where its coverage goes, row by row;
  // the place holds until the next call.
  std::uint8_t* AddInk(Glyph& g, int width, int rows) {
    g.offset = coverage.size();
    g.width = width;
    g.rows = rows;
    coverage.resize(coverage.size() + static_cast<std::size_t>(width) * rows);
    return coverage.data() + g.offset;
  }
};

class GlyphRasteriser {
 public:
  // Finds and sizes the face for font and renders the glyphs in wanted into face (it may
  // render more). face comes empty, or holding glyphs of an earlier call, which stay as they
  // are. False: the font cannot be drawn, and it measures and draws as nothing.
  virtual bool Render(const Font& font, RenderedFace& face, const GlyphSet& wanted) = 0;

 protected:
  ~GlyphRasteriser() = default;
};

// Small text is drawn like a bitmap font: whole pixels of the text colour, hinted to the grid,
// which reads crisper than grey edges at these sizes. Larger text keeps its smooth edges. Every
// rasteriser asks this, so all backends make the same pixels.
constexpr int kSmoothFromPixels = 16;
inline bool SmoothEdges(int emPixels) { return emPixels >= kSmoothFromPixels; }

// This build's rasteriser: FreeType with fontconfig, or GDI on Windows.
GlyphRasteriser& PlatformRasteriser();

}  // namespace tk
