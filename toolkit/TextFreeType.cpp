// FreeType rasteriser with fontconfig look-up. The platform's face names are served by the
// metric-compatible Liberation families.
#include "toolkit/GlyphCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "toolkit/GlyphTable.h"

namespace tk {
namespace {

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

constexpr int kFaceFiles = 16;

// fontconfig, loaded only when a face must be looked up through it: the game's own families at
// their Debian place need it not, and the library and its XML parser stay unmapped.
class Fontconfig {
 public:
  decltype(&::FcInit) FcInit = nullptr;
  decltype(&::FcFini) FcFini = nullptr;
  decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
  decltype(&::FcPatternAddString) FcPatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) FcPatternAddInteger = nullptr;
  decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FcFontMatch = nullptr;
  decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
  decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;

  // False when the library or any of its calls is missing: no face is found through it. Once
  // opened it stays to the end, as a linked library would.
  bool Load() {
    if (tried_) return loaded_;
    tried_ = true;
    library_ = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return false;
    loaded_ = Find(FcInit, "FcInit") && Find(FcFini, "FcFini") &&
              Find(FcPatternCreate, "FcPatternCreate") &&
              Find(FcPatternAddString, "FcPatternAddString") &&
              Find(FcPatternAddInteger, "FcPatternAddInteger") &&
              Find(FcPatternAddBool, "FcPatternAddBool") &&
              Find(FcConfigSubstitute, "FcConfigSubstitute") &&
              Find(FcDefaultSubstitute, "FcDefaultSubstitute") &&
              Find(FcFontMatch, "FcFontMatch") && Find(FcPatternDestroy, "FcPatternDestroy") &&
              Find(FcPatternGetString, "FcPatternGetString") &&
              Find(FcPatternGetInteger, "FcPatternGetInteger");
    return loaded_;
  }

 private:
  template <class Call>
  bool Find(Call& call, const char* name) {
    call = reinterpret_cast<Call>(dlsym(library_, name));
    return call != nullptr;
  }

  void* library_ = nullptr;
  bool tried_ = false;
  bool loaded_ = false;
};

class FreeTypeRasteriser final : public GlyphRasteriser {
 public:
  ~FreeTypeRasteriser() {
    if (library_) FT_Done_FreeType(library_);
    // Gives back fontconfig's caches, so leak checkers see only our own memory.
    if (fontconfigStarted_) fc_.FcFini();
  }

  bool Render(const Font& font, RenderedFace& out, const GlyphSet& wanted) override {
    // The faces rendered at build time come ready; FreeType draws the rest.
    const TableFaces& table = GivenGlyphTable();
    if (RenderFromTable(table.faces, table.count, font, out)) return true;
    const FaceFile& file = File(font.name, font.bold, font.italic);
    out.source = file.path;
    if (file.path.empty() || font.height == 0) return false;
    if (!library_ && !libraryFailed_ && FT_Init_FreeType(&library_) != 0) {
      libraryFailed_ = true;
      library_ = nullptr;
    }
    if (!library_) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) {
      Warn(file.family.c_str());
      return false;
    }
    const bool scalable = FT_IS_SCALABLE(face);
    if (scalable) {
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
      out.ascent = static_cast<int>((asc + 63) / 64);
      out.descent = static_cast<int>(desc / 64);
      RenderGlyphs(face, SmoothEdges(pixels), wanted, out);
    }
    FT_Done_Face(face);
    return scalable;
  }

