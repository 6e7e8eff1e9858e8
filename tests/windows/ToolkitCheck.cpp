// The toolkit's pictures, masked images, GDI text and library loading as the Windows build
// does them. A console program: run under Wine, its exit code is the number of failures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/AllocationCounter.h"
#include "tests/toolkit/MakeFont.h"
#include "tests/toolkit/PopupPicture.h"
#include "tests/windows/Check.h"
#include "toolkit/Canvas.h"
#include "toolkit/ImageList.h"
#include "toolkit/Library.h"
#include "toolkit/Text.h"

namespace {

using tk::Color;
using tk::Surface;
using tk::testing::MakeFont;

void CopyClipsToBothPictures() {
  Surface src(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, tk::Rgb(x * 10, y * 10, 7));
  }
  Surface dst(3, 3, tk::kWhite);
  tk::Canvas from(src), to(dst);
  // A 3 x 3 block from (1, 1) lands at (-1, -1): only its lower right 2 x 2 is inside.
  to.CopyRect({-1, -1, 2, 2}, from, {1, 1, 4, 4});
  CHECK_EQ(dst.Pixel(0, 0), tk::Rgb(20, 20, 7));
  CHECK_EQ(dst.Pixel(1, 0), tk::Rgb(30, 20, 7));
  CHECK_EQ(dst.Pixel(0, 1), tk::Rgb(20, 30, 7));
  CHECK_EQ(dst.Pixel(1, 1), tk::Rgb(30, 30, 7));
  CHECK_EQ(dst.Pixel(2, 0), tk::kWhite);
  CHECK_EQ(dst.Pixel(0, 2), tk::kWhite);
}

void MaskedImagesKeepTheBackground() {
  // Two 2 x 2 images side by side; image 1 is transparent on its diagonal.
  Surface sheet(4, 2);
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 2; ++y) sheet.SetPixel(x, y, x < 2 ? 0xFF0000 : 0x00FF00);
  }
  std::vector<std::uint8_t> transparent = {0, 0, 1, 0,
                                           0, 0, 0, 1};
  tk::ImageList list(2, 2);
  list.Assign(sheet, transparent, 2, 2);
  Surface back(4, 4, 0x123456);
  tk::Canvas canvas(back);
  list.Draw(canvas, 1, 1, 1);
  CHECK_EQ(back.Pixel(1, 1), 0x123456);
  CHECK_EQ(back.Pixel(2, 1), 0x00FF00);
  CHECK_EQ(back.Pixel(1, 2), 0x00FF00);
  CHECK_EQ(back.Pixel(2, 2), 0x123456);
  CHECK_EQ(back.Pixel(0, 0), 0x123456);
  // Indices outside the list draw nothing.
  const std::vector<Color> before = back.Pixels();
  list.Draw(canvas, 0, 0, 2);
  list.Draw(canvas, 0, 0, -1);
  CHECK(back.Pixels() == before);
}

// A text in a face, asked of this build as the Linux build was asked for the figures it is
// checked against.
struct FaceText {
  const char* face;
  int height;
  bool bold;
  const char* text;

  tk::Font ToFont(Color ink = tk::kBlack) const { return MakeFont(face, height, bold, false, ink); }
  // The start of a failure's line.
  void Print() const { std::printf("%s %d%s \"%s\"", face, height, bold ? " bold" : "", text); }
};

void TextMetricsMatchTheFaces() {
  // Widths, line heights and ascents as the Linux build's rasteriser gives them for the same
  // requests, so labels and messages are laid out alike on both.
  struct Case {
    FaceText asked;
    int width, lineHeight, ascent;
  } cases[] = {
      {{"MS Sans Serif", -11, false, "!!Preview version!!"}, 90, 12, 10},
      {{"Arial", -21, true, "!!Preview version!!"}, 190, 24, 20},
      {{"Arial", -21, true, "Label1"}, 68, 24, 20},
      {{"Arial", -11, false, "!!Preview version!!"}, 90, 12, 10},
      {{"Courier New", -13, false, "!!Preview version!!"}, 152, 14, 11},
      {{"Courier", -12, false, "!!Preview version!!"}, 133, 13, 10},
  };
  for (const Case& c : cases) {
    const tk::TextMetrics m = tk::MeasureText(c.asked.ToFont(), c.asked.text);
    if (m.width != c.width || m.height != c.lineHeight || m.ascent != c.ascent) {
      ++failures;
      c.asked.Print();
      std::printf(": %d x %d ascent %d, not %d x %d ascent %d\n", m.width, m.height, m.ascent,
                  c.width, c.lineHeight, c.ascent);
    }
  }
  const tk::Font message = MakeFont("Arial", -21, true);
  CHECK(!tk::FontFileFor(message).empty());
  // Widths add up glyph by glyph, and the empty text has none but a line all the same.
  CHECK_EQ(tk::MeasureText(message, "Hi").width,
           tk::MeasureText(message, "H").width + tk::MeasureText(message, "i").width);
  CHECK_EQ(tk::MeasureText(message, "").width, 0);
  CHECK_EQ(tk::MeasureText(message, "").height, 24);
  // Courier is fixed pitch, Arial is not.
  const tk::Font mono = MakeFont("Courier New", -13);
  CHECK_EQ(tk::MeasureText(mono, "iii").width, tk::MeasureText(mono, "MMM").width);
  CHECK(tk::MeasureText(message, "iii").width < tk::MeasureText(message, "MMM").width);
}

