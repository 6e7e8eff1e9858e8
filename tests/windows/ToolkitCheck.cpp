// The toolkit's pictures, masked images, GDI text and library loading as the Windows build
// does them. A console program: run under Wine, its exit code is the number of failures.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/ImageList.h"
#include "toolkit/Text.h"
#include "toolkit/posix/Library.h"

namespace {

int failures = 0;
long allocations = 0;

#define CHECK(cond)                                                          \
  do {                                                                       \
    if (!(cond)) {                                                           \
      ++failures;                                                            \
      std::printf("%s:%d: failed: %s\n", __FILE__, __LINE__, #cond);          \
    }                                                                        \
  } while (0)

#define CHECK_EQ(a, b)                                                                    \
  do {                                                                                    \
    const long long va = static_cast<long long>(a), vb = static_cast<long long>(b);       \
    if (va != vb) {                                                                       \
      ++failures;                                                                         \
      std::printf("%s:%d: failed: %s == %s (%lld vs %lld)\n", __FILE__, __LINE__, #a, #b, \
                  va, vb);                                                                \
    }                                                                                     \
  } while (0)

using tk::Color;
using tk::Surface;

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

tk::Font MakeFont(const char* name, int height, bool bold, Color color) {
  tk::Font f;
  f.SetName(name);
  f.height = height;
  f.bold = bold;
  f.color = color;
  return f;
}

void TextMetricsMatchTheFaces() {
  // Arial bold at 21 pixels is the message font; its line is 24 high with an ascent of 20.
  const tk::Font message = MakeFont("Arial", -21, true, tk::kBlack);
  const tk::TextMetrics m = tk::MeasureText(message, "Level 1");
  CHECK_EQ(m.height, 24);
  CHECK_EQ(m.ascent, 20);
  CHECK(m.width > 40 && m.width < 100);
  CHECK(!tk::FontFileFor(message).empty());
  // Widths add up glyph by glyph, and the empty text has none.
  CHECK_EQ(tk::MeasureText(message, "Hi").width,
           tk::MeasureText(message, "H").width + tk::MeasureText(message, "i").width);
  CHECK_EQ(tk::MeasureText(message, "").width, 0);
  CHECK_EQ(tk::MeasureText(message, "").height, 24);
  // Courier is fixed pitch, Arial is not.
  const tk::Font mono = MakeFont("Courier New", -13, false, tk::kBlack);
  CHECK_EQ(tk::MeasureText(mono, "iii").width, tk::MeasureText(mono, "MMM").width);
  CHECK(tk::MeasureText(message, "iii").width < tk::MeasureText(message, "MMM").width);
  // The window's default face, 8 point.
  const tk::Font standard = MakeFont("MS Sans Serif", -11, false, tk::kBlack);
  CHECK(tk::MeasureText(standard, "!!Preview version!!").width > 50);
  CHECK(tk::MeasureText(standard, "A").height >= 11);
}

void TextIsDrawnOnATransparentBackground() {
  const Color back = 0x204060;
  const Color ink = 0xFFC000;
  const tk::Font f = MakeFont("Arial", -21, true, ink);
  tk::PreloadFont(f);
  Surface s(80, 40, back);
  const int x = 5, y = 6;
  const long before = allocations;
  tk::DrawText(s, x, y, f, "Hi!");
  CHECK_EQ(allocations - before, 0);  // a preloaded face draws without allocating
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

}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
  CopyClipsToBothPictures();
  MaskedImagesKeepTheBackground();
  TextMetricsMatchTheFaces();
  TextIsDrawnOnATransparentBackground();
  LibrariesLoadByTheirWindowsNames();
  std::printf("toolkit-check: %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
