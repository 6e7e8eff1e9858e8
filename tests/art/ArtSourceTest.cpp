// The art sources as the generator reads them: faults point at file, line and column; the
// derived images (mirror, copy) and the icon file come out as drawn.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>

#include "tools/artgen/ArtSource.h"
#include "tools/artgen/Compose.h"

namespace {

using artgen::Image;
using artgen::Palette;
using artgen::Rgb;
using artgen::SourceError;

// Gives 'a' the colour 0x102030 and 'b' 0xFFEEDD; the tests below compare against these values.
Palette TwoColours() {
  return artgen::ParsePalette("# test colours\na #102030 first\nb #FFEEDD second\n", "pal.txt");
}

// A 4 x 4 picture block, the rows given.
std::string Block(const std::string& header, const std::string& rows) { return header + "\n" + rows; }

// Runs malformed sources through the parsers and checks that each throws a SourceError carrying
// the exact place and reason.
TEST(ArtSource, FaultsNameFileLineAndColumn) {
  Palette palette = TwoColours();
  // Pictures are 4 pixels square with indices 0..7. The image map is new on each call, so no case
  // sees a picture drawn by another.
  auto sprites = [&](const std::string& text) {
    std::map<int, Image> images;
    artgen::ParseSprites(text, "s.txt", palette, 4, 8, images);
  };
  struct Case {
    const char* what;
    std::function<void()> parse;
    std::string file;
    int line;
    int column;
    const char* says;
  };
  const Case cases[] = {
      {"unknown character", [&] { sprites(Block("image 0", "abab\nab.b\nabxb\nbbbb\n")); },
       "s.txt", 4, 3, "unknown palette character 'x'"},
      {"short row", [&] { sprites("# c\n\nimage 1\naaaa\naa\naaaa\naaaa\n"); }, "s.txt", 5, 3,
       "row has 2 pixels, 4 wanted"},
      {"long row", [&] { sprites(Block("image 1", "aaaa\naaaa\naaaaa\naaaa\n")); }, "s.txt", 4, 5,
       "row has 5 pixels, 4 wanted"},
      {"too few rows", [&] { sprites(Block("image 2", "aaaa\naaaa\n")); }, "s.txt", 4, 1,
       "picture ends after 2 of 4 rows"},
      {"index out of range", [&] { sprites(Block("image 9", "aaaa\naaaa\naaaa\naaaa\n")); },
       "s.txt", 1, 7, "9 is outside 0..7"},
      {"index twice",
       [&] { sprites(Block("image 3", "aaaa\naaaa\naaaa\naaaa\n") + "\nimage 3 copy 3\n"); },
       "s.txt", 7, 7, "image 3 given twice"},
      {"mirror of nothing", [&] { sprites("\n  image 4 mirror 5 2\n"); }, "s.txt", 2, 18,
       "image 5 is not drawn yet"},
      {"palette: bad colour", [] { artgen::ParsePalette("a #12345\n", "p.txt"); }, "p.txt", 1, 3,
       "want a colour as #RRGGBB"},
      {"palette: pure black", [] { artgen::ParsePalette("a #111111\nk #000000\n", "p.txt"); },
       "p.txt", 2, 3, "pure black"},
      {"palette: dot", [] { artgen::ParsePalette(". #111111\n", "p.txt"); }, "p.txt", 1, 1,
       "kept for transparent"},
      {"palette: twice", [] { artgen::ParsePalette("a #111111\n\na #222222\n", "p.txt"); },
       "p.txt", 3, 1, "'a' given twice"},
      {"glyph pixel", [] { artgen::ParseFont("font 2\nglyph A\n#.\n#o\n", "f.txt"); }, "f.txt", 4,
       2, "neither '#' nor '.'"},
      {"glyph row width", [] { artgen::ParseFont("font 2\nglyph A\n##.\n#\n", "f.txt"); },
       "f.txt", 4, 2, "row has 1 pixels, 3 wanted"},
      {"scene key", [] { artgen::ParseScene("key a 1\ngrid\na.\n.b\n", "sc.txt", 2, 2, 8); },
       "sc.txt", 4, 2, "no key for 'b'"},
  };
  for (const Case& c : cases) {
    try {
      c.parse();
      // Reached only when the parser accepted the bad source; without it such a case would pass
      // silently.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const SourceError& e) {
      EXPECT_EQ(e.File(), c.file) << c.what;
      EXPECT_EQ(e.Line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.Column(), c.column) << c.what << ": " << e.what();
      std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
      std::string where = c.file + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ":";
      // Searching backwards from position 0 can match only at the very start, so the message has
      // to begin with "file:line:column:".
      EXPECT_EQ(message.rfind(where, 0), 0u) << c.what << ": " << message;
    }
  }
}

// A 4-bit picture has 16 palette entries and transparency takes one, which leaves 15 for colours.
TEST(ArtSource, IconWithTooManyColoursIsRefused) {
  std::string palette_text;
  std::string row;
  const std::string keys = "abcdefghijklmnop";  // 16 colours: one too many beside transparency
  for (std::size_t i = 0; i < keys.size(); ++i) {
    char hex[8];
    // Red runs from 0x10 to 0x88 in steps of 8, so the 16 colours all differ and none is the pure
    // black a palette refuses.
    std::snprintf(hex, sizeof hex, "#%02X2020", static_cast<unsigned>(i * 8 + 16));
    palette_text += std::string(1, keys[i]) + " " + hex + "\n";
  }
  Palette palette = artgen::ParsePalette(palette_text, "p.txt");
  // Lays the 16 keys out as a 4 x 4 picture that uses each colour exactly once.
  std::string text = "icon busy 4\n" + keys.substr(0, 4) + "\n" + keys.substr(4, 4) + "\n" +
                     keys.substr(8, 4) + "\n" + keys.substr(12, 4) + "\n";
  try {
    artgen::ParseIcons(text, "i.txt", palette);
    ADD_FAILURE() << "16 colours accepted";
  } catch (const SourceError& e) {
    // The fault points at the icon's name in the header, "busy" at column 6, since no single pixel
    // is to blame.
    EXPECT_EQ(e.Line(), 1);
    EXPECT_EQ(e.Column(), 6);
  }
  // The header holds no 'p', so this finds the last pixel. Repeating 'a' there drops one colour,
  // and the same text must now parse.
  text[text.find('p')] = 'a';  // 15 colours fit
  EXPECT_EQ(artgen::ParseIcons(text, "i.txt", palette).at("busy").width, 4);
}

TEST(ArtSource, MirrorTurnsOverOnlyTheGivenColumnsAndCopyRepeats) {
  Palette palette = TwoColours();
  std::map<int, Image> images;
  artgen::ParseSprites(Block("image 0 drawn", "ab.b\n.a.a\nbb..\n...a\n") +
                           "image 1 mirror 0 3\nimage 2 copy 0\nimage 3 mirror 0\n",
                       "s.txt", palette, 4, 4, images);
  const Rgb a = 0x102030, b = 0xFFEEDD;
  // Spells a row of a parsed image in palette letters; '?' marks a colour that is neither a nor b,
  // so a wrong colour cannot pass as a clear pixel.
  auto row = [&](int image, int y) {
    std::string s;
    for (int x = 0; x < 4; ++x) {
      const auto& p = images.at(image).At(x, y);
      s += !p ? '.' : *p == a ? 'a' : *p == b ? 'b' : '?';
    }
    return s;
  };
  EXPECT_EQ(row(1, 0), ".bab");  // columns 0..2 turned over, column 3 kept
  EXPECT_EQ(row(1, 1), ".a.a");
  EXPECT_EQ(row(1, 2), ".bb.");
  // Without a column count the whole width is turned over: "ab.b" becomes "b.ba".
  EXPECT_EQ(row(3, 0), "b.ba");
  EXPECT_EQ(row(3, 3), "a...");
  EXPECT_EQ(images.at(2), images.at(0));
}

// Reads back the one 4-bit picture of an icon file the way a resource compiler would.
struct DecodedIcon {
  int width = 0;
  int height = 0;
  // Both vectors run row by row from the top left, so pixel (x, y) is at y * width + x.
  std::vector<std::uint32_t> colours;
  std::vector<bool> transparent;
};
// Entry n of an icon file; entries follow one another, the last ends the file.
DecodedIcon Decode(const std::vector<std::uint8_t>& f, std::size_t n = 0) {
  // Numbers are stored low byte first. The checked at() throws on a file that is cut short, which
  // fails the test rather than reading past the end.
  auto u16 = [&](std::size_t at) { return f.at(at) | f.at(at + 1) << 8; };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
  DecodedIcon icon;
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1);  // an icon, not a cursor
  const std::size_t count = static_cast<std::size_t>(u16(4));
  EXPECT_LT(n, count);
  // A 6-byte header comes first, then one 16-byte directory entry for each picture.
  const std::size_t entry = 6 + 16 * n;
  EXPECT_EQ(f.at(entry + 2), 16);
  EXPECT_EQ(u16(entry + 6), 4);
  std::size_t size = u32(entry + 8);
  std::size_t offset = u32(entry + 12);
  if (n + 1 == count) {
    EXPECT_EQ(offset + size, f.size());
  } else {
    // Each picture must end exactly where the next begins; entry + 16 + 12 is the offset field of
    // the following directory entry.
    EXPECT_EQ(offset + size, u32(entry + 16 + 12));
  }
  // The directory's size byte: 0 stands for 256.
  const int listed = f.at(entry) == 0 ? 256 : f.at(entry);
  EXPECT_EQ(listed, static_cast<int>(u32(offset + 4)));
  icon.width = static_cast<int>(u32(offset + 4));
  // The bitmap header counts the colour rows and the mask rows together, so a 16-pixel picture is
  // stored as 32 high.
  icon.height = static_cast<int>(u32(offset + 8)) / 2;
  EXPECT_EQ(u16(offset + 14), 4);
  // The palette follows the 40-byte bitmap header, and its 16 entries of 4 bytes make the 64
  // skipped next.
  std::size_t palette = offset + 40;
  std::size_t xor_rows = palette + 64;
  // Rows are padded to whole 4-byte units: at width 16 a colour row takes 8 bytes and a mask row
  // 4, of which 2 are padding.
  std::size_t xor_stride = static_cast<std::size_t>((icon.width * 4 + 31) / 32 * 4);
  std::size_t and_rows = xor_rows + xor_stride * icon.height;
  std::size_t and_stride = static_cast<std::size_t>((icon.width + 31) / 32 * 4);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      // Rows are stored bottom up, so the top row of the picture is the last one in the file.
      std::size_t row = static_cast<std::size_t>(icon.height - 1 - y);
      int byte = f.at(xor_rows + row * xor_stride + x / 2);
      // Two pixels share a byte, the left one in the high half.
      int index = x % 2 ? byte & 15 : byte >> 4;
      std::size_t entry = palette + static_cast<std::size_t>(index) * 4;
      // Palette entries are stored blue, green, red, and are put back together as 0xRRGGBB.
      icon.colours.push_back(static_cast<std::uint32_t>(f.at(entry + 2) << 16 | f.at(entry + 1) << 8 | f.at(entry)));
      // The mask holds one bit per pixel with the leftmost in the top bit; a set bit means
      // transparent.
      icon.transparent.push_back(f.at(and_rows + row * and_stride + x / 8) & (0x80 >> x % 8));
    }
  return icon;
}

