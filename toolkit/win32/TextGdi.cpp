// Text on Windows: GDI rasterises every glyph 32..255 of a face once, on first use, into a
// grey DIB section; the coverage is kept and blended onto our own surfaces, so drawing
// allocates nothing and text lands on pictures exactly as the FreeType path does elsewhere.
#include "toolkit/Text.h"

#include "toolkit/win32/WinApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tk {
namespace {

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 255;
constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap rows below the cell's top
  int width = 0;
  int rows = 0;
  std::size_t offset = 0;  // into SizedFace::coverage
};

struct SizedFace {
  bool used = false;
  std::uint64_t lastUse = 0;
  char name[sizeof(Font::name)] = {};
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool valid = false;
  char chosen[LF_FACESIZE] = {};  // the face GDI picked for the name
  int ascent = 0;
  int lineHeight = 0;
  Glyph glyphs[kGlyphCount];
  std::vector<std::uint8_t> coverage;
};

constexpr int kSizedFaces = 16;

bool IsCourier(const char* name) {
  return lstrcmpiA(name, "Courier") == 0 || lstrcmpiA(name, "Courier New") == 0;
}

HFONT MakeFont(const SizedFace& s, int height) {
  // Courier asks for a fixed pitch as well: that gets the mono face wherever the name itself
  // is not installed.
  const DWORD pitch = IsCourier(s.name) ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_SWISS);
  return CreateFontA(height, 0, 0, 0, s.bold ? FW_BOLD : FW_NORMAL, s.italic ? TRUE : FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                     ANTIALIASED_QUALITY, pitch, s.name);
}

// The outline font's own vertical metrics: units per em and the ascender and descender.
struct FaceUnits {
  int unitsPerEm = 0;
  int ascender = 0;
  int descender = 0;  // negative below the baseline
};

constexpr DWORD TableTag(const char (&name)[5]) {
  return static_cast<DWORD>(static_cast<unsigned char>(name[0])) |
         static_cast<DWORD>(static_cast<unsigned char>(name[1])) << 8 |
         static_cast<DWORD>(static_cast<unsigned char>(name[2])) << 16 |
         static_cast<DWORD>(static_cast<unsigned char>(name[3])) << 24;
}

bool ReadUnits(HDC dc, FaceUnits& u) {
  unsigned char head[20], hhea[8];
  if (GetFontData(dc, TableTag("head"), 0, head, sizeof head) != sizeof head) return false;
  if (GetFontData(dc, TableTag("hhea"), 0, hhea, sizeof hhea) != sizeof hhea) return false;
  u.unitsPerEm = head[18] << 8 | head[19];
  u.ascender = static_cast<std::int16_t>(hhea[4] << 8 | hhea[5]);
  u.descender = static_cast<std::int16_t>(hhea[6] << 8 | hhea[7]);
  return u.unitsPerEm > 0 && u.ascender > u.descender;
}

// 16.16 fixed point as the outline rasterisers compute it, rounded to nearest.
std::int64_t DivFix(std::int64_t a, std::int64_t b) { return ((a << 16) + b / 2) / b; }
std::int64_t MulFix(std::int64_t a, std::int64_t b) {
  const std::int64_t p = a * b;
  return p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
}

// The em size in pixels for a font height: negative heights are the em size itself, positive
// ones the whole cell.
int PixelsFor(int height, const FaceUnits& u) {
  if (height < 0) return -height;
  const int span = u.ascender - u.descender;
  return std::max(1, (height * u.unitsPerEm + span / 2) / span);
}

// The line's ascent and height from the outline, the ascent rounded up and the descent down:
// the same numbers on every platform whatever GDI's own rounding (Arial bold at 21 pixels has
// a 24-pixel line with an ascent of 20).
void LineMetrics(const FaceUnits& u, int pixels, int& ascent, int& lineHeight) {
  const std::int64_t scale = DivFix(static_cast<std::int64_t>(pixels) * 64, u.unitsPerEm);
  const std::int64_t asc = MulFix(u.ascender, scale);
  const std::int64_t desc = -MulFix(u.descender, scale);
  ascent = static_cast<int>((asc + 63) / 64);
  lineHeight = ascent + static_cast<int>(desc / 64);
}

