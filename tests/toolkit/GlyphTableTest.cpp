// The glyph table the Linux programs carry: the faces in it are what FreeType renders from this
// machine's fonts, and a face outside it is still drawn, by FreeType.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/GlyphCache.h"
#include "toolkit/GlyphTable.h"

namespace tk {
namespace {

// Copies a glyph's coverage bytes, width times rows of them from its offset on: 5 by 7 pixels give
// 35 bytes. Comparing copies lets the two faces store the same glyph at different offsets.
std::vector<std::uint8_t> Ink(const RenderedFace& face, const Glyph& g) {
  const auto from = face.coverage.begin() + static_cast<std::ptrdiff_t>(g.offset);
  return {from, from + static_cast<std::ptrdiff_t>(g.width) * g.rows};
}

Font FontOf(const char* name, int height, bool bold, bool italic) {
  Font font;
  font.SetName(name);
  font.height = height;
  font.bold = bold;
  font.italic = italic;
  return font;
}

TEST(GlyphTable, EveryFaceIsWhatFreeTypeRendersFromTheseFonts) {
  // An empty table would let the loop below pass without checking a face.
  ASSERT_GT(kTableFaceCount, 0);
  ASSERT_EQ(GivenGlyphTable().faces, kTableFaces) << "the table is handed over before main";
  for (int i = 0; i < kTableFaceCount; ++i) {
    const TableFace& t = kTableFaces[i];
    SCOPED_TRACE(std::string(t.name) + " " + std::to_string(t.height));
    const Font font = FontOf(t.name, t.height, t.bold, t.italic);
    // These outlive each round of the loop, so both are reset before they are filled again.
    static RenderedFace fromTable, fromFreeType;
    fromTable = RenderedFace{};
    fromFreeType = RenderedFace{};
    ASSERT_TRUE(RenderFromTable(kTableFaces, kTableFaceCount, font, fromTable));
    // With the table withdrawn, the platform's rasteriser has to go to FreeType; otherwise the
    // table could be compared with itself. It is handed back before the ASSERT on the result,
    // because a failing ASSERT leaves the test at once and later tests would run without the
    // table.
    UseGlyphTable(nullptr, 0);
    const bool rendered = PlatformRasteriser().Render(font, fromFreeType, GlyphSet().set());
    UseGlyphTable(kTableFaces, kTableFaceCount);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(fromTable.ascent, fromFreeType.ascent);
    EXPECT_EQ(fromTable.descent, fromFreeType.descent);
    EXPECT_EQ(fromTable.source, fromFreeType.source);
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      const Glyph& a = fromTable.At(c);
      const Glyph& b = fromFreeType.At(c);
      ASSERT_EQ(a.advance, b.advance) << "glyph " << c;
      ASSERT_EQ(a.left, b.left) << "glyph " << c;
      ASSERT_EQ(a.top, b.top) << "glyph " << c;
      ASSERT_EQ(a.width, b.width) << "glyph " << c;
      ASSERT_EQ(a.rows, b.rows) << "glyph " << c;
      ASSERT_EQ(Ink(fromTable, a), Ink(fromFreeType, b)) << "glyph " << c;
    }
  }
}

TEST(GlyphTable, AFaceOutsideTheTableIsRenderedByFreeType) {
  const Font font = FontOf("Arial", -30, true, false);
  static RenderedFace out;
  out = RenderedFace{};
  static RenderedFace none;
  // First shows that the table really lacks this face, so that the rendering that follows must
  // come from a font file.
  EXPECT_FALSE(RenderFromTable(kTableFaces, kTableFaceCount, font, none));
  ASSERT_TRUE(PlatformRasteriser().Render(font, out, GlyphSet().set()));
  EXPECT_NE(out.source.find(".ttf"), std::string::npos) << out.source;
  EXPECT_GT(out.At('W').advance, 20);
  EXPECT_GT(out.At('W').width * out.At('W').rows, 0);
}

}  // namespace
}  // namespace tk
