// Text on Windows: GDI rasterises every glyph 32..255 of a face once, on first use, into a
// grey DIB section; the glyph cache keeps the coverage and blends it onto our own surfaces,
// so text lands on pictures exactly as the FreeType path does elsewhere.
#include "toolkit/GlyphCache.h"

#include "toolkit/win32/WinApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tk {
namespace {

bool IsCourier(const char* name) {
  return lstrcmpiA(name, "Courier") == 0 || lstrcmpiA(name, "Courier New") == 0;
}

HFONT MakeFont(const Font& font, int height) {
  // Courier asks for a fixed pitch as well: that gets the mono face wherever the name itself
  // is not installed.
  const DWORD pitch =
      IsCourier(font.name) ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_SWISS);
  // Small text is whole pixels, as the FreeType path draws it; ClearType would colour it.
  const DWORD quality =
      SmoothEdges(height < 0 ? -height : height) ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
  return CreateFontA(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic ? TRUE : FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                     pitch, font.name);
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
void LineMetrics(const FaceUnits& u, int pixels, RenderedFace& out) {
  const std::int64_t scale = DivFix(static_cast<std::int64_t>(pixels) * 64, u.unitsPerEm);
  const std::int64_t asc = MulFix(u.ascender, scale);
  const std::int64_t desc = -MulFix(u.descender, scale);
  out.ascent = static_cast<int>((asc + 63) / 64);
  out.descent = static_cast<int>(desc / 64);
}

// Draws each glyph alone, white on black, and keeps the box of its ink. Glyphs are placed so
// that GDI's baseline lands on out.ascent.
bool RenderGlyphs(HDC dc, const GlyphSet& wanted, RenderedFace& out) {
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc, &tm)) return false;
  const int shift = out.ascent - tm.tmAscent;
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
  if (!bmp || !bits) return false;
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  auto* px = static_cast<std::uint32_t*>(bits);

  for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
    if (!wanted[c - kFirstGlyph]) continue;
    const wchar_t ch = static_cast<wchar_t>(c);
    WORD index = 0;
    if (GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
        index == 0xFFFF) {
      continue;  // no glyph: no ink, no advance
    }
    SIZE size;
    if (!GetTextExtentPoint32W(dc, &ch, 1, &size)) continue;
    Glyph& g = out.At(c);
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
    if (x1 < 0) continue;  // a space
    g.left = x0 - pad;
    g.top = y0 - pad + shift;
    std::uint8_t* ink = out.AddInk(g, x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const std::uint32_t p = px[y * cellW + x];
        // Grey anti-aliasing gives equal channels; the brightest stands for them all.
        *ink++ = static_cast<std::uint8_t>(std::max({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u}));
      }
    }
  }
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  return true;
}

class GdiRasteriser final : public GlyphRasteriser {
 public:
  bool Render(const Font& font, RenderedFace& out, const GlyphSet& wanted) override {
    if (font.height == 0) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HFONT f = MakeFont(font, font.height);
    HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
    FaceUnits units;
    if (f && ReadUnits(dc, units)) {
      const int pixels = PixelsFor(font.height, units);
      LineMetrics(units, pixels, out);
      // A cell height is turned into the em size it stands for, as the metrics were.
      if (font.height > 0) {
        SelectObject(dc, old);
        DeleteObject(f);
        f = MakeFont(font, -pixels);
        old = f ? SelectObject(dc, f) : nullptr;
      }
    } else if (TEXTMETRICA tm; f && GetTextMetricsA(dc, &tm)) {
      // Not an outline font: GDI's own numbers.
      out.ascent = tm.tmAscent;
      out.descent = tm.tmHeight - tm.tmAscent;
    }
    bool drawn = false;
    if (f) {
      // On Windows no file is named: the face GDI chose for the name stands in for it.
      char chosen[LF_FACESIZE] = {};
      GetTextFaceA(dc, sizeof(chosen), chosen);
      drawn = RenderGlyphs(dc, wanted, out);
      if (drawn) out.source = chosen;
      SelectObject(dc, old);
      DeleteObject(f);
    }
    DeleteDC(dc);
    return drawn;
  }
};

}  // namespace

GlyphRasteriser& PlatformRasteriser() {
  static GdiRasteriser r;
  return r;
}

}  // namespace tk
