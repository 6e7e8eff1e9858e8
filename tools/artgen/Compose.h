// The finished pictures, put together from the sources and the procedural textures.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/artgen/ArtSource.h"
#include "tools/artgen/Bitmap.h"

namespace artgen {

constexpr int kCell = 24;
constexpr int kSpriteCount = 38;
constexpr int kPerRow = 4;
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 360;

// The mottled brown backdrop: light at the left, fading to black at the right.
Bitmap MakeBackdrop();

// The sprite sheet: image i at column i % 4, row i / 4; black under every transparent pixel.
struct Sheet {
  Bitmap colour;
  std::vector<std::uint8_t> transparent;  // 1 where no image pixel lies
};
Sheet MakeSheet(const std::map<int, Image>& images);

// The pixels of text in `font`, `zoom` screen pixels per font pixel, as a mask.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;
};
TextMask LayOut(const Font& font, std::string_view text, int zoom, bool smooth);

// Light text with a dark rim and a drop shadow.
void DrawLabel(Bitmap& target, const Font& font, int x, int y, std::string_view text, int zoom,
               Rgb ink, Rgb rim);
int LabelWidth(const Font& font, std::string_view text, int zoom);

Bitmap MakeTitle(const Bitmap& backdrop, const Font& title_font, const Font& text_font,
                 const std::map<int, Image>& sprites);

// Review pictures.
Bitmap MakeContactSheet(const std::map<int, Image>& images, const Bitmap& backdrop,
                        const Font& label_font);
Bitmap MakeScene(const Scene& scene, const std::map<int, Image>& images, const Bitmap& backdrop);

// A Windows icon file holding the 4-bit picture at each of the sizes (square, scaled by nearest
// neighbour; none given: its own size), transparent where the image is.
std::vector<std::uint8_t> MakeIconFile(const Image& icon, const std::vector<int>& sizes = {});
// A Windows icon file holding each picture at its own size, each with its own 4-bit palette.
std::vector<std::uint8_t> MakeIconFile(const std::vector<Image>& pictures);

// Twice the size with the diagonal edges of pixel art kept smooth (the EPX rule), no colour
// added: a larger picture from a drawn one without the blocks of plain scaling.
Image Scale2x(const Image& source);

// The picture as scalable vector graphics: a rectangle for each run of a colour in a row.
std::string MakeSvg(const Image& image);

}  // namespace artgen