// Draws each glyph alone, white on black, and keeps the box of its ink. Glyphs are placed so
// that GDI's baseline lands on s.ascent.
void Render(SizedFace& s, HDC dc) {
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc, &tm)) return;
  const int shift = s.ascent - tm.tmAscent;
  const int pad = tm.tmHeight + 2;  // room for overhangs on either side
  const int cellW = tm.tmMaxCharWidth + 2 * pad;
  const int cellH = tm.tmHeight + 2 * pad;

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = cellW;
  bi.bmiHeader.biHeight = -cellH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return;
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  auto* px = static_cast<std::uint32_t*>(bits);

  std::vector<std::uint8_t> pool;
  for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
    Glyph& g = s.glyphs[c - kFirstGlyph];
    // Our text is 8-bit Latin-1: byte c is code point c.
    const wchar_t ch = static_cast<wchar_t>(c);
    WORD index = 0;
    if (GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
        index == 0xFFFF) {
      continue;  // no glyph: no ink, no advance
    }
    SIZE size;
    if (!GetTextExtentPoint32W(dc, &ch, 1, &size)) continue;
    g.advance = size.cx;
    std::memset(px, 0, static_cast<std::size_t>(cellW) * cellH * 4);
    TextOutW(dc, pad, pad, &ch, 1);
    GdiFlush();
    int x0 = cellW, y0 = cellH, x1 = -1, y1 = -1;
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < cellW; ++x) {
        if (px[y * cellW + x] & 0xFFFFFF) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
    g.offset = pool.size();
    if (x1 < 0) continue;  // a space
    g.left = x0 - pad;
    g.top = y0 - pad + shift;
    g.width = x1 - x0 + 1;
    g.rows = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const std::uint32_t p = px[y * cellW + x];
        // Grey anti-aliasing gives equal channels; the brightest stands for them all.
        pool.push_back(static_cast<std::uint8_t>(
            std::max({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u})));
      }
    }
  }
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  s.coverage = std::move(pool);
  s.coverage.shrink_to_fit();
  s.valid = true;
}

struct Rasteriser {
  SizedFace faces[kSizedFaces];
  std::uint64_t clock = 0;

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

  static void Fill(SizedFace& s, const Font& font) {
    s.used = true;
    s.valid = false;
    std::memcpy(s.name, font.name, sizeof(s.name));
    s.name[sizeof(s.name) - 1] = '\0';
    s.height = font.height;
    s.bold = font.bold;
    s.italic = font.italic;
    s.chosen[0] = '\0';
    s.ascent = s.lineHeight = 0;
    for (Glyph& g : s.glyphs) g = Glyph{};
    s.coverage.clear();
    if (font.height == 0) return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HFONT f = MakeFont(s, font.height);
    HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
    FaceUnits units;
    if (f && ReadUnits(dc, units)) {
      const int pixels = PixelsFor(font.height, units);
      LineMetrics(units, pixels, s.ascent, s.lineHeight);
      // A cell height is turned into the em size it stands for, as the metrics were.
      if (font.height > 0) {
        SelectObject(dc, old);
        DeleteObject(f);
        f = MakeFont(s, -pixels);
        old = f ? SelectObject(dc, f) : nullptr;
      }
    } else if (TEXTMETRICA tm; f && GetTextMetricsA(dc, &tm)) {
      // Not an outline font: GDI's own numbers.
      s.ascent = tm.tmAscent;
      s.lineHeight = tm.tmHeight;
    }
    if (f) {
      GetTextFaceA(dc, sizeof(s.chosen), s.chosen);
      Render(s, dc);
      SelectObject(dc, old);
      DeleteObject(f);
    }
    DeleteDC(dc);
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
  m.height = s.lineHeight;
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(s, static_cast<unsigned char>(ch))) m.width += g->advance;
  }
  return m;
}

void DrawText(Surface& target, int x, int y, const Font& font, std::string_view text) {
  const SizedFace& s = TheRasteriser().Face(font);
  if (!s.valid) return;
  int pen = x;
  for (char ch : text) {
    const Glyph* g = GlyphOf(s, static_cast<unsigned char>(ch));
    if (!g) continue;
    const std::uint8_t* cov = s.coverage.data() + g->offset;
    const int gx = pen + g->left, gy = y + g->top;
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

// On Windows no file is named: the face GDI chose for the name stands in for it.
std::string_view FontFileFor(const Font& font) {
  const SizedFace& s = TheRasteriser().Face(font);
  return s.valid ? std::string_view(s.chosen) : std::string_view();
}

}  // namespace tk
