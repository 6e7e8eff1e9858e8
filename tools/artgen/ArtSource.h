// The art sources: palette, pixel images, bitmap fonts and the review scene, read from text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace artgen {

using Rgb = std::uint32_t;  // 0x00RRGGBB

// A fault in a source, located so the artist can go straight to it.
class SourceError : public std::runtime_error {
 public:
  SourceError(std::string file, int line, int column, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  std::string file_;
  int line_;
  int column_;
};

// One character per colour; '.' is always transparent and pure black is kept for the mask.
class Palette {
 public:
  static constexpr char kTransparent = '.';
  void Set(char c, Rgb colour) { colours_[static_cast<unsigned char>(c)] = colour; }
  std::optional<Rgb> Find(char c) const { return colours_[static_cast<unsigned char>(c)]; }

 private:
  std::array<std::optional<Rgb>, 256> colours_{};
};

Palette ParsePalette(std::string_view text, const std::string& file);

// A picture with transparency: nullopt pixels are see-through.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::optional<Rgb>> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  std::optional<Rgb>& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const std::optional<Rgb>& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  bool operator==(const Image&) const = default;
};

// Blocks of
//   image N [name]          followed by one row of text per pixel row
//   image N mirror M [K]    image M flipped left to right within its first K columns
//   image N copy M          the same as image M
// Images referred to must come earlier, in this text or in `images` already.
void ParseSprites(std::string_view text, const std::string& file, const Palette& palette,
                  int size, int count, std::map<int, Image>& images);

// Blocks of "icon NAME SIZE" followed by SIZE rows; 15 colours and transparent at most.
std::map<std::string, Image> ParseIcons(std::string_view text, const std::string& file,
                                        const Palette& palette);

// A one-colour font: "font HEIGHT [space W] [gap G]", then "glyph C" blocks of HEIGHT rows of
// '#' (ink) and '.', all rows of a glyph as wide as its first.
struct Glyph {
  int width = 0;
  std::vector<std::uint8_t> ink;  // width x height
};
struct Font {
  int height = 0;
  int space = 4;
  int gap = 1;
  std::string file;
  std::map<char, Glyph> glyphs;
};
Font ParseFont(std::string_view text, const std::string& file);

// A level drawn with the sheet, for review: "key C IMAGE" lines, a "grid" block of rows of
// 20 characters ('.' empty) and "sprite IMAGE X Y" lines for the things that move.
struct Scene {
  struct Sprite {
    int image;
    int x;
    int y;
  };
  int columns = 0;
  int rows = 0;
  std::vector<int> cells;  // image index or -1, row-major
  std::vector<Sprite> sprites;
};
Scene ParseScene(std::string_view text, const std::string& file, int columns, int rows,
                 int count);

std::string ReadFile(const std::string& path);

}  // namespace artgen
