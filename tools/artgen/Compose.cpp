/*
 * Composes the generator's pictures in memory: backdrop, sprite sheet, title screen, contact
 * sheet, review scene, icon files and SVG text. The backdrop is made from hashed noise, and the
 * title, contact sheet and scene start from its pixels and draw over them. Text goes through
 * LayOut, which turns a string into a one-bit mask; DrawLabel and MakeTitle then colour each pixel
 * by how near it lies to ink. The painting order matters throughout, since shadows and panels
 * darken whatever is already there. A missing glyph, a missing sheet image or an unsuitable icon
 * ends in std::runtime_error.
 */
#include "tools/artgen/Compose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <stdexcept>

namespace artgen {
namespace {

// A fixed integer hash, so the textures come out the same on every machine.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, which keeps the result the same everywhere. Changing
  // a constant here or a seed in a caller changes the whole texture.
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The low 16 bits over 65535, so both 0 and 1 can occur.
double Unit(int x, int y, std::uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Flat at both ends, so neighbouring lattice cells join without a crease: 0.25 gives 0.15625,
// while 0, 0.5 and 1 stay as they are.
double SmoothStep(double t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `step` pixels, 0..1.
double Noise(int x, int y, int step, std::uint32_t seed) {
  // The four corners of the lattice cell are blended, first along x and then along y. For x = 50
  // and step 40 the cell is 1 and the way into it 10 / 40 = 0.25, smoothed to 0.15625. Coordinates
  // must not be negative, because division and remainder round toward zero.
  int gx = x / step;
  int gy = y / step;
  double fx = SmoothStep(static_cast<double>(x % step) / step);
  double fy = SmoothStep(static_cast<double>(y % step) / step);
  double top = Unit(gx, gy, seed) + (Unit(gx + 1, gy, seed) - Unit(gx, gy, seed)) * fx;
  double bottom =
      Unit(gx, gy + 1, seed) + (Unit(gx + 1, gy + 1, seed) - Unit(gx, gy + 1, seed)) * fx;
  return top + (bottom - top) * fy;
}

const Glyph& GlyphOf(const Font& font, char c) {
  auto it = font.glyphs.find(c);
  if (it == font.glyphs.end())
    throw std::runtime_error(font.file + ": no glyph for '" + std::string(1, c) + "'");
  return it->second;
}

// Runs a pixel-art scaler over a one-bit picture: `rule` gets the 3x3 neighbourhood of a pixel
// (the edges repeat outwards) and gives the n x n pixels that stand for it.
template <int n, typename Rule>
std::vector<std::uint8_t> ScaleMask(const std::vector<std::uint8_t>& in, int w, int h, Rule rule) {
  auto p = [&](int x, int y) -> int {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return in[static_cast<std::size_t>(y) * w + x];
  };
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * n * h * n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<int, 9> around{};
      // k walks the neighbourhood row by row: 0 is the upper left, 4 the pixel itself, 8 the lower
      // right. A rule must read it in that order.
      for (int k = 0; k < 9; ++k) around[k] = p(x + k % 3 - 1, y + k / 3 - 1);
      const std::array<int, n* n> e = rule(around);
      // Part k of pixel (x, y) goes to row y * n + k / n and column x * n + k % n. With n = 3,
      // part 5 of pixel (2, 1) lands at column 8, row 4.
      for (int k = 0; k < n * n; ++k)
        out[static_cast<std::size_t>(y * n + k / n) * w * n + x * n + k % n] =
            static_cast<std::uint8_t>(e[k]);
    }
  return out;
}

// The 2x pixel-art rule, for ink and for colours alike: a corner takes its two neighbours' colour
// where they meet along a diagonal edge.
template <typename P>
std::array<P, 4> Corners2x(const P& up, const P& left, const P& centre, const P& right,
                           const P& down) {
  std::array<P, 4> e{centre, centre, centre, centre};
  // Equal neighbours on opposite sides mean a straight edge or a thin line, which is left alone.
  // An empty pixel with ink only above and to the left gets ink in its upper left quarter alone.
  if (up != down && left != right) {
    if (left == up) e[0] = left;
    if (up == right) e[1] = right;
    if (left == down) e[2] = left;
    if (down == right) e[3] = right;
  }
  return e;
}

// Rounds the stair steps of a scaled-up one-bit picture (the usual 3x pixel-art scaler).
std::vector<std::uint8_t> Scale3x(const std::vector<std::uint8_t>& in, int w, int h) {
  return ScaleMask<3>(in, w, h, [](const std::array<int, 9>& around) {
    // The letters name the neighbourhood row by row, with E as the pixel itself.
    const auto [A, B, C, D, E, F, G, H, I] = around;
    std::array<int, 9> e{};
    e.fill(E);
    if (B != H && D != F) {
      e[0] = D == B ? D : E;
      // The middle of a side changes only when a corner next to it is rounded and the diagonal
      // pixel at the side's other end differs from the centre. The centre part e[4] keeps E from
      // the fill.
      e[1] = (D == B && E != C) || (B == F && E != A) ? B : E;
      e[2] = B == F ? F : E;
      e[3] = (D == B && E != G) || (D == H && E != A) ? D : E;
      e[5] = (B == F && E != I) || (H == F && E != C) ? F : E;
      e[6] = D == H ? D : E;
      e[7] = (D == H && E != I) || (H == F && E != G) ? H : E;
      e[8] = H == F ? F : E;
    }
    return e;
  });
}

// The 2x pixel-art scaler; applied twice it rounds big letters more finely than 3x.
std::vector<std::uint8_t> Scale2x(const std::vector<std::uint8_t>& in, int w, int h) {
  return ScaleMask<2>(in, w, h, [](const std::array<int, 9>& around) {
    return Corners2x(around[1], around[3], around[4], around[5], around[7]);
  });
}

// Outside the mask counts as empty, so callers may probe beyond its edges for rims and shadows.
bool InkAt(const TextMask& m, int x, int y) {
  return x >= 0 && y >= 0 && x < m.width && y < m.height &&
         m.ink[static_cast<std::size_t>(y) * m.width + x];
}

// True for an inked pixel as well, so callers test InkAt first. Radius 1 reaches the four direct
// neighbours. Above that the limit on |dx| + |dy| is one more than the radius, which rounds the
// shape: at radius 2, (2, 1) counts but (2, 2) does not.
bool NearInk(const TextMask& m, int x, int y, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (std::abs(dx) + std::abs(dy) <= radius + (radius > 1) && InkAt(m, x + dx, y + dy))
        return true;
  return false;
}

}  // namespace

Bitmap MakeBackdrop() {
  Bitmap out(kScreenWidth, kScreenHeight);
  const Rgb dark = MakeRgb(34, 21, 12);
  const Rgb mid = MakeRgb(66, 43, 25);
  const Rgb light = MakeRgb(98, 67, 40);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Four sizes of noise, coarse to fine, each with its own seed so the patterns differ. The
      // weights add up to 1, which keeps n within 0..1.
      double n = 0.45 * Noise(x, y, 40, 1) + 0.27 * Noise(x, y, 17, 2) +
                 0.17 * Noise(x, y, 7, 3) + 0.11 * Noise(x, y, 3, 4);
      // Blotches: push the noise apart into darker and lighter patches.
      double m = std::clamp((n - 0.5) * 2.2 + 0.5, 0.0, 1.0);
      // For n = 0.6, m is 0.1 * 2.2 + 0.5 = 0.72, and the colour lies 0.44 of the way from mid to
      // light.
      Rgb c = m < 0.5 ? Mix(dark, mid, m * 2) : Mix(mid, light, (m - 0.5) * 2);
      // A little grain so it reads as earth rather than fog.
      double grain = (Unit(x, y, 5) - 0.5) * 0.16;
      // Light falls from the left edge to the right: fade is 1 in the first column, about 0.42
      // half way and 0 in the last, where 0.05 of the light remains.
      double fade = std::pow(1.0 - static_cast<double>(x) / (out.width - 1), 1.25);
      double light_level = 0.05 + 1.0 * fade;
      c = Scale(c, std::max(0.0, light_level * (1.0 + grain)));
      // Pure black is reserved for the mask, so the darkest earth is lifted by one step.
      if (c == 0) c = MakeRgb(1, 1, 1);
      out.At(x, y) = c;
    }
  return out;
}

Sheet MakeSheet(const std::map<int, Image>& images) {
  // The number of rows is rounded up, so a last row that is only partly filled still has its full
  // height. The mask starts as all transparent and is cleared wherever a pixel is drawn.
  Sheet sheet{Bitmap(kPerRow * kCell, (kSpriteCount + kPerRow - 1) / kPerRow * kCell),
              std::vector<std::uint8_t>(static_cast<std::size_t>(kPerRow * kCell) *
                                            ((kSpriteCount + kPerRow - 1) / kPerRow * kCell),
                                        1)};
  for (int i = 0; i < kSpriteCount; ++i) {
    auto it = images.find(i);
    if (it == images.end())
      throw std::runtime_error("image " + std::to_string(i) + " is not drawn");
    const Image& image = it->second;
    int ox = i % kPerRow * kCell;
    int oy = i / kPerRow * kCell;
    // At does no bounds check, so an image must be at least kCell pixels wide and high.
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        if (const auto& p = image.At(x, y)) {
          sheet.colour.At(ox + x, oy + y) = *p;
          sheet.transparent[static_cast<std::size_t>(oy + y) * sheet.colour.width + ox + x] = 0;
        }
  }
  return sheet;
}

TextMask LayOut(const Font& font, std::string_view text, int zoom, bool smooth) {
  // The width is summed first because the ink buffer needs its stride before any glyph is stamped;
  // both loops must advance alike. A gap goes between characters, spaces included: with gap 1,
  // space 4 and glyphs 5 wide, "A B" takes 5 + 1 + 4 + 1 + 5 = 16 columns.
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i) width += font.gap;
    width += text[i] == ' ' ? font.space : GlyphOf(font, text[i]).width;
  }
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(std::max(width, 1)) * font.height);
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i) x += font.gap;
    if (text[i] == ' ') {
      x += font.space;
      continue;
    }
    const Glyph& g = GlyphOf(font, text[i]);
    for (int gy = 0; gy < font.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.ink[static_cast<std::size_t>(gy) * g.width + gx])
          ink[static_cast<std::size_t>(gy) * width + x + gx] = 1;
    x += g.width;
  }
  // An empty text becomes one blank column, since the scalers clamp to width - 1 and need at least
  // one.
  width = std::max(width, 1);
  TextMask mask;
  if (smooth && zoom == 3) {
    mask = {width * 3, font.height * 3, Scale3x(ink, width, font.height)};
    return mask;
  }
  // Two passes of 2x, the second working on the already rounded result of the first.
  if (smooth && zoom == 4) {
    std::vector<std::uint8_t> twice = Scale2x(ink, width, font.height);
    mask = {width * 4, font.height * 4, Scale2x(twice, width * 2, font.height * 2)};
    return mask;
  }
  // Other zooms, and text that is not smoothed, repeat each font pixel: at zoom 2, mask column 5
  // reads font column 2.
  mask = {width * zoom, font.height * zoom, {}};
  mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
  for (int y = 0; y < mask.height; ++y)
    for (int x2 = 0; x2 < mask.width; ++x2)
      mask.ink[static_cast<std::size_t>(y) * mask.width + x2] =
          ink[static_cast<std::size_t>(y / zoom) * width + x2 / zoom];
  return mask;
}

