// The game's own pictures as the game window takes them.
#pragma once

#include "game/assets/Pictures.h"
#include "game/play/WindowParts.h"

namespace vorpa {

// The picture function is a template argument so that the lambda captures nothing and converts to
// the plain function pointer in TPixels. Only the size is read here; the pixels are unpacked when
// unpack is called.
template <assets::Picture (*picture)()>
TPixels PixelsOf() {
  const assets::Picture p = picture();
  return {p.width, p.height, [](std::uint32_t* out, const std::uint32_t* backdrop) {
            assets::Unpack(picture(), out, backdrop);
          }};
}

inline TWindowArt GameArt() {
  TWindowArt art;
  art.backdrop = PixelsOf<assets::Backdrop>();
  art.title = PixelsOf<assets::TitleScreen>();
  art.sprites = PixelsOf<assets::SpriteSheet>();
  // Only the pointer is kept, so the mask's bytes must outlive the window art.
  art.spriteTransparent = assets::SpriteMask().transparent;
  art.spriteCount = assets::kSpriteCount;
  art.spritesPerRow = assets::kSpritesPerRow;
  art.icon = PixelsOf<assets::WindowIcon>();
  art.iconTransparent = assets::WindowIconMask().transparent;
  return art;
}

}  // namespace vorpa