TEST(IconFile, HoldsThePictureAndItsMask) {
  for (int size : {16, 32}) {
    Image image(size, size);
    // Every fifth diagonal stays clear. The rest take multiples 1 to 15 of 0x101010, which just
    // fits the palette and never gives black.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if ((x + y) % 5) image.At(x, y) = static_cast<Rgb>(0x101010 * ((x * 3 + y) % 15 + 1));
    std::vector<std::uint8_t> file = artgen::MakeIconFile(image);
    // 16 x 16 at 4 bits: the 318 bytes of the window's icon resource.
    if (size == 16) {
      // That is 6 + 16 for the directory, 40 for the header, 64 for the palette, 16 rows of 8
      // colour bytes and 16 rows of 4 mask bytes.
      EXPECT_EQ(file.size(), 318u);
    }
    DecodedIcon back = Decode(file);
    ASSERT_EQ(back.width, size);
    ASSERT_EQ(back.height, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * size + x;
        ASSERT_EQ(back.transparent[i], !image.At(x, y)) << size << ": " << x << "," << y;
        // Clear pixels must decode to black: where the mask is set, icon drawing combines the
        // colour with the screen by XOR, and anything else would show.
        ASSERT_EQ(back.colours[i], image.At(x, y).value_or(0)) << size << ": " << x << "," << y;
      }
  }
}

