// The browser build's rasteriser: the faces of the glyph table made at build time. A font the
// table lacks draws as nothing, and says so once on the console.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "toolkit/GlyphCache.h"
#include "toolkit/web/GlyphTable.h"

namespace tk {
namespace {

class TableRasteriser final : public GlyphRasteriser {
 public:
  // The table holds every glyph ready: all of them are taken at once, whatever is wanted.
  bool Render(const Font& font, RenderedFace& out, const GlyphSet&) override {
    for (int i = 0; i < kTableFaceCount; ++i) {
      const TableFace& t = kTableFaces[i];
      if (t.height != font.height || t.bold != font.bold || t.italic != font.italic ||
          strcasecmp(t.name, font.name) != 0) {
        continue;
      }
      out.ascent = t.ascent;
      out.descent = t.descent;
      out.source = t.source;
      out.coverage.assign(t.coverage, t.coverage + t.coverageSize);
      for (int c = 0; c < kGlyphCount; ++c) {
        const TableGlyph& g = t.glyphs[c];
        out.glyphs[c] = Glyph{g.advance, g.left, g.top, g.width, g.rows, g.offset};
      }
      return true;
    }
    std::fprintf(stderr, "vorpa: the glyph table has no \"%s\" at %d%s%s\n", font.name,
                 font.height, font.bold ? " bold" : "", font.italic ? " italic" : "");
    return false;
  }
};

}  // namespace

GlyphRasteriser& PlatformRasteriser() {
  static TableRasteriser r;
  return r;
}

}  // namespace tk
