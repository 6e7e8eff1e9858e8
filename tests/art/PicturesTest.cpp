// The embedded pictures as the game meets them: sizes, the sheet's layout and masks, the roles
// that the game's code relies on (the player's ten columns, the bullet's corner, repeated frames).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/assets/Pictures.h"

namespace {

using vorpa::assets::Mask;
using vorpa::assets::Picture;
constexpr int kCell = 24;

// Each picture unpacked once.
const std::vector<std::uint32_t>& PixelsOf(const Picture& p) {
  static std::map<const std::uint8_t*, std::vector<std::uint32_t>> unpacked;
  auto it = unpacked.find(p.packed);
  if (it == unpacked.end()) it = unpacked.emplace(p.packed, vorpa::assets::Pixels(p)).first;
  return it->second;
}
std::uint32_t PixelOf(const Picture& p, int x, int y) {
  return PixelsOf(p)[static_cast<std::size_t>(y) * p.width + x];
}
bool Clear(const Mask& m, int x, int y) {
  return m.transparent[static_cast<std::size_t>(y) * m.width + x] != 0;
}

// Pixel (x, y) of sprite image i.
struct Sprite {
  int index;
  bool Opaque(int x, int y) const {
    Mask m = vorpa::assets::SpriteMask();
    return !Clear(m, index % 4 * kCell + x, index / 4 * kCell + y);
  }
  std::uint32_t Colour(int x, int y) const {
    return PixelOf(vorpa::assets::SpriteSheet(), index % 4 * kCell + x, index / 4 * kCell + y);
  }
};

double Brightness(std::uint32_t c) {
  return ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) / 3.0;
}

TEST(Pictures, SizesAndSheetLayout) {
  EXPECT_EQ(vorpa::assets::kSpriteCount, 38);
  EXPECT_EQ(vorpa::assets::kSpritesPerRow, 4);
  struct Case {
    const char* name;
    int width, height, want_width, want_height;
  };
  Picture sheet = vorpa::assets::SpriteSheet();
  Mask mask = vorpa::assets::SpriteMask();
  Picture back = vorpa::assets::Backdrop();
  Picture title = vorpa::assets::TitleScreen();
  Picture icon = vorpa::assets::WindowIcon();
  Mask icon_mask = vorpa::assets::WindowIconMask();
  Picture app = vorpa::assets::UninstallerIcon();
  Mask app_mask = vorpa::assets::UninstallerIconMask();
  for (const Case& c : {Case{"sheet", sheet.width, sheet.height, 96, 240},
                        Case{"sheet mask", mask.width, mask.height, 96, 240},
                        Case{"backdrop", back.width, back.height, 480, 360},
                        Case{"title", title.width, title.height, 480, 360},
                        Case{"window icon", icon.width, icon.height, 16, 16},
                        Case{"window icon mask", icon_mask.width, icon_mask.height, 16, 16},
                        Case{"uninstaller icon", app.width, app.height, 32, 32},
                        Case{"uninstaller mask", app_mask.width, app_mask.height, 32, 32}}) {
    EXPECT_EQ(c.width, c.want_width) << c.name;
    EXPECT_EQ(c.height, c.want_height) << c.name;
  }
  // 38 images fill the first 38 cells, four to a row; the two cells after them stay empty.
  for (int i = 0; i < 40; ++i) {
    int opaque = 0;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) opaque += Sprite{i}.Opaque(x, y);
    if (i < 38)
      EXPECT_GT(opaque, 0) << "image " << i << " is empty";
    else
      EXPECT_EQ(opaque, 0) << "cell " << i << " lies past the last image";
  }
}