int LabelWidth(const Font& font, std::string_view text, int zoom) {
  // Measured by the same layout that DrawLabel draws, so centring agrees with it. Rim and shadow
  // reach beyond this width.
  return LayOut(font, text, zoom, false).width;
}

void DrawLabel(Bitmap& target, const Font& font, int x, int y, std::string_view text, int zoom,
               Rgb ink, Rgb rim) {
  TextMask m = LayOut(font, text, zoom, false);
  // The shadow's offset to the right and down: 2 pixels at zoom 2, 3 at zoom 4.
  int shadow = std::max(1, zoom / 2) + 1;
  // The area is larger than the mask, to take in the rim on all sides and the shadow with its own
  // rim at the lower right.
  for (int py = -2; py < m.height + shadow + 2; ++py)
    for (int px = -2; px < m.width + shadow + 2; ++px) {
      if (!target.Contains(x + px, y + py)) continue;
      Rgb& dest = target.At(x + px, y + py);
      // The first match decides: ink covers rim, and rim covers shadow. The brightness test looks
      // zoom pixels up, so the lit part is one whole font row high.
      if (InkAt(m, px, py)) {
        // Lit from the top left: the top row of each stroke is brighter.
        bool top = !InkAt(m, px, py - zoom);
        dest = top ? Mix(ink, 0xFFFFFF, 0.45) : ink;
      } else if (NearInk(m, px, py, 1)) {
        dest = rim;
      } else if (InkAt(m, px - shadow, py - shadow) || NearInk(m, px - shadow, py - shadow, 1)) {
        // Darkens what is there instead of painting a colour, so the ground must be drawn before
        // the label.
        dest = Scale(dest, 0.45);
      }
    }
}

