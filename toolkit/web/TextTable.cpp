// The browser build's rasteriser: the faces of the glyph table made at build time. A font the
// table lacks draws as nothing, and says so once on the console.
#include <cstdio>

#include "toolkit/GlyphCache.h"
#include "toolkit/GlyphTable.h"

namespace tk {
namespace {

class TableRasteriser final : public GlyphRasteriser {
 public:
  // The table holds every glyph ready: all of them are taken at once, whatever is wanted.
  bool Render(const Font& font, RenderedFace& out, const GlyphSet&) override {
    if (RenderFromTable(kTableFaces, kTableFaceCount, font, out)) return true;
    std::fprintf(stderr, "vorpa: the glyph table has no \"%s\" at %d%s%s\n", font.name, font.height,
                 font.bold ? " bold" : "", font.italic ? " italic" : "");
    return false;
  }
};

}  // namespace

GlyphRasteriser& PlatformRasteriser() {
  static TableRasteriser r;
  return r;
}

}  // namespace tk
