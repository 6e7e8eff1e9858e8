// The progress file: one line with the furthest level's number. A file that cannot be read or
// written costs the player only the Continue line; the game tells no one.
#include "game/play/Progress.h"

#include <charconv>
#include <cstring>

#include "game/play/MainUnit.h"
#include "game/play/UserFile.h"

namespace vorpa {
namespace {

// Room for the longest number and a newline, and one byte more to tell a longer file apart.
constexpr std::size_t kMaxFileSize = 8;

}  // namespace

std::uint8_t ReadFurthestLevel(const char* path) {
  char text[kMaxFileSize + 1];
  std::size_t size = 0;
  if (!ReadUserFile(path, text, sizeof text, size) || size > kMaxFileSize) return 1;
  if (size > 0 && text[size - 1] == '\n') --size;
  unsigned level = 0;
  const auto [end, error] = std::from_chars(text, text + size, level);
  if (error != std::errc{} || end != text + size || size == 0 || text[0] == '0' || level < 2 ||
      level > 255) {
    return 1;
  }
  return static_cast<std::uint8_t>(level);
}

bool WriteFurthestLevel(const char* path, std::uint8_t level) {
  char text[kMaxFileSize];
  char* end = std::to_chars(text, text + sizeof text - 1, level).ptr;
  *end++ = '\n';
  return WriteUserFile(path, text, static_cast<std::size_t>(end - text));
}

}  // namespace vorpa

namespace vorpa {
namespace {

// The title picture's colours: its hints' text, their keys and the shadow under both.
constexpr tk::Color kTitleText = tk::Rgb(238, 230, 204);
constexpr tk::Color kTitleKey = tk::Rgb(255, 204, 84);
constexpr tk::Color kTitleShadow = tk::Rgb(24, 12, 6);
// Below the panel of the picture's two hints.
constexpr int kContinueLineY = 250;

}  // namespace

void TForm1::KeepProgressIn(const std::string& path) {
  ProgressFile = path;
  FurthestLevel = path.empty() ? 1 : ReadFurthestLevel(path.c_str());
  const std::uint8_t level = ContinueLevel();
  if (level <= 1) return;

  char text[32] = "F3: Continue at level ";
  const std::size_t prefix = std::strlen(text);
  *std::to_chars(text + prefix, text + sizeof text - 1, level).ptr = '\0';
  tk::Canvas& canvas = Title.canvas;
  canvas.font.SetName("MS Sans Serif");
  canvas.font.height = -11;
  canvas.font.bold = true;
  canvas.brush.style = tk::BrushStyle::Clear;
  const int x = (Title.Width - canvas.TextWidth(text)) / 2;
  canvas.font.color = kTitleShadow;
  canvas.TextOut(x + 1, kContinueLineY + 1, text);
  canvas.font.color = kTitleText;
  canvas.TextOut(x, kContinueLineY, text);
  canvas.font.color = kTitleKey;
  canvas.TextOut(x, kContinueLineY, std::string_view(text, 3));
}

void TPlay::NoteLevelReached() {
  if (Level <= FurthestLevel || ProgressFile.empty()) return;
  FurthestLevel = Level;
  WriteFurthestLevel(ProgressFile.c_str(), Level);
}

std::uint8_t TPlay::ContinueLevel() {
  // A shorter level file than the one the level was reached in ends at its own last level.
  std::uint8_t level = FurthestLevel;
  while (level > 1 && !LevelStored(level)) --level;
  return level;
}

}  // namespace vorpa
