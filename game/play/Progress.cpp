// The progress file: one line with the furthest level's number. A file that cannot be read or
// written costs the player only the Continue line; the game tells no one.
#include "game/play/Progress.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#endif

#include "game/play/MainUnit.h"
#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

// Room for the longest number and a newline, and one byte more to tell a longer file apart.
constexpr std::size_t kMaxFileSize = 8;

bool MakeFolder(const char* folder) {
#ifdef _WIN32
  return ::_mkdir(folder) == 0 || errno == EEXIST;
#else
  return ::mkdir(folder, 0755) == 0 || errno == EEXIST;
#endif
}

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Every folder on the way to path's file, from the top down.
bool MakeFoldersOf(const char* path) {
  char folder[4096];
  const std::size_t length = std::strlen(path);
  if (length >= sizeof folder) return false;
  std::memcpy(folder, path, length + 1);
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsSeparator(folder[i]) || IsSeparator(folder[i - 1]) || folder[i - 1] == ':') continue;
    folder[i] = '\0';
    const bool made = MakeFolder(folder);
    folder[i] = path[i];
    if (!made) return false;
  }
  return true;
}

}  // namespace

std::uint8_t ReadFurthestLevel(const char* path) {
  const int fd = tk::OpenRegularFile(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  char text[kMaxFileSize + 1];
  std::size_t size = 0;
  ssize_t n = 0;
  while (size < sizeof text && (n = ::read(fd, text + size, sizeof text - size)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (n < 0 || size > kMaxFileSize) return 1;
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
  if (!MakeFoldersOf(path)) return false;
  char text[kMaxFileSize];
  char* end = std::to_chars(text, text + sizeof text - 1, level).ptr;
  *end++ = '\n';
  const int fd = tk::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const auto size = static_cast<std::size_t>(end - text);
  ssize_t n = 0;
  do {
    n = ::write(fd, text, size);
  } while (n < 0 && errno == EINTR);
  return ::close(fd) == 0 && n == static_cast<ssize_t>(size);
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
