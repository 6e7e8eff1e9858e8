#include "toolkit/Canvas.h"

#include <gtest/gtest.h>

#include "toolkit/ImageList.h"

namespace tk {
namespace {

// Every pixel different, so a copy from the wrong place shows.
Surface Numbered(int w, int h, Color base) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, base + static_cast<Color>(y * 256 + x));
  }
  return s;
}

// The copy pixel by pixel: what a clipped 1:1 copy must give.
Surface ReferenceCopy(Surface dst, const Surface& src, const Rect& d, const Rect& s) {
  const int w = std::min(d.Width(), s.Width()), h = std::min(d.Height(), s.Height());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (src.Contains(s.left + x, s.top + y) && dst.Contains(d.left + x, d.top + y)) {
        dst.SetPixel(d.left + x, d.top + y, src.Pixel(s.left + x, s.top + y));
      }
    }
  }
  return dst;
}

TEST(CanvasCopyRect, CopiesOneToOneClippedToBothPictures) {
  const struct {
    const char* what;
    Rect dest, source;
  } cases[] = {
      {"inside both", {2, 3, 12, 9}, {5, 1, 15, 7}},
      {"whole picture", {0, 0, 20, 16}, {0, 0, 20, 16}},
      {"source off the left and top", {4, 4, 14, 12}, {-3, -2, 7, 6}},
      {"source off the right and bottom", {0, 0, 10, 10}, {15, 12, 25, 22}},
      {"destination off the left and top", {-4, -5, 6, 5}, {0, 0, 10, 10}},
      {"destination off the right and bottom", {24, 20, 34, 30}, {0, 0, 10, 10}},
      {"both off on different sides", {-2, 25, 8, 35}, {16, -3, 26, 7}},
      {"wholly outside", {40, 40, 50, 50}, {0, 0, 10, 10}},
      {"source wholly outside", {0, 0, 5, 5}, {-20, 0, -15, 5}},
      {"sizes differ: the smaller counts", {1, 1, 4, 9}, {2, 2, 10, 5}},
      {"empty", {5, 5, 5, 9}, {0, 0, 0, 4}},
  };
  const Surface source = Numbered(20, 16, 0x100000);
  for (const auto& c : cases) {
    Surface target = Numbered(30, 26, 0x800000);
    const Surface expected = ReferenceCopy(target, source, c.dest, c.source);
    Canvas dst(target);
    Canvas src(const_cast<Surface&>(source));
    dst.CopyRect(c.dest, src, c.source);
    EXPECT_EQ(target.Pixels(), expected.Pixels()) << c.what;
  }
}

// Short rows are copied in pieces that depend on their length: every length up to past the
// longest short row, at an offset, must land whole and nothing beside it.
TEST(CanvasCopyRect, EveryRowLength) {
  const Surface source = Numbered(48, 3, 0x100000);
  for (int w = 1; w <= 40; ++w) {
    Surface target = Numbered(50, 4, 0x800000);
    const Rect dest{3, 1, 3 + w, 3}, from{5, 0, 5 + w, 2};
    const Surface expected = ReferenceCopy(target, source, dest, from);
    Canvas dst(target);
    Canvas src(const_cast<Surface&>(source));
    dst.CopyRect(dest, src, from);
    EXPECT_EQ(target.Pixels(), expected.Pixels()) << "width " << w;
  }
}

TEST(CanvasCopyRect, OverlappingCopyWithinOnePicture) {
  Surface s = Numbered(10, 4, 0);
  const Surface before = s;
  Canvas c(s);
  c.CopyRect({2, 0, 10, 4}, c, {0, 0, 8, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 10; ++x) EXPECT_EQ(s.Pixel(x, y), before.Pixel(x - 2, y));
  }
}

TEST(CanvasRectangle, OutlineInPenFillInBrushClipped) {
  Surface s(6, 5, Rgb(0, 0, 255));
  Canvas c(s);
  c.pen.color = kBlack;
  c.brush.color = kWhite;
  // As the game fills its back buffer: from (-1, -1), so only the fill lands inside.
  c.Rectangle(-1, -1, 7, 6);
  for (Color p : s.Pixels()) EXPECT_EQ(p, kWhite);
  c.Rectangle(1, 1, 4, 4);
  EXPECT_EQ(s.Pixel(1, 1), kBlack);
  EXPECT_EQ(s.Pixel(3, 3), kBlack);
  EXPECT_EQ(s.Pixel(2, 2), kWhite);
  EXPECT_EQ(s.Pixel(4, 4), kWhite) << "right column and bottom row excluded";
}