Bitmap MakeTitle(const Bitmap& backdrop, const Font& title_font, const Font& text_font,
                 const std::map<int, Image>& sprites) {
  // Painted from back to front on a copy, at positions fixed for the screen's size. The sprites
  // must include images 0, 9, 10, 22 and 28, because at throws for a missing one.
  Bitmap out = backdrop;
  // The darker band across the top, with a bevelled lower edge.
  const int band = 96;
  // Rows 0 to 95 are darkened, 96 and 97 form the bevel, and 98 and 99 keep 0.55 and 0.70 of their
  // brightness as a soft shadow below it.
  for (int y = 0; y < band + 4; ++y)
    for (int x = 0; x < out.width; ++x) {
      Rgb& c = out.At(x, y);
      if (y < band)
        c = Scale(Mix(c, MakeRgb(20, 10, 6), 0.35), 0.40);
      else if (y == band)
        c = MakeRgb(150, 104, 60);
      else if (y == band + 1)
        c = MakeRgb(98, 64, 36);
      else
        c = Scale(c, 0.55 + 0.15 * (y - band - 2));
    }
  // Done after the loop above, so this dark line replaces the band's last row.
  for (int x = 0; x < out.width; ++x) out.At(x, band - 1) = MakeRgb(14, 8, 4);

  // The game's title: big rounded letters, pale cream over warm gold with a bright shine line,
  // a dark rim, a thin golden edge outside it and a drop shadow.
  const std::string_view name = "Murel Vorpa";
  const int zoom = 3;
  TextMask m = LayOut(title_font, name, zoom, true);
  int tx = (out.width - m.width) / 2;
  int ty = (band - m.height) / 2 + 2;
  const Rgb top = MakeRgb(255, 252, 236);
  const Rgb middle = MakeRgb(246, 230, 182);
  const Rgb bottom = MakeRgb(222, 178, 104);
  const Rgb rim = MakeRgb(30, 14, 6);
  const Rgb edge = MakeRgb(166, 110, 48);
  // The font's capitals fill rows 0..10 and its lower case 3..10: the shine line runs through
  // the middle of the lower case, the gold deepens toward the baseline.
  const int shine = 7 * zoom;
  // At zoom 3 the shine starts at mask row 21 and the baseline is 33, so row 27 is half way from
  // middle to bottom. The clamp keeps the parts of letters below the baseline at the bottom
  // colour.
  const int baseline = 11 * zoom;
  // The shadow is moved by 4 and reaches 3 further, so 7 pixels right and down are needed; the
  // golden edge needs 3 on each side.
  for (int py = -4; py < m.height + 9; ++py)
    for (int px = -4; px < m.width + 9; ++px) {
      if (!out.Contains(tx + px, ty + py)) continue;
      Rgb& dest = out.At(tx + px, ty + py);
      if (InkAt(m, px, py)) {
        Rgb c;
        if (py < shine)
          c = Mix(top, middle, std::clamp(static_cast<double>(py) / shine, 0.0, 1.0));
        else
          c = Mix(middle, bottom, std::clamp(static_cast<double>(py - shine) / (baseline - shine), 0.0, 1.0));
        if (py == shine || py == shine + 1) c = Mix(c, 0xFFFFFF, 0.55);
        // Probes single mask pixels, which gives a bevel one pixel thin. Where a pixel lies on
        // both kinds of edge, the bright upper left wins.
        if (!InkAt(m, px, py - 1) || !InkAt(m, px - 1, py))
          c = Mix(c, 0xFFFFFF, 0.7);
        else if (!InkAt(m, px, py + 1) || !InkAt(m, px + 1, py))
          c = Scale(c, 0.72);
        dest = c;
      } else if (NearInk(m, px, py, 2)) {
        // The rings are tested from the narrowest outwards, as each wider radius includes the
        // narrower: the rim takes what radius 2 reaches and the edge only what radius 3 adds.
        dest = rim;
      } else if (NearInk(m, px, py, 3)) {
        dest = edge;
      } else if (NearInk(m, px - 4, py - 4, 3)) {
        dest = Scale(dest, 0.3);
      }
    }
  // A gem either side of the title, at twice its size.
  DrawImage(out, sprites.at(10), tx - 66, (band - 48) / 2, 2);
  DrawImage(out, sprites.at(28), tx + m.width + 18, (band - 48) / 2, 2);

  // The key hints, as one block centred on a darkened panel in the middle of the screen.
  const std::string_view one = "F1: New game";
  const std::string_view two = "F2: Multiplayer game";
  const int line = text_font.height * 2 + 14;
  // The wider of the two lines sets the block, so both hints start at the same left edge and the
  // pair is centred as a whole.
  int block = std::max(LabelWidth(text_font, one, 2), LabelWidth(text_font, two, 2));
  int hx = (out.width - block) / 2;
  int hy = 172;
  int left = hx - 24, right = hx + block + 24, top_edge = hy - 20, bottom_edge = hy + 2 * line + 6;
  for (int y = top_edge; y <= bottom_edge; ++y)
    for (int x = left; x <= right; ++x) {
      Rgb& c = out.At(x, y);
      bool corner = (x == left || x == right) && (y == top_edge || y == bottom_edge);
      // The four corner pixels keep the backdrop, which makes the panel look slightly rounded.
      if (corner) continue;
      if (y == top_edge || x == left)
        c = MakeRgb(132, 92, 54);
      else if (y == bottom_edge || x == right)
        c = MakeRgb(12, 7, 4);
      else if (y == top_edge + 1 || x == left + 1)
        c = MakeRgb(20, 11, 6);
      else
        c = Scale(c, 0.38);
    }
  const Rgb light = MakeRgb(238, 230, 204);
  const Rgb gold = MakeRgb(255, 204, 84);
  DrawLabel(out, text_font, hx, hy, one, 2, light, MakeRgb(24, 12, 6));
  DrawLabel(out, text_font, hx, hy + line, two, 2, light, MakeRgb(24, 12, 6));
  // The keys themselves in gold.
  DrawLabel(out, text_font, hx, hy, one.substr(0, 3), 2, gold, MakeRgb(24, 12, 6));
  // A prefix is laid out at the same columns as in the whole text, so the gold letters fall
  // exactly on the pale ones.
  DrawLabel(out, text_font, hx, hy + line, two.substr(0, 3), 2, gold, MakeRgb(24, 12, 6));

  // A strip of the game along the bottom right: a brick floor with the hero, a gem and a blob.
  // The bottom left stays plain for the preview notice written there at start-up.
  for (int x = 216; x < out.width; x += kCell) DrawImage(out, sprites.at(9), x, 336);
  DrawImage(out, sprites.at(0), 252, 312);
  DrawImage(out, sprites.at(10), 312, 312);
  DrawImage(out, sprites.at(22), 396, 312);
  return out;
}

