#include "game/play/UserFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#endif

#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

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

bool ReadUserFile(const char* path, char* buffer, std::size_t capacity, std::size_t& size) {
  size = 0;
  const int fd = tk::OpenRegularFile(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = 0;
  while (size < capacity && (n = ::read(fd, buffer + size, capacity - size)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return n >= 0;
}

bool WriteUserFile(const char* path, const char* data, std::size_t size) {
  if (!MakeFoldersOf(path)) return false;
  const int fd = tk::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace vorpa
