// Faces rendered at build time by the native rasteriser (tools/glyphtable): the browser build
// draws all its text from them, the Linux programs the faces they ship with, so that no glyph
// is rasterised at start-up and every build draws the same glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/GlyphCache.h"

namespace tk {

struct TableGlyph {
  std::int16_t advance, left, top, width, rows;
  std::uint32_t offset;  // into TableFace::coverage
};

struct TableFace {
  const char* name;  // the face name as the game asks for it
  int height;
  bool bold;
  bool italic;
  int ascent;
  int descent;
  const char* source;        // the font file it was rendered from
  const TableGlyph* glyphs;  // kGlyphCount of them
  const std::uint8_t* coverage;
  std::size_t coverageSize;
};

// Written by glyphtable.
extern const TableFace kTableFaces[];
extern const int kTableFaceCount;

// The face of faces[0..count-1] that font asks for, every glyph of it into out; false when
// there is none.
bool RenderFromTable(const TableFace* faces, int count, const Font& font, RenderedFace& out);

// A program that carries a table hands it over before its first text; the platform's
// rasteriser takes a face from it where it has one (TableFaces: 0 faces when none was given).
void UseGlyphTable(const TableFace* faces, int count);
struct TableFaces {
  const TableFace* faces = nullptr;
  int count = 0;
};
const TableFaces& GivenGlyphTable();

}  // namespace tk