Bitmap MakeContactSheet(const std::map<int, Image>& images, const Bitmap& backdrop,
                        const Font& label_font) {
  const int per_row = 8;
  const int zoom = 4;
  const int cell = kCell * zoom;
  const int pad = 12;
  const int label = label_font.height * 2 + 6;
  const int rows = (kSpriteCount + per_row - 1) / per_row;
  // One pad before each cell and one after the last, in both directions; the height also leaves
  // room for the number under each image.
  Bitmap out(per_row * (cell + pad) + pad, rows * (cell + label + pad) + pad, MakeRgb(22, 18, 16));
  for (int i = 0; i < kSpriteCount; ++i) {
    int ox = pad + i % per_row * (cell + pad);
    int oy = pad + i / per_row * (cell + label + pad);
    // Each image on the part of the backdrop it would meet in the left half of the screen.
    int bx = i % per_row * kCell;
    // Rows of the sheet take their ground two cells apart, starting one cell down: sheet row 2
    // begins at 5 * kCell. The backdrop has to reach that far, since At does not check.
    int by = i / per_row * kCell * 2 + kCell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) out.At(ox + x, oy + y) = backdrop.At(bx + x / zoom, by + y / zoom);
    DrawImage(out, images.at(i), ox, oy, zoom);
    std::string number = std::to_string(i);
    DrawLabel(out, label_font, ox + (cell - LabelWidth(label_font, number, 2)) / 2, oy + cell + 4,
              number, 2, MakeRgb(236, 228, 204), MakeRgb(10, 8, 6));
  }
  return out;
}

