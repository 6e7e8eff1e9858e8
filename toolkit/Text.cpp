// FreeType rasteriser with fontconfig look-up. The platform's face names are served by the
// metric-compatible Liberation families; every face is sized and its glyphs 32..255 rendered
// once, on first use, so drawing allocates nothing.
#include "toolkit/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace tk {
namespace {

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 255;
constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

// The family that stands in for a face name the game uses.
const char* FamilyFor(const char* name) {
  if (strcasecmp(name, "Courier") == 0 || strcasecmp(name, "Courier New") == 0) {
    return "Liberation Mono";
  }
  if (strcasecmp(name, "Arial") == 0 || strcasecmp(name, "MS Sans Serif") == 0 ||
      strcasecmp(name, "Helvetica") == 0 || name[0] == '\0') {
    return "Liberation Sans";
  }
  return name;
}

// One file of a family, bold or not, italic or not.
struct FaceFile {
  std::string family;
  bool bold = false;
  bool italic = false;
  std::string path;  // empty: not found
  int index = 0;
};

struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap rows above the baseline
  int width = 0;
  int rows = 0;
  std::size_t offset = 0;  // into SizedFace::coverage
};

// A face at one pixel size with its rendered glyphs.
struct SizedFace {
  bool used = false;
  std::uint64_t lastUse = 0;
  char name[sizeof(Font::name)] = {};
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool valid = false;  // false: no font file; measures and draws as nothing
  const FaceFile* file = nullptr;
  int ascent = 0;
  int descent = 0;
  Glyph glyphs[kGlyphCount];
  std::vector<std::uint8_t> coverage;
};

constexpr int kFaceFiles = 16;
constexpr int kSizedFaces = 16;

struct Rasteriser {
  FT_Library library = nullptr;
  bool libraryFailed = false;
  bool warned = false;
  FaceFile files[kFaceFiles];
  int fileCount = 0;
  SizedFace faces[kSizedFaces];
  std::uint64_t clock = 0;

  bool fontconfigStarted = false;

  ~Rasteriser() {
    if (library) FT_Done_FreeType(library);
    // Gives back fontconfig's caches, so leak checkers see only our own memory.
    if (fontconfigStarted) FcFini();
  }

  void Warn(const char* family) {
    if (warned) return;
    warned = true;
    std::fprintf(stderr,
                 "vorpa: no font file for \"%s\" was found, so text is not drawn. "
                 "Install the Debian package fonts-liberation2 (apt-get install "
                 "fonts-liberation2).\n",
                 family);
  }

  const FaceFile& File(const char* fontName, bool bold, bool italic) {
    const char* family = FamilyFor(fontName);
    for (int i = 0; i < fileCount; ++i) {
      const FaceFile& f = files[i];
      if (f.bold == bold && f.italic == italic && strcasecmp(f.family.c_str(), family) == 0) {
        return f;
      }
    }
    // A full table reuses its last slot (the game asks for a handful of faces); the sized
    // faces made from it are made again.
    FaceFile& f = files[fileCount < kFaceFiles ? fileCount++ : kFaceFiles - 1];
    for (SizedFace& s : faces) {
      if (s.file == &f) s.used = false;
    }
    f = FaceFile{family, bold, italic, {}, 0};
    Lookup(f);
    if (f.path.empty()) Warn(family);
    return f;
  }

  void Lookup(FaceFile& f) {
    if (!FcInit()) return;
    fontconfigStarted = true;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, f.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, f.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // Only the family asked for: another family's metrics would move every text of the game.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(family), f.family.c_str()) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      f.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    }
    FcPatternDestroy(match);
  }

  SizedFace& Face(const Font& font) {
    ++clock;
    for (SizedFace& s : faces) {
      if (s.used && s.height == font.height && s.bold == font.bold && s.italic == font.italic &&
          std::strcmp(s.name, font.name) == 0) {
        s.lastUse = clock;
        return s;
      }
    }
    SizedFace* slot = &faces[0];
    for (SizedFace& s : faces) {
      if (!s.used) {
        slot = &s;
        break;
      }
      if (s.lastUse < slot->lastUse) slot = &s;
    }
    Fill(*slot, font);
    slot->lastUse = clock;
    return *slot;
  }

