// Placeholder pictures of the right sizes until the art lands.
#include <vector>

#include "game/assets/Pictures.h"

namespace vorpa::assets {
namespace {
std::vector<std::uint32_t> Filled(int w, int h, std::uint32_t c) {
  // The cast comes before the multiplication, so the product is worked out as std::size_t and not
  // as int.
  return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, c);
}
}  // namespace

Picture SpriteSheet() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  static std::vector<std::uint32_t> px = [] {
    auto v = Filled(96, 240, 0);
    // Only the middle 16 x 16 of each cell is painted: image 5 fills x and y from 28 to 43. No
    // painted pixel is 0, which SpriteMask relies on to tell figure from border.
    for (int i = 0; i < kSpriteCount; ++i)
      for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
          v[static_cast<std::size_t>((i / 4) * 24 + y) * 96 + (i % 4) * 24 + x] =
              0x202020u + static_cast<std::uint32_t>(i) * 0x050607u;
    return v;
  }();
  return {96, 240, px.data()};
}
Mask SpriteMask() {
  static std::vector<std::uint8_t> m = [] {
    auto p = SpriteSheet();
    std::vector<std::uint8_t> v(96 * 240);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = p.pixels[i] == 0 ? 1 : 0;
    return v;
  }();
  return {96, 240, m.data()};
}
Picture Backdrop() {
  static auto px = Filled(480, 360, 0x402818);
  return {480, 360, px.data()};
}
Picture TitleScreen() {
  static auto px = Filled(480, 360, 0x301810);
  return {480, 360, px.data()};
}
Picture WindowIcon() {
  static auto px = Filled(16, 16, 0x808080);
  return {16, 16, px.data()};
}
Mask WindowIconMask() {
  // All 0, so the whole icon is opaque.
  static std::vector<std::uint8_t> m(16 * 16, 0);
  return {16, 16, m.data()};
}

}  // namespace vorpa::assets
