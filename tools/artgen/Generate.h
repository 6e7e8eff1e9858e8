// Turns the art folder into the embedded source and the files beside it.
#pragma once

#include <map>
#include <string>

#include "tools/artgen/ArtSource.h"
#include "tools/artgen/Bitmap.h"
#include "tools/artgen/Compose.h"

namespace artgen {

struct Art {
  std::map<int, Image> sprites;
  // The game's icon as drawn at 16 ("window"), 32, 48 and 64 pixels ("game32" ...), and the
  // uninstaller's ("appicon").
  std::map<std::string, Image> icons;
  Font title_font;
  Font text_font;
  Scene scene;
  Bitmap backdrop;
  Bitmap title;
};

// Reads and checks every source under `folder`; throws SourceError at the first fault.
Art LoadArt(const std::string& folder);

// The game's icon at every desktop size, 16 to 256 pixels: the drawn ones as they are, the
// larger ones from the 64-pixel drawing by Scale2x.
std::vector<Image> GameIcons(const Art& art);

// The C++ source behind game/assets/Pictures.h.
std::string EmbeddedSource(const Art& art);

}  // namespace artgen
