/*
 * Finds the prebuilt face matching a font and unpacks it for the glyph cache; the table given to
 * UseGlyphTable is kept by pointer, so it must outlive its use.
 */
#include "toolkit/GlyphTable.h"

#include <strings.h>

namespace tk {
namespace {

TableFaces given;

}  // namespace

bool RenderFromTable(const TableFace* faces, int count, const Font& font, RenderedFace& out) {
  for (int i = 0; i < count; ++i) {
    const TableFace& t = faces[i];
    // Heights must be equal, -11 never standing in for -12; only the name's letter case is
    // ignored.
    if (t.height != font.height || t.bold != font.bold || t.italic != font.italic ||
        strcasecmp(t.name, font.name) != 0) {
      continue;
    }
    out.ascent = t.ascent;
    out.descent = t.descent;
    out.source = t.source;
    // The pool is copied whole, so glyph offsets stay valid unchanged.
    out.coverage.assign(t.coverage, t.coverage + t.coverageSize);
    for (int c = 0; c < kGlyphCount; ++c) {
      const TableGlyph& g = t.glyphs[c];
      out.glyphs[c] = Glyph{g.advance, g.left, g.top, g.width, g.rows, g.offset};
    }
    return true;
  }
  return false;
}

void UseGlyphTable(const TableFace* faces, int count) { given = TableFaces{faces, count}; }

const TableFaces& GivenGlyphTable() { return given; }

}  // namespace tk