TEST(Pictures, ColourIsBlackExactlyWhereMasksAreTransparent) {
  struct Case {
    const char* name;
    Picture colour;
    Mask mask;
  };
  for (const Case& c : {Case{"sheet", vorpa::assets::SpriteSheet(), vorpa::assets::SpriteMask()},
                        Case{"window icon", vorpa::assets::WindowIcon(),
                             vorpa::assets::WindowIconMask()},
                        Case{"uninstaller icon", vorpa::assets::UninstallerIcon(),
                             vorpa::assets::UninstallerIconMask()}}) {
    for (int y = 0; y < c.colour.height; ++y)
      for (int x = 0; x < c.colour.width; ++x) {
        if (Clear(c.mask, x, y))
          ASSERT_EQ(PixelOf(c.colour, x, y), 0u) << c.name << " at " << x << "," << y;
        else
          // An opaque black pixel could not be told from a hole.
          ASSERT_NE(PixelOf(c.colour, x, y), 0u) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(Pictures, PlayerPosesFillTheLeftTenColumnsFromRowSix) {
  for (int pose = 0; pose < 8; ++pose) {
    int top = kCell;
    int bottom = -1;
    int left = kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        if (Sprite{pose}.Opaque(x, y)) {
          ASSERT_LT(x, 10) << "pose " << pose << " reaches column " << x;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          left = std::min(left, x);
        }
    EXPECT_EQ(top, 6) << "pose " << pose;
    EXPECT_EQ(bottom, 23) << "pose " << pose << " floats above the floor";
    EXPECT_EQ(left, 0) << "pose " << pose;
  }
  // Facing left is facing right turned over within those ten columns.
  for (int pose = 0; pose < 4; ++pose)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < 10; ++x) {
        ASSERT_EQ(Sprite{pose + 4}.Opaque(x, y), Sprite{pose}.Opaque(9 - x, y));
        if (Sprite{pose}.Opaque(9 - x, y)) {
          ASSERT_EQ(Sprite{pose + 4}.Colour(x, y), Sprite{pose}.Colour(9 - x, y));
        }
      }
  // The walk shows steps: the striding poses differ from the standing one.
  auto same = [](int a, int b) {
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        if (Sprite{a}.Opaque(x, y) != Sprite{b}.Opaque(x, y) ||
            Sprite{a}.Colour(x, y) != Sprite{b}.Colour(x, y))
          return false;
    return true;
  };
  EXPECT_FALSE(same(0, 1));
  EXPECT_FALSE(same(0, 3));
  EXPECT_FALSE(same(1, 3));
}

TEST(Pictures, BulletLiesInItsNineByThreeCorner) {
  int opaque = 0;
  bool red = false;
  bool white = false;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (Sprite{16}.Opaque(x, y)) {
        ASSERT_TRUE(x < 9 && y < 3) << "bullet pixel at " << x << "," << y;
        ++opaque;
        std::uint32_t c = Sprite{16}.Colour(x, y);
        int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
        red |= r > 150 && g < 100 && b < 100;
        white |= r > 200 && g > 200 && b > 200;
      }
  EXPECT_GE(opaque, 15);
  EXPECT_TRUE(red && white) << "the shell is red and white";
  // Its tip points left: the leftmost column holds the point, the rest is the body.
  int first_column = 0;
  for (int y = 0; y < 3; ++y) first_column += Sprite{16}.Opaque(0, y);
  EXPECT_EQ(first_column, 1);
}

TEST(Pictures, RepeatedAnimationFramesAreAlike) {
  struct Case {
    int a, b;
  };
  for (const Case& c : {Case{22, 24}, Case{31, 33}})
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        ASSERT_EQ(Sprite{c.a}.Opaque(x, y), Sprite{c.b}.Opaque(x, y)) << c.a << " vs " << c.b;
        ASSERT_EQ(Sprite{c.a}.Colour(x, y), Sprite{c.b}.Colour(x, y)) << c.a << " vs " << c.b;
      }
}

TEST(Pictures, BackdropIsBrownAndFadesToBlackAtTheRight) {
  Picture back = vorpa::assets::Backdrop();
  auto band = [&](int x0, int x1, int channel) {
    double sum = 0;
    for (int y = 0; y < back.height; ++y)
      for (int x = x0; x < x1; ++x) {
        std::uint32_t c = PixelOf(back, x, y);
        sum += channel < 0 ? Brightness(c) : (c >> (16 - 8 * channel) & 255);
      }
    return sum / ((x1 - x0) * back.height);
  };
  double left = band(0, 60, -1);
  double middle = band(210, 270, -1);
  double right = band(420, 480, -1);
  EXPECT_GT(left, middle + 10);
  EXPECT_GT(middle, right + 5);
  EXPECT_LT(right, 12) << "near black at the right";
  EXPECT_LT(left, 110) << "dark enough for the sprites to stand out";
  // Brown: more red than green, more green than blue.
  EXPECT_GT(band(0, 240, 0), band(0, 240, 1) + 8);
  EXPECT_GT(band(0, 240, 1), band(0, 240, 2) + 5);
  // Mottled, not a flat gradient: neighbouring columns of the bright part differ.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 60; ++y) colours.insert(PixelOf(back, 20, y));
  EXPECT_GT(colours.size(), 20u);
}

TEST(Pictures, TitleHasADarkBandAndLeavesThePreviewCornerPlain) {
  Picture back = vorpa::assets::Backdrop();
  Picture title = vorpa::assets::TitleScreen();
  auto mean = [](const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Brightness(PixelOf(p, x, y));
    return sum / ((x1 - x0) * (y1 - y0));
  };
  // Left of the title letters, the band is darker than the backdrop beneath it.
  EXPECT_LT(mean(title, 0, 0, 24, 80), mean(back, 0, 0, 24, 80) * 0.7);
  // The band holds pale letters: some of its pixels are bright.
  int pale = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 480; ++x) pale += Brightness(PixelOf(title, x, y)) > 200;
  EXPECT_GT(pale, 500);
  // The key hints in the middle: bright pixels between rows 140 and 240.
  int light = 0;
  for (int y = 140; y < 240; ++y)
    for (int x = 0; x < 480; ++x) light += Brightness(PixelOf(title, x, y)) > 180;
  EXPECT_GT(light, 300);
  // Start-up writes "!!Preview version!!" at (10, 340): that corner shows just the backdrop.
  for (int y = 325; y < 360; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(PixelOf(title, x, y), PixelOf(back, x, y)) << x << "," << y;
}

TEST(Pictures, IconsUseSixteenColours) {
  struct Case {
    const char* name;
    Picture picture;
  };
  for (const Case& c : {Case{"window", vorpa::assets::WindowIcon()},
                        Case{"uninstaller", vorpa::assets::UninstallerIcon()}}) {
    std::set<std::uint32_t> colours;
    for (int i = 0; i < c.picture.width * c.picture.height; ++i)
      colours.insert(PixelsOf(c.picture)[static_cast<std::size_t>(i)]);
    EXPECT_LE(colours.size(), 16u) << c.name;
    EXPECT_GE(colours.size(), 3u) << c.name;
  }
}

}  // namespace