 private:
  void Warn(const char* family) {
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr,
                 "vorpa: no font file for \"%s\" was found, so text is not drawn. "
                 "Install the Debian package fonts-liberation2 (apt-get install "
                 "fonts-liberation2).\n",
                 family);
  }

  // A full table reuses its last slot (the game asks for a handful of faces); the sized faces
  // already made from it keep their glyphs and their own copy of the path.
  const FaceFile& File(const char* fontName, bool bold, bool italic) {
    const char* family = FamilyFor(fontName);
    for (int i = 0; i < fileCount_; ++i) {
      const FaceFile& f = files_[i];
      if (f.bold == bold && f.italic == italic && strcasecmp(f.family.c_str(), family) == 0) {
        return f;
      }
    }
    FaceFile& f = files_[fileCount_ < kFaceFiles ? fileCount_++ : kFaceFiles - 1];
    f = FaceFile{family, bold, italic, {}, 0};
    Lookup(f);
    if (f.path.empty()) Warn(family);
    return f;
  }

  // The two families the game draws in, where Debian's fonts-liberation2 puts them: found
  // without starting fontconfig, which costs milliseconds and a megabyte of caches at start.
  // A font configuration of the user's own is asked instead.
  static bool KnownFile(FaceFile& f) {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return false;
    const char* stem = nullptr;
    if (strcasecmp(f.family.c_str(), "Liberation Sans") == 0) stem = "LiberationSans";
    if (strcasecmp(f.family.c_str(), "Liberation Mono") == 0) stem = "LiberationMono";
    if (!stem) return false;
    const char* style =
        f.bold ? (f.italic ? "BoldItalic" : "Bold") : (f.italic ? "Italic" : "Regular");
    std::string path =
        std::string("/usr/share/fonts/truetype/liberation2/") + stem + "-" + style + ".ttf";
    if (access(path.c_str(), R_OK) != 0) return false;
    f.path = std::move(path);
    f.index = 0;
    return true;
  }

  void Lookup(FaceFile& f) {
    if (KnownFile(f)) return;
    if (!fc_.Load() || !fc_.FcInit()) return;
    fontconfigStarted_ = true;
    FcPattern* pattern = fc_.FcPatternCreate();
    if (!pattern) return;
    fc_.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.family.c_str()));
    fc_.FcPatternAddInteger(pattern, FC_WEIGHT, f.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc_.FcPatternAddInteger(pattern, FC_SLANT, f.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc_.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc_.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc_.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc_.FcFontMatch(nullptr, pattern, &result);
    fc_.FcPatternDestroy(pattern);
    if (!match) return;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // Only the family asked for: another family's metrics would move every text of the game.
    if (fc_.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(family), f.family.c_str()) == 0 &&
        fc_.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      f.path = reinterpret_cast<const char*>(file);
      if (fc_.FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    }
    fc_.FcPatternDestroy(match);
  }

  // Advances always come from the default hinting, so small and large text are placed alike;
  // small text takes its ink from the hinting made for one-bit rendering.
  static void RenderGlyphs(FT_Face face, bool smooth, const GlyphSet& wanted, RenderedFace& out) {
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      if (!wanted[c - kFirstGlyph]) continue;
      FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
      if (index == 0) continue;  // no glyph: no ink, no advance
      if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
      const FT_Pos advance = face->glyph->advance.x;
      if (!smooth && FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
      if (FT_Render_Glyph(face->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        continue;
      }
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      Glyph& g = out.At(c);
      g.advance = static_cast<int>((advance + 32) >> 6);
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) continue;
      g.left = slot->bitmap_left;
      g.top = out.ascent - slot->bitmap_top;
      const int width = static_cast<int>(bm.width), rows = static_cast<int>(bm.rows);
      std::uint8_t* ink = out.AddInk(g, width, rows);
      for (int y = 0; width > 0 && y < rows; ++y) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = ink + static_cast<std::size_t>(y) * width;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          std::memcpy(dst, src, width);
        } else {
          // One bit a pixel, the leftmost in the top bit: full coverage or none.
          for (int x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
        }
      }
    }
  }

  Fontconfig fc_;
  FT_Library library_ = nullptr;
  bool libraryFailed_ = false;
  bool warned_ = false;
  bool fontconfigStarted_ = false;
  FaceFile files_[kFaceFiles];
  int fileCount_ = 0;
};

}  // namespace

GlyphRasteriser& PlatformRasteriser() {
  static FreeTypeRasteriser r;
  return r;
}

}  // namespace tk