// The shell's sizes, each the picture scaled up (or down) without blending: every pixel of an
// entry is the source pixel it covers, colour and transparency alike.
TEST(IconFile, HoldsEverySizeAskedFor) {
  Image image(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x * 7 + y) % 4) image.At(x, y) = static_cast<Rgb>(0x0F0F0F * ((x + 2 * y) % 12 + 1));
  // 256 exercises the size byte that is stored as 0, and 8 the scaling down. Ending on the
  // smallest also shows that entries keep the order asked for.
  const std::vector<int> sizes{16, 32, 48, 256, 8};
  std::vector<std::uint8_t> file = artgen::MakeIconFile(image, sizes);
  for (std::size_t n = 0; n < sizes.size(); ++n) {
    const int size = sizes[n];
    DecodedIcon back = Decode(file, n);
    ASSERT_EQ(back.width, size);
    ASSERT_EQ(back.height, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Integer division picks the covering source pixel: at size 48, x = 47 gives 15, and at
        // size 8, x = 1 gives 2, so every other pixel is dropped.
        const auto& want = image.At(x * 16 / size, y * 16 / size);
        std::size_t i = static_cast<std::size_t>(y) * size + x;
        ASSERT_EQ(back.transparent[i], !want) << size << ": " << x << "," << y;
        ASSERT_EQ(back.colours[i], want.value_or(0)) << size << ": " << x << "," << y;
      }
  }
  // 256 is the largest size the directory's single byte can express.
  EXPECT_THROW(artgen::MakeIconFile(image, {300}), std::runtime_error);
}

