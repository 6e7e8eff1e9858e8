#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/ImageList.h"

namespace tk {
namespace {

// Every pixel different, so a copy from the wrong place shows.
Surface Numbered(int w, int h, Color base) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    // Values stay distinct while w is at most 256, because each row adds 256: pixel (19, 15) gets
    // base + 3859.
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, base + static_cast<Color>(y * 256 + x));
  }
  return s;
}

// The copy pixel by pixel: what a clipped 1:1 copy must give.
Surface ReferenceCopy(Surface dst, const Surface& src, const Rect& d, const Rect& s) {
  // dst comes in by value, so the caller's picture is left alone and the altered copy is returned.
  // Offsets count from the unclipped corners: with dest at (4, 4) and source at (-3, -2), the
  // first pixel to pass is source (0, 0), landing on (7, 6).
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
  // The two bases keep source and target values apart, so a pixel left uncopied cannot pass for a
  // copied one.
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
  // Moves eight columns two to the right. Copied left to right in place, column 4 would read
  // column 2 after it had already received column 0.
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
  // The outline runs along 1 and 3, leaving (2, 2) as the only filled pixel. (4, 4) keeps its
  // white from the first call.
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
      // Red and green carry the sheet position and blue the image, so a wrong sheet pixel shows in
      // its colour.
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
  // Indices 0 and 1 exist; -1 and 2 lie just beyond either end. At x = -3 the three-wide image is
  // wholly off the left edge.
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

// A frame's damage as the backend gets it: tiles of 16 pixels, runs across, a one-tile gap
// bridged, equal runs joined down, all clipped to the picture.
TEST(SurfaceDamage, MarksComeBackAsTileRectangles) {
  const struct {
    const char* what;
    std::vector<Rect> marks;
    std::vector<Rect> rects;
  } cases[] = {
      {"one mark inside a tile", {{20, 20, 30, 30}}, {{16, 16, 32, 32}}},
      {"a mark across tile edges", {{10, 10, 40, 20}}, {{0, 0, 48, 32}}},
      {"a one-tile gap bridged", {{0, 0, 5, 5}, {32, 0, 40, 5}}, {{0, 0, 48, 16}}},
      {"a two-tile gap kept", {{0, 0, 5, 5}, {48, 0, 50, 5}}, {{0, 0, 16, 16}, {48, 0, 64, 16}}},
      {"equal runs of three tile rows joined",
       {{0, 0, 5, 5}, {0, 20, 5, 25}, {0, 40, 5, 45}},
       {{0, 0, 16, 48}}},
      {"a run that differs starts a rectangle of its own",
       {{0, 0, 5, 5}, {0, 20, 20, 25}},
       {{0, 0, 16, 16}, {0, 16, 32, 32}}},
      {"clipped at the right and bottom edges", {{470, 350, 500, 400}}, {{464, 336, 479, 359}}},
      {"outside the picture", {{-5, -5, 0, 0}, {479, 0, 490, 10}}, {}},
  };
  for (const auto& c : cases) {
    Surface s(479, 359);
    s.BeginDamage();
    for (const Rect& m : c.marks) s.AddDamage(m);
    Rect got[TileDamage::kRects];
    const int n = s.Damage().Rects(got, TileDamage::kRects);
    ASSERT_EQ(n, static_cast<int>(c.rects.size())) << c.what;
    for (int i = 0; i < n; ++i) {
      const Rect& want = c.rects[static_cast<std::size_t>(i)];
      EXPECT_TRUE(got[i].left == want.left && got[i].top == want.top &&
                  got[i].right == want.right && got[i].bottom == want.bottom)
          << c.what << ": rectangle " << i << " is " << got[i].left << "," << got[i].top << "-"
          << got[i].right << "," << got[i].bottom;
    }
  }
}

TEST(SurfaceDamage, SmallMarksReachEveryTileTheyTouch) {
  const struct {
    int x, y, d;
    Rect rect;
  } cases[] = {
      {15, 15, 1, {0, 0, 32, 32}},  // a cross on a tile corner
      {8, 8, 1, {0, 0, 16, 16}},    // inside one tile
      {16, 3, 0, {16, 0, 32, 16}},  // a point
      {478, 358, 1, {464, 352, 479, 359}},
  };
  for (const auto& c : cases) {
    TileDamage tiles(16, 479, 359);
    tiles.AddAround(c.x, c.y, c.d);
    Rect got[TileDamage::kRects];
    ASSERT_EQ(tiles.Rects(got, TileDamage::kRects), 1) << c.x << "," << c.y;
    EXPECT_TRUE(got[0].left == c.rect.left && got[0].top == c.rect.top &&
                got[0].right == c.rect.right && got[0].bottom == c.rect.bottom)
        << c.x << "," << c.y << ": " << got[0].left << "," << got[0].top << "-" << got[0].right
        << "," << got[0].bottom;
  }
}

// More runs than rectangles: each tile row becomes one span.
TEST(SurfaceDamage, TooManyRunsBecomeOneSpanPerTileRow) {
  Surface s(479, 359);
  s.BeginDamage();
  // Every third tile, shifted by one from row to row: nothing joins down.
  for (int row = 0; row * 16 < 359; ++row) {
    for (int x = (row % 2) * 16; x < 479; x += 48) s.AddDamage({x, row * 16, x + 1, row * 16 + 1});
  }
  Rect got[TileDamage::kRects];
  ASSERT_EQ(s.Damage().Rects(got, TileDamage::kRects), 23);
  for (int row = 0; row < 23; ++row) {
    EXPECT_EQ(got[row].left, row % 2 ? 16 : 0) << "row " << row;
    EXPECT_EQ(got[row].right, row % 2 ? 464 : 448) << "row " << row;
    EXPECT_EQ(got[row].top, row * 16) << "row " << row;
    EXPECT_EQ(got[row].bottom, std::min(359, row * 16 + 16)) << "row " << row;
  }
}

// The account holds from the version it began at to the one it was sealed at, and no longer
// once anything else may have changed the picture.
TEST(SurfaceDamage, AnyChangeOutsideTheAccountVoidsIt) {
  Surface s(100, 100);
  const std::uint64_t shown = s.Version();
  s.BeginDamage();
  s.Row(3)[4] = kWhite;
  s.AddDamage({4, 3, 5, 4});
  s.SealDamage();
  EXPECT_TRUE(s.DamageCovers(shown));
  EXPECT_FALSE(s.DamageCovers(shown - 1)) << "the backend holds an older frame";
  s.SetPixel(50, 50, kWhite);
  EXPECT_FALSE(s.DamageCovers(shown)) << "written after the seal";

  Surface later(100, 100);
  const std::uint64_t before = later.Version();
  later.SetPixel(1, 1, kWhite);  // before the account begins
  later.BeginDamage();
  later.SealDamage();
  EXPECT_FALSE(later.DamageCovers(before));

  Surface wide(Surface::kDamageTile * TileDamage::kTiles + 1, 10);
  const std::uint64_t v = wide.Version();
  wide.BeginDamage();
  wide.SealDamage();
  EXPECT_FALSE(wide.DamageCovers(v)) << "wider than the tiles reach";
}

}  // namespace
}  // namespace tk
