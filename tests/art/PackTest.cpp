// The packed form of the pictures: what artgen packs unpacks to the same pixels, over a picture
// under it or not, and data that ends early or holds impossible codes is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/assets/PictureCode.h"
#include "game/assets/Pictures.h"
#include "tools/artgen/Generate.h"
#include "tools/artgen/Pack.h"

namespace {

namespace code = vorpa::assets::code;
using Pixels = std::vector<std::uint32_t>;

// A fixed pseudo-random sequence, so the fixtures are the same on every run.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

Pixels Noise(int width, int height, std::uint32_t mask) {
  std::uint32_t state = 7;
  Pixels p(static_cast<std::size_t>(width) * height);
  for (std::uint32_t& v : p) v = Next(state) & mask;
  return p;
}

Pixels Unpacked(const std::vector<std::uint8_t>& data, int width, int height, const Pixels* under) {
  Pixels out(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
  EXPECT_TRUE(code::Unpack(data.data(), data.size(), width, height, under ? under->data() : nullptr,
                           out.data()));
  return out;
}

TEST(PackedPicture, UnpacksToTheSamePixels) {
  struct Case {
    std::string name;
    int width, height;
    Pixels pixels;
  };
  Pixels extremes(64 * 8);
  for (std::size_t i = 0; i < extremes.size(); ++i) extremes[i] = i % 3 ? 0xFFFFFF : 0x000000;
  Pixels gradient(500 * 4);
  for (std::size_t i = 0; i < gradient.size(); ++i)
    gradient[i] = static_cast<std::uint32_t>(i % 500 / 2) * 0x010101;
  const std::vector<Case> cases{
      {"one pixel", 1, 1, {0x123456}},
      {"one colour", 30, 20, Pixels(600, 0x402A18)},
      {"full-range noise", 37, 23, Noise(37, 23, 0xFFFFFF)},
      {"faint noise", 480, 6, Noise(480, 6, 0x070707)},
      // Misses of the whole byte range, wrapping at both ends.
      {"black and white", 64, 8, extremes},
      // Wider than the column bands reach.
      {"wide gradient", 500, 4, gradient},
      {"one column", 1, 40, Noise(1, 40, 0xFFFFFF)},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> packed = artgen::Pack(c.pixels, c.width, c.height);
    EXPECT_EQ(Unpacked(packed, c.width, c.height, nullptr), c.pixels) << c.name;
  }
}

TEST(PackedPicture, OverAnotherCodesOnlyWhatDiffers) {
  const int w = 60, h = 10;
  const Pixels under = Noise(w, h, 0xFFFFFF);
  struct Case {
    const char* name;
    Pixels pixels;
  };
  Pixels patched = under;
  // Changes of one pixel, of two apart by one, a long run and one reaching a row's end.
  for (int x : {5, 20, 22, 30, 31, 32, 33, 34, 59, 119, 120})
    patched[static_cast<std::size_t>(x)] ^= 0x808080;
  Pixels lastRow = under;
  for (int x = 0; x < w; ++x) lastRow[static_cast<std::size_t>((h - 1) * w + x)] = 0x010203;
  const std::vector<Case> cases{{"the same", under},
                                {"patched", patched},
                                {"last row its own", lastRow},
                                {"nothing the same", Noise(w, h, 0x0F0F0F)}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> packed = artgen::Pack(c.pixels, w, h, &under);
    EXPECT_EQ(Unpacked(packed, w, h, &under), c.pixels) << c.name;
  }
  // What lies under costs nothing: the same picture packs far smaller over itself.
  EXPECT_LT(artgen::Pack(patched, w, h, &under).size() * 4, artgen::Pack(patched, w, h).size());
}

TEST(PackedPicture, RefusesDataThatEndsEarlyOrHoldsNoSuchCode) {
  const int w = 24, h = 12;
  const Pixels pixels = Noise(w, h, 0x3F3F3F);
  const Pixels under = Noise(w, h, 0x3F3F3F);
  for (const Pixels* over : {static_cast<const Pixels*>(nullptr), &under}) {
    const std::vector<std::uint8_t> packed = artgen::Pack(pixels, w, h, over);
    Pixels out(pixels.size());
    const std::uint32_t* below = over ? over->data() : nullptr;
    // Every shorter length; the copy makes a read past it show under the address sanitizer.
    for (std::size_t size = 0; size < packed.size(); ++size) {
      const std::vector<std::uint8_t> cut(packed.begin(), packed.begin() + static_cast<long>(size));
      EXPECT_FALSE(code::Unpack(cut.data(), cut.size(), w, h, below, out.data())) << size;
    }
    // A table longer than the alphabet, and code lengths that overfill the code space.
    std::vector<std::uint8_t> bad = packed;
    bad[0] = 255;
    bad[1] = 2;
    EXPECT_FALSE(code::Unpack(bad.data(), bad.size(), w, h, below, out.data()));
    // Three codes of one bit.
    std::vector<std::uint8_t> three{3, 0x11, 0x01};
    three.insert(three.end(), 64, 0);
    EXPECT_FALSE(code::Unpack(three.data(), three.size(), w, h, below, out.data()));
  }
}

// The programs' pictures are artgen's, pixel for pixel, as this machine unpacks them.
TEST(PackedPicture, TheEmbeddedPicturesAreTheGeneratorsOwn) {
  const artgen::Art art = artgen::LoadArt(VORPA_ART_FOLDER);
  EXPECT_EQ(vorpa::assets::Pixels(vorpa::assets::Backdrop()), art.backdrop.pixels);
  EXPECT_EQ(vorpa::assets::Pixels(vorpa::assets::TitleScreen()), art.title.pixels);
}

}  // namespace

namespace {

// The program's start: the backdrop and the title unpacked on threads, handed over once, and
// unpacked again when asked once more (the title is loaded again after play).
TEST(PackedPicture, TheEarlyUnpackingHandsOverTheSamePixels) {
  namespace assets = vorpa::assets;
  const Pixels backdrop = assets::Pixels(assets::Backdrop());
  const Pixels title = assets::Pixels(assets::TitleScreen());
  assets::StartUnpacking();
  Pixels out(backdrop.size(), 0);
  assets::Unpack(assets::Backdrop(), out.data());
  EXPECT_EQ(out, backdrop);
  for (int again = 0; again < 2; ++again) {
    Pixels shown(title.size(), 0);
    assets::Unpack(assets::TitleScreen(), shown.data(), backdrop.data());
    EXPECT_EQ(shown, title) << again;
  }
}

}  // namespace