// Drawn pictures of different sizes, each with fifteen colours of its own (thirty in all):
// each entry holds its picture exactly, so one palette cannot have been shared.
TEST(IconFile, HoldsEachDrawnPictureWithItsOwnColours) {
  std::vector<Image> pictures;
  // The base colour is 0x102030 for size 16 and 0x204060 for size 32. Adding 1 to 15 touches only
  // the low byte, so the two sets never overlap.
  for (int size : {16, 32}) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if ((x + 2 * y) % 7)
          image.At(x, y) = static_cast<Rgb>(size * 0x010203 + (x * 5 + y) % 15 + 1);
    pictures.push_back(image);
  }
  std::vector<std::uint8_t> file = artgen::MakeIconFile(pictures);
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    const Image& image = pictures[n];
    DecodedIcon back = Decode(file, n);
    ASSERT_EQ(back.width, image.width);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * image.width + x;
        ASSERT_EQ(back.transparent[i], !image.At(x, y)) << n << ": " << x << "," << y;
        ASSERT_EQ(back.colours[i], image.At(x, y).value_or(0)) << n << ": " << x << "," << y;
      }
  }
  Image many(16, 16);
  // Sixteen distinct colours in the top row with clear rows below: one more than the palette can
  // hold beside transparency.
  for (int i = 0; i < 16; ++i) many.At(i, 0) = static_cast<Rgb>(i + 1);
  EXPECT_THROW(artgen::MakeIconFile(std::vector<Image>{many}), std::runtime_error);
}

// Uses each character's code as its colour, so 'a' becomes 0x61, and leaves '.' clear. The first
// row sets the width, so there must be at least one row and none may be shorter.
Image FromRows(const std::vector<std::string>& rows) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '.')
        image.At(x, y) =
            static_cast<Rgb>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  return image;
}

// The reverse of FromRows, for failure messages; it is readable only when the colours are
// character codes.
std::string Rows(const Image& image) {
  std::string text;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      text += image.At(x, y) ? static_cast<char>(*image.At(x, y)) : '.';
    text += '\n';
  }
  return text;
}

// Scale2x rounds a step of a diagonal edge and leaves straight edges, lone pixels and flat
// areas as plain doubling would; it adds no colour.
TEST(Scale2x, RoundsDiagonalStepsOnly) {
  struct Case {
    const char* what;
    std::vector<std::string> in, out;
  };
  // In the first case the source pixel (1, 1) covers (2..3, 2..3) of the result and loses its
  // corner at (2, 2). The clear pixel (2, 2), with 'a' above it and to its left, gains one at (4,
  // 4).
  const std::vector<Case> cases = {
      // The outer corner of the step is cut and its inner corner filled.
      {"a step of a diagonal",
       {"....", ".aa.", ".a..", "...."},
       {"........", "........", "...aaa..", "..aaaa..", "..aaa...", "..aa....", "........",
        "........"}},
      {"a straight edge", {"aa", ".."}, {"aaaa", "aaaa", "....", "...."}},
      {"a lone pixel",
       {"...", ".b.", "..."},
       {"......", "......", "..bb..", "..bb..", "......", "......"}},
  };
  for (const Case& c : cases) {
    const Image got = artgen::Scale2x(FromRows(c.in));
    EXPECT_TRUE(got == FromRows(c.out)) << c.what << ":\n" << Rows(got);
  }
}

// The scalable icon, read back one rectangle at a time, is the picture: every opaque pixel in
// its colour, nothing where it is clear.
TEST(Svg, IsThePictureRectangleByRectangle) {
  const Image image = FromRows({"aab.", "a..b", "bbbb", "...a"});
  const std::string svg = artgen::MakeSvg(image);
  EXPECT_NE(svg.find("viewBox=\"0 0 4 4\""), std::string::npos) << svg;
  Image back(4, 4);
  // Each rectangle is a run of pixels within one row, hence the fixed height of 1. One written in
  // another form would not match, and its pixels would be missing from the comparison below.
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>)re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), rect); m != std::sregex_iterator();
       ++m) {
    const int x = std::stoi((*m)[1]), y = std::stoi((*m)[2]), w = std::stoi((*m)[3]);
    for (int i = x; i < x + w; ++i) {
      // Overlapping rectangles of the same colour would still give the right picture, so painting
      // a pixel twice is checked here.
      ASSERT_FALSE(back.At(i, y)) << "painted twice at " << i << "," << y;
      back.At(i, y) = static_cast<Rgb>(std::stoul((*m)[4], nullptr, 16));
    }
  }
  EXPECT_EQ(back, image) << svg;
}

}  // namespace
