// Text on pictures from a fixed cache of sized faces: each is rendered by the platform's
// rasteriser when first used, and then measured and blended here, so drawing allocates
// nothing and every backend places text the same way.
#include "toolkit/GlyphCache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "toolkit/Text.h"

namespace tk {
namespace {

struct SizedFace {
  bool used = false;
  std::uint64_t lastUse = 0;
  char name[sizeof(Font::name)] = {};
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool valid = false;  // false: measures and draws as nothing
  GlyphSet rendered;   // asked of the rasteriser so far
  RenderedFace image;
};

constexpr int kSizedFaces = 16;

// A face's first text gets only its own glyphs (a few dozen microseconds each at small sizes,
// hinted), so a window's first frame does not wait for all 224; the first text after it that
// needs another glyph, or a preload, renders the rest.
GlyphSet GlyphsOf(std::string_view text) {
  GlyphSet set;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= kFirstGlyph) set.set(c - kFirstGlyph);
  }
  return set;
}

struct GlyphCache {
  SizedFace faces[kSizedFaces];
  std::uint64_t clock = 0;

  // The face for a font with the glyphs of text rendered, or all of them without a text; the
  // least recently used face makes room for a new one. A face rendered whole costs the look-up
  // only, so text drawn in play builds no set of glyphs.
  SizedFace& Face(const Font& font, const std::string_view* text = nullptr) {
    ++clock;
    const auto need = [&] { return text ? GlyphsOf(*text) : GlyphSet().set(); };
    for (SizedFace& s : faces) {
      if (s.used && s.height == font.height && s.bold == font.bold && s.italic == font.italic &&
          std::strcmp(s.name, font.name) == 0) {
        s.lastUse = clock;
        if (s.valid && !s.rendered.all() && (need() & ~s.rendered).any()) {
          Add(s, font, ~s.rendered);
        }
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
    Fill(*slot, font, need());
    slot->lastUse = clock;
    return *slot;
  }

  // The font as a key: its name cut to the room the record has.
  static Font Key(const Font& font) {
    Font key = font;
    key.name[sizeof(key.name) - 1] = '\0';
    return key;
  }

  static void Fill(SizedFace& s, const Font& font, const GlyphSet& need) {
    const Font key = Key(font);
    s.used = true;
    std::memcpy(s.name, key.name, sizeof(s.name));
    s.height = key.height;
    s.bold = key.bold;
    s.italic = key.italic;
    RenderedFace& f = s.image;
    f.ascent = f.descent = 0;
    for (Glyph& g : f.glyphs) g = Glyph{};
    f.coverage.clear();
    f.source.clear();
    s.rendered.reset();
    Add(s, key, need);
  }

  static void Add(SizedFace& s, const Font& font, const GlyphSet& glyphs) {
    s.valid = PlatformRasteriser().Render(Key(font), s.image, glyphs);
    s.rendered |= glyphs;
    s.image.coverage.shrink_to_fit();
  }
};

GlyphCache& TheCache() {
  static GlyphCache c;
  return c;
}

const Glyph* GlyphOf(const RenderedFace& f, unsigned char c) {
  if (c < kFirstGlyph) return nullptr;
  return &f.glyphs[c - kFirstGlyph];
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
  const SizedFace& s = TheCache().Face(font, &text);
  TextMetrics m;
  if (!s.valid) return m;
  const RenderedFace& f = s.image;
  m.ascent = f.ascent;
  m.height = f.ascent + f.descent;
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(f, static_cast<unsigned char>(ch))) m.width += g->advance;
  }
  return m;
}

void DrawText(Surface& target, int x, int y, const Font& font, std::string_view text) {
  const SizedFace& s = TheCache().Face(font, &text);
  if (!s.valid) return;
  const RenderedFace& f = s.image;
  Color* pixels = nullptr;  // taken at the first glyph that shows: one change of the picture
  const std::size_t stride = static_cast<std::size_t>(target.Width());
  int pen = x;
  // What Blend gives at full coverage, whatever the old pixel.
  const Color solid = Rgb(RedOf(font.color), GreenOf(font.color), BlueOf(font.color));
  for (char ch : text) {
    const Glyph* g = GlyphOf(f, static_cast<unsigned char>(ch));
    if (!g) continue;
    const std::uint8_t* cov = f.coverage.data() + g->offset;
    const int gx = pen + g->left, gy = y + g->top;
    const int x0 = std::max(0, -gx), x1 = std::min(g->width, target.Width() - gx);
    const int y0 = std::max(0, -gy), y1 = std::min(g->rows, target.Height() - gy);
    if (y0 < y1 && !pixels) pixels = target.Pixels().data();
    for (int iy = y0; iy < y1; ++iy) {
      Color* row = pixels + static_cast<std::size_t>(gy + iy) * stride;
      const std::uint8_t* c = cov + static_cast<std::size_t>(iy) * g->width;
      for (int ix = x0; ix < x1; ++ix) {
        if (c[ix] == 255) {
          row[gx + ix] = solid;
        } else if (c[ix] != 0) {
          row[gx + ix] = Blend(row[gx + ix], font.color, c[ix]);
        }
      }
    }
    pen += g->advance;
  }
}

void PreloadFont(const Font& font) { TheCache().Face(font); }

std::string_view FontFileFor(const Font& font) { return TheCache().Face(font).image.source; }

}  // namespace tk
