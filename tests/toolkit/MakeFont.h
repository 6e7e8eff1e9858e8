// A font as the game's windows ask for one, for the toolkit's tests here and under Wine.
#pragma once

#include "toolkit/Font.h"

namespace tk::testing {

inline Font MakeFont(const char* name, int height, bool bold = false, bool italic = false,
                     Color color = kBlack) {
  Font f;
  f.SetName(name);
  f.height = height;
  f.bold = bold;
  f.italic = italic;
  f.color = color;
  return f;
}

}  // namespace tk::testing
