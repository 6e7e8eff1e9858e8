// A font request as the game states it: a face name, a height and a style.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/Surface.h"

namespace tk {

enum class Charset : std::uint8_t { Default = 1, Ansi = 0, Greek = 161 };

struct Font {
  // Fixed storage: changing fonts while the game runs must not allocate.
  char name[32] = "MS Sans Serif";
  // Negative: the character height in pixels (em size); positive: the cell height
  // including internal leading. The same convention as the platform's fonts.
  int height = -11;
  bool bold = false;
  bool italic = false;
  Charset charset = Charset::Default;
  Color color = kBlack;

  void SetName(std::string_view n) {
    std::size_t len = n.size() < sizeof(name) - 1 ? n.size() : sizeof(name) - 1;
    std::memcpy(name, n.data(), len);
    name[len] = '\0';
  }
  std::string_view Name() const { return name; }
  // Points at 96 dots per inch, rounded like the platform does.
  void SetSize(int points) { height = -((points * 96 + 36) / 72); }
  bool SameFace(const Font& o) const {
    return height == o.height && bold == o.bold && italic == o.italic &&
           std::strcmp(name, o.name) == 0;
  }
};

}  // namespace tk