void TextIsDrawnOnATransparentBackground() {
  const Color back = 0x204060;
  const Color ink = 0xFFC000;
  const tk::Font f = MakeFont("Arial", -21, true, false, ink);
  tk::PreloadFont(f);
  Surface s(80, 40, back);
  const int x = 5, y = 6;
  vorpa::testing::CountAllocations(true);
  tk::DrawText(s, x, y, f, "Hi!");
  vorpa::testing::CountAllocations(false);
  CHECK_EQ(vorpa::testing::AllocationsCounted(), 0);  // a preloaded face draws without allocating
  const tk::TextMetrics m = tk::MeasureText(f, "Hi!");
  int inked = 0, full = 0, outside = 0, offLine = 0;
  for (int py = 0; py < s.Height(); ++py) {
    for (int px = 0; px < s.Width(); ++px) {
      const Color c = s.Pixel(px, py);
      if (c == back) continue;
      ++inked;
      if (c == ink) ++full;
      if (px < x || px >= x + m.width || py < y || py >= y + m.height) ++outside;
      // Every touched pixel lies between the background and the ink, channel by channel.
      const bool between = tk::RedOf(c) >= tk::RedOf(back) && tk::RedOf(c) <= tk::RedOf(ink) &&
                           tk::GreenOf(c) >= tk::GreenOf(back) &&
                           tk::GreenOf(c) <= tk::GreenOf(ink) && tk::BlueOf(c) <= tk::BlueOf(back);
      if (!between) ++offLine;
    }
  }
  CHECK(inked > 60);
  CHECK(full > 20);  // the bold stems are solid
  CHECK_EQ(outside, 0);
  CHECK_EQ(offLine, 0);
  // Nothing at all is written left of the pen or above the cell.
  CHECK_EQ(s.Pixel(x - 1, y + 10), back);
  CHECK_EQ(s.Pixel(x + 2, y - 1), back);

  // Clipped at every edge without harm.
  Surface small(6, 6, back);
  tk::DrawText(small, -8, -10, f, "W");
  tk::DrawText(small, 3, 2, f, "W");
  CHECK(small.Pixel(5, 5) != back || small.Pixel(4, 5) != back || small.Pixel(5, 4) != back);
}

void InkLandsWhereTheLinuxBuildPutsIt() {
  // The box of the ink of a text drawn at (10, 10), as the Linux build's rasteriser draws it:
  // the rows exactly (the baseline sits at the same ascent), the columns within a pixel.
  struct Case {
    FaceText asked;
    int left, right, top, bottom;
  } cases[] = {
      {{"Arial", -21, true, "Hg"}, 11, 36, 16, 33},
      {{"MS Sans Serif", -11, false, "!!Preview version!!"}, 11, 99, 12, 19},
      {{"Courier New", -13, false, "Wy"}, 10, 25, 12, 23},
  };
  for (const Case& c : cases) {
    Surface s(300, 60, tk::kBlack);
    tk::DrawText(s, 10, 10, c.asked.ToFont(tk::kWhite), c.asked.text);
    int left = s.Width(), right = -1, top = s.Height(), bottom = -1;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.Pixel(x, y) == tk::kBlack) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (top != c.top || bottom != c.bottom || std::abs(left - c.left) > 1 ||
        std::abs(right - c.right) > 1) {
      ++failures;
      c.asked.Print();
      std::printf(": ink %d..%d x %d..%d, not %d..%d x %d..%d\n", left, right, top, bottom, c.left,
                  c.right, c.top, c.bottom);
    }
  }
}

void LibrariesLoadByTheirWindowsNames() {
  CHECK(tk::LoadPlatformLibrary("tonrix.dll") == nullptr);
  CHECK(tk::LoadPlatformLibrary("") == nullptr);
  void* kernel = tk::LoadPlatformLibrary("kernel32.dll");
  CHECK(kernel != nullptr);
  CHECK(tk::LookUpFunction(kernel, "GetTickCount64") != nullptr);
  CHECK(tk::LookUpFunction(kernel, "NoSuchFunctionHere") == nullptr);
  CHECK(tk::LookUpFunction(nullptr, "GetTickCount64") == nullptr);
  CHECK_EQ(tk::PlatformLibraryName("tonrix.dll").compare("tonrix.dll"), 0);
}

// Binary PPM: enough for ImageMagick to compare it with the Linux build's PNG.
bool WritePpm(const char* path, const Surface& s) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", s.Width(), s.Height());
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const Color c = s.Pixel(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(tk::RedOf(c)),
                                    static_cast<unsigned char>(tk::GreenOf(c)),
                                    static_cast<unsigned char>(tk::BlueOf(c))};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  return std::fclose(f) == 0;
}

}  // namespace

// toolkit-check [POPUP.ppm]
int main(int argc, char** argv) {
  CopyClipsToBothPictures();
  MaskedImagesKeepTheBackground();
  TextMetricsMatchTheFaces();
  TextIsDrawnOnATransparentBackground();
  InkLandsWhereTheLinuxBuildPutsIt();
  LibrariesLoadByTheirWindowsNames();
  if (argc > 1) CHECK(WritePpm(argv[1], tk::testing::OpenPopupPicture()));
  std::printf("toolkit-check: %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
