// Faces rendered at build time by the native rasteriser (tools/glyphtable), so that the browser
// build draws text with exactly the glyphs of the other builds.
#pragma once

#include <cstddef>
#include <cstdint>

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
  const char* source;  // the font file it was rendered from
  const TableGlyph* glyphs;  // kGlyphCount of them
  const std::uint8_t* coverage;
  std::size_t coverageSize;
};

extern const TableFace kTableFaces[];
extern const int kTableFaceCount;

}  // namespace tk
