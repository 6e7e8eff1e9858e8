// The game's own pictures as the game window takes them.
#pragma once

#include "game/assets/Pictures.h"
#include "game/play/WindowParts.h"

namespace vorpa {

inline TPixels PixelsOf(const assets::Picture& picture) {
  return {picture.width, picture.height, picture.pixels};
}

inline TWindowArt GameArt() {
  TWindowArt art;
  art.backdrop = PixelsOf(assets::Backdrop());
  art.title = PixelsOf(assets::TitleScreen());
  art.sprites = PixelsOf(assets::SpriteSheet());
  art.spriteTransparent = assets::SpriteMask().transparent;
  art.spriteCount = assets::kSpriteCount;
  art.spritesPerRow = assets::kSpritesPerRow;
  art.icon = PixelsOf(assets::WindowIcon());
  art.iconTransparent = assets::WindowIconMask().transparent;
  return art;
}

}  // namespace vorpa