  void Fill(SizedFace& s, const Font& font) {
    s.used = true;
    s.valid = false;
    std::memcpy(s.name, font.name, sizeof(s.name));
    s.name[sizeof(s.name) - 1] = '\0';
    s.height = font.height;
    s.bold = font.bold;
    s.italic = font.italic;
    s.ascent = s.descent = 0;
    for (Glyph& g : s.glyphs) g = Glyph{};
    s.coverage.clear();
    s.file = &File(s.name, font.bold, font.italic);
    if (s.file->path.empty() || font.height == 0) return;
    if (!library && !libraryFailed && FT_Init_FreeType(&library) != 0) {
      libraryFailed = true;
      library = nullptr;
    }
    if (!library) return;
    FT_Face face = nullptr;
    if (FT_New_Face(library, s.file->path.c_str(), s.file->index, &face) != 0) {
      Warn(s.file->family.c_str());
      return;
    }
    if (FT_IS_SCALABLE(face)) {
      const int span = face->ascender - face->descender;
      int pixels = font.height < 0 ? -font.height
                                   : std::max(1, (font.height * face->units_per_EM + span / 2) /
                                                     std::max(span, 1));
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
      // 26.6 values: the ascent rounded up, the descent rounded down in size, as the platform
      // reports them (Liberation Sans Bold at 21 pixels: ascent 20, line height 24).
      const FT_Fixed scale = face->size->metrics.y_scale;
      const FT_Long asc = FT_MulFix(face->ascender, scale);
      const FT_Long desc = -FT_MulFix(face->descender, scale);
      s.ascent = static_cast<int>((asc + 63) / 64);
      s.descent = static_cast<int>(desc / 64);
      Render(s, face);
      s.valid = true;
    }
    FT_Done_Face(face);
  }

  static void Render(SizedFace& s, FT_Face face) {
    // Two passes: sizes first, so the coverage pool is allocated once.
    std::vector<std::uint8_t> pool;
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      Glyph& g = s.glyphs[c - kFirstGlyph];
      FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
      if (index == 0) continue;  // no glyph: no ink, no advance
      if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.offset = pool.size();
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        g.width = g.rows = 0;
        continue;
      }
      for (int y = 0; y < g.rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        pool.insert(pool.end(), row, row + g.width);
      }
    }
    s.coverage = std::move(pool);
    s.coverage.shrink_to_fit();
  }
};

Rasteriser& TheRasteriser() {
  static Rasteriser r;
  return r;
}

const Glyph* GlyphOf(const SizedFace& s, unsigned char c) {
  if (c < kFirstGlyph) return nullptr;
  return &s.glyphs[c - kFirstGlyph];
}

// Coverage 0..255 of colour over the old pixel, rounded to nearest.
inline Color Blend(Color old, Color ink, int a) {
  const int na = 255 - a;
  const int r = (RedOf(old) * na + RedOf(ink) * a + 127) / 255;
  const int g = (GreenOf(old) * na + GreenOf(ink) * a + 127) / 255;
  const int b = (BlueOf(old) * na + BlueOf(ink) * a + 127) / 255;
  return Rgb(r, g, b);
}

}  // namespace

TextMetrics MeasureText(const Font& font, std::string_view text) {
  const SizedFace& s = TheRasteriser().Face(font);
  TextMetrics m;
  if (!s.valid) return m;
  m.ascent = s.ascent;
  m.height = s.ascent + s.descent;
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(s, static_cast<unsigned char>(ch))) m.width += g->advance;
  }
  return m;
}

void DrawText(Surface& target, int x, int y, const Font& font, std::string_view text) {
  const SizedFace& s = TheRasteriser().Face(font);
  if (!s.valid) return;
  const int baseline = y + s.ascent;
  int pen = x;
  for (char ch : text) {
    const Glyph* g = GlyphOf(s, static_cast<unsigned char>(ch));
    if (!g) continue;
    const std::uint8_t* cov = s.coverage.data() + g->offset;
    const int gx = pen + g->left, gy = baseline - g->top;
    const int x0 = std::max(0, -gx), x1 = std::min(g->width, target.Width() - gx);
    const int y0 = std::max(0, -gy), y1 = std::min(g->rows, target.Height() - gy);
    for (int iy = y0; iy < y1; ++iy) {
      Color* row = target.Row(gy + iy) + gx;
      const std::uint8_t* c = cov + static_cast<std::size_t>(iy) * g->width;
      for (int ix = x0; ix < x1; ++ix) {
        if (c[ix] != 0) row[ix] = Blend(row[ix], font.color, c[ix]);
      }
    }
    pen += g->advance;
  }
}

void PreloadFont(const Font& font) { TheRasteriser().Face(font); }

std::string_view FontFileFor(const Font& font) {
  const SizedFace& s = TheRasteriser().Face(font);
  return s.file ? std::string_view(s.file->path) : std::string_view();
}

}  // namespace tk
