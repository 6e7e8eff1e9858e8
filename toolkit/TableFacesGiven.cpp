// Linked into the Linux programs beside their glyph table (toolkit/CMakeLists.txt): hands the
// table to the rasteriser before main, so the faces in it are never rasterised at run time.
#include "toolkit/GlyphTable.h"

namespace {

const bool given = (tk::UseGlyphTable(tk::kTableFaces, tk::kTableFaceCount), true);

}  // namespace
