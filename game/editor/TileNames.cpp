#include "game/editor/TileNames.h"

#include <cctype>

#include "game/play/GameState.h"

namespace vorpa {
namespace {

// The frames only the game animates, which play has no use to name.
const char* FrameName(int code) {
  switch (code) {
    case 15: return "BlobFrame2";
    case 16: return "BlobFrame3";
    case 17: return "BlobFrame4";
    case 19: return "FlyFrame2";
    case 23: return "RotorFrame2";
    case 24: return "RotorFrame3";
    case 25: return "RotorFrame4";
    default: return "?";
  }
}

}  // namespace

std::string_view EditorTileName(int code, char (&buffer)[32]) {
  const char* name = TileCodeName(code);
  if (!name) name = FrameName(code);
  std::size_t n = 0;
  for (const char* c = name; *c && n + 2 < sizeof buffer; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    // A new word at each capital and at the first digit after letters.
    const bool wordStart =
        c != name && (std::isupper(ch) || (std::isdigit(ch) && !std::isdigit(c[-1])));
    if (wordStart) buffer[n++] = ' ';
    buffer[n++] = static_cast<char>(c == name ? ch : std::tolower(ch));
  }
  return {buffer, n};
}

}  // namespace vorpa