Bitmap MakeScene(const Scene& scene, const std::map<int, Image>& images, const Bitmap& backdrop) {
  Bitmap out = backdrop;
  for (int row = 0; row < scene.rows; ++row)
    for (int col = 0; col < scene.columns; ++col) {
      int image = scene.cells[static_cast<std::size_t>(row) * scene.columns + col];
      // Negative cells are empty. The grid is drawn before the sprites, so moving things cover it,
      // and later sprites cover earlier ones.
      if (image >= 0) DrawImage(out, images.at(image), col * kCell, row * kCell);
    }
  for (const Scene::Sprite& s : scene.sprites) DrawImage(out, images.at(s.image), s.x, s.y);
  // The window shows 479 x 359 of it.
  Bitmap shown(kScreenWidth - 1, kScreenHeight - 1);
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) shown.At(x, y) = out.At(x, y);
  return shown;
}

namespace {

// One icon image: the picture at 4 bits a pixel, with its own palette (index 0 is black, which
// the mask turns transparent) and its transparency mask.
std::vector<std::uint8_t> IconImage(const Image& icon) {
  if (icon.width != icon.height) throw std::runtime_error("an icon is square");
  const int size = icon.width;
  if (size < 1 || size > 256) throw std::runtime_error("icon sizes are 1 to 256 pixels");
  // Slot 0 is taken before the scan, which leaves 15 slots for the icon's own colours.
  std::vector<Rgb> palette{0};
  for (const auto& p : icon.pixels)
    if (p && std::find(palette.begin(), palette.end(), *p) == palette.end()) palette.push_back(*p);
  if (palette.size() > 16) throw std::runtime_error("an icon holds at most 16 colours");
  // Filled up to 16 entries, because the header below announces that many.
  palette.resize(16, 0);
  // Rows are padded to whole 32-bit units. For size 20 the colour row needs 80 bits and takes 12
  // bytes, and the mask row needs 20 bits and takes 4.
  const int xor_stride = (size * 4 + 31) / 32 * 4;
  const int and_stride = (size + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
  // Low byte first, as the format wants, whatever the host's own order.
  auto u16 = [&](unsigned v) { u8(v & 255); u8(v >> 8 & 255); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  // The bitmap header of 40 bytes. Its height is twice the icon's because it counts the colour
  // rows and the mask rows together.
  u32(40); u32(static_cast<std::uint32_t>(size)); u32(static_cast<std::uint32_t>(size * 2));
  u16(1); u16(4); u32(0);
  u32(static_cast<std::uint32_t>((xor_stride + and_stride) * size)); u32(0); u32(0); u32(16); u32(0);
  for (Rgb c : palette) { u8(Blue(c)); u8(Green(c)); u8(Red(c)); u8(0); }
  // Bitmap rows are stored from the bottom up, in the colours and in the mask alike.
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(xor_stride), 0);
    for (int x = 0; x < size; ++x) {
      const auto& p = icon.At(x, y);
      int index = p ? static_cast<int>(std::find(palette.begin() + 1, palette.end(), *p) -
                                       palette.begin())
                    : 0;
      // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
      row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(and_stride), 0);
    // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x20 in
    // byte 1.
    for (int x = 0; x < size; ++x)
      if (!icon.At(x, y))
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The picture at size x size by nearest neighbour.
Image Resized(const Image& icon, int size) {
  if (size < 1 || size > 256) throw std::runtime_error("icon sizes are 1 to 256 pixels");
  // Each target pixel reads one source pixel: from 16 to 32, column 5 reads column 2; from 32 to
  // 16, it reads column 10. Colours are never blended, so the icon's palette cannot grow.
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out.At(x, y) = icon.At(x * icon.width / size, y * icon.height / size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> MakeIconFile(const Image& icon, const std::vector<int>& sizes) {
  // Checked here because Resized makes a square of any shape, and IconImage could no longer
  // notice.
  if (icon.width != icon.height) throw std::runtime_error("an icon is square");
  std::vector<Image> pictures;
  for (int size : sizes.empty() ? std::vector<int>{icon.width} : sizes)
    pictures.push_back(Resized(icon, size));
  return MakeIconFile(pictures);
}

std::vector<std::uint8_t> MakeIconFile(const std::vector<Image>& pictures) {
  std::vector<std::vector<std::uint8_t>> images;
  images.reserve(pictures.size());
  // Encoded before the directory is written, as its entries need each image's length and position.
  for (const Image& picture : pictures) images.push_back(IconImage(picture));
  std::vector<std::uint8_t> out;
  auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
  auto u16 = [&](unsigned v) { u8(v & 255); u8(v >> 8 & 255); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  u16(0); u16(1); u16(static_cast<unsigned>(images.size()));  // icon directory
  // The data starts after the 6-byte header and 16 bytes for each entry: with two pictures, the
  // first lies at 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = pictures[i].width;
    // Width and height have one byte each, so 256 is written as 0.
    u8(size >= 256 ? 0 : static_cast<unsigned>(size)); u8(size >= 256 ? 0 : static_cast<unsigned>(size));
    u8(16); u8(0); u16(1); u16(4);
    u32(static_cast<std::uint32_t>(images[i].size())); u32(offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

Image Scale2x(const Image& source) {
  const int w = source.width, h = source.height;
  auto at = [&](int x, int y) -> const std::optional<Rgb>& {
    return source.At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
  };
  Image out(w * 2, h * 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A transparent pixel is compared like any colour, so the outline of the picture is rounded
      // too. Beyond the border the edge pixels repeat.
      const auto e = Corners2x(at(x, y - 1), at(x - 1, y), at(x, y), at(x + 1, y), at(x, y + 1));
      for (int k = 0; k < 4; ++k) out.At(2 * x + k % 2, 2 * y + k / 2) = e[k];
    }
  }
  return out;
}

std::string MakeSvg(const Image& image) {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width << "\" height=\""
      << image.height << "\" viewBox=\"0 0 " << image.width << ' ' << image.height
      << "\" shape-rendering=\"crispEdges\">\n";
  // One rectangle for each run of a colour along a row.
  for (int y = 0; y < image.height; ++y) {
    // No step in the loop header: x jumps to the end of each run. A row of red, red, clear, blue
    // gives a rectangle 2 wide at 0, nothing for the clear pixel, and one 1 wide at 3.
    for (int x = 0; x < image.width;) {
      const auto& p = image.At(x, y);
      int end = x + 1;
      while (end < image.width && image.At(end, y) == p) ++end;
      if (p) {
        // Room for '#', six hex digits and the terminating zero.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", *p);
        out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << colour << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return out.str();
}

}  // namespace artgen