// A sheet of two 3 x 2 images, two to a row; '#' opaque colour, '.' transparent.
ImageList TwoImages() {
  Surface sheet(6, 2);
  std::vector<std::uint8_t> transparent(12, 0);
  const char* rows[] = {"#.#.##", ".#.#.."};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool opaque = rows[y][x] == '#';
      sheet.SetPixel(x, y, opaque ? Rgb(10 + x, 20 + y, x < 3 ? 100 : 200) : kBlack);
      transparent[static_cast<std::size_t>(y) * 6 + x] = opaque ? 0 : 1;
    }
  }
  ImageList list(3, 2);
  list.Assign(sheet, transparent, 2, 2);
  return list;
}

TEST(ImageListDraw, OnlyOpaquePixelsReplaceThePictureBeneath) {
  const ImageList list = TwoImages();
  const Color ground = Rgb(1, 2, 3);
  Surface s(8, 6, ground);
  Canvas c(s);
  list.Draw(c, 2, 1, 1);  // image 1: ".##" over "#.."
  const char* expected[] = {".##", "#.."};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const Color want = expected[y][x] == '#' ? Rgb(10 + 3 + x, 20 + y, 200) : ground;
      EXPECT_EQ(s.Pixel(2 + x, 1 + y), want) << x << ", " << y;
    }
  }
  int changed = 0;
  for (Color p : s.Pixels()) changed += p != ground;
  EXPECT_EQ(changed, 3) << "nothing outside the image's opaque pixels";
}

TEST(ImageListDraw, ClipsAtEdgesAndIgnoresIndicesOutsideTheList) {
  const ImageList list = TwoImages();
  const Color ground = Rgb(1, 2, 3);
  const struct {
    int x, y, index, changed;
  } cases[] = {
      {-1, 0, 0, 2},  // image 0 "#.#"/".#.": its left column falls off
      {6, 5, 0, 1},   // only its top-left pixel stays inside
      {6, 0, 1, 2},   // image 1 ".##"/"#..": the right edge cuts its top run in two
      {-3, 0, 0, 0},
      {0, 0, -1, 0},
      {0, 0, 2, 0},
  };
  for (const auto& c : cases) {
    Surface s(8, 6, ground);
    Canvas canvas(s);
    list.Draw(canvas, c.x, c.y, c.index);
    int changed = 0;
    for (Color p : s.Pixels()) changed += p != ground;
    EXPECT_EQ(changed, c.changed) << c.x << ", " << c.y << " image " << c.index;
  }
}

// One 40-pixel row whose covered runs are 1, 2, 3 ... pixels long with gaps between them, drawn
// at offsets that cut runs at either edge: each pixel is the image's where it is covered and
// inside, the ground elsewhere.
TEST(ImageListDraw, RunsOfEveryLengthClippedAtBothEdges) {
  constexpr int kWidth = 40;
  Surface sheet(kWidth, 1);
  std::vector<std::uint8_t> transparent(kWidth, 1);
  for (int x = 0, run = 1; x < kWidth; x += run + 1, ++run) {
    for (int i = x; i < std::min(kWidth, x + run); ++i) transparent[i] = 0;
  }
  for (int x = 0; x < kWidth; ++x) sheet.SetPixel(x, 0, Rgb(x, 100, 200));
  ImageList list(kWidth, 1);
  list.Assign(sheet, transparent, 1, 1);
  const Color ground = Rgb(1, 2, 3);
  for (int at : {-13, -1, 0, 5, 17, 30}) {
    Surface s(45, 2, ground);
    Canvas c(s);
    list.Draw(c, at, 1, 0);
    for (int x = 0; x < s.Width(); ++x) {
      const int ix = x - at;
      const bool covered = ix >= 0 && ix < kWidth && transparent[ix] == 0;
      EXPECT_EQ(s.Pixel(x, 1), covered ? Rgb(ix, 100, 200) : ground) << "at " << at << ", x " << x;
      EXPECT_EQ(s.Pixel(x, 0), ground);
    }
  }
}

}  // namespace
}  // namespace tk
