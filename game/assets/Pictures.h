// The game's pictures, built from the art sources and embedded in the program packed
// (game/assets/PictureCode.h); each is unpacked once, into the surface that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorpa::assets {

struct Picture {
  int width;
  int height;
  const std::uint8_t* packed;
  std::size_t size;
  bool overBackdrop;  // packed as its differences from the backdrop
};

struct Mask {
  int width;
  int height;
  const std::uint8_t* transparent;  // one byte per pixel, 1 where transparent
};

// Writes the picture's width x height pixels (0x00RRGGBB, row-major) into `out`; `backdrop`
// holds the backdrop's pixels, for a picture packed over it.
void Unpack(const Picture& picture, std::uint32_t* out, const std::uint32_t* backdrop = nullptr);
// Starts unpacking the backdrop and the title on a thread of their own, which runs while the
// program connects to the display; their Unpack then waits for it and copies. Nothing where
// there are no threads (the browser build).
void StartUnpacking();
// The pixels in a vector of their own, the backdrop unpacked as well where needed.
std::vector<std::uint32_t> Pixels(const Picture& picture);

// 96 x 240: images 0..37 of 24 x 24, four to a row; black wherever the mask is transparent.
Picture SpriteSheet();
Mask SpriteMask();
constexpr int kSpriteCount = 38;
constexpr int kSpritesPerRow = 4;
// 480 x 360.
Picture Backdrop();
// 480 x 360, without the start-up text.
Picture TitleScreen();
// 16 x 16, 16 colours.
Picture WindowIcon();
Mask WindowIconMask();
// The uninstaller's "APPICON": 32 x 32, 16 colours; black wherever the mask is transparent.
Picture UninstallerIcon();
Mask UninstallerIconMask();

}  // namespace vorpa::assets
