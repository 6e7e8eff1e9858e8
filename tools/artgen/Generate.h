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
  std::map<std::string, Image> icons;  // "window" and "appicon"
  Font title_font;
  Font text_font;
  Scene scene;
  Bitmap backdrop;
  Bitmap title;
};

// Reads and checks every source under `folder`; throws SourceError at the first fault.
Art LoadArt(const std::string& folder);

// The C++ source behind game/assets/Pictures.h.
std::string EmbeddedSource(const Art& art);

}  // namespace artgen
