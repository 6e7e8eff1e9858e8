/*
 * Reads, writes, copies and hashes files through plain descriptors. Writing goes through
 * OpenUserFileToAppend, which makes the folders and empties the file, and AppendUserFile, which
 * loops until every byte is out. ReadWholeFile, CopyUserFile and HashFile share ReadEach, which
 * hands them the file in pieces of up to 4096 bytes.
 */
#include "game/play/UserFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#endif

#include "game/play/Fnv.h"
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
  // The path and its closing zero must fit, so 4095 characters is the longest taken.
  if (length >= sizeof folder) return false;
  std::memcpy(folder, path, length + 1);
  for (std::size_t i = 1; i < length; ++i) {
    // For "a/b/c.txt" this makes "a", then "a/b". A leading separator, a doubled one and one after
    // a drive's colon name no new folder.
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
  // Negative only after a failed read; a full buffer or the file's end counts as success.
  return n >= 0;
}

bool WriteUserFile(const char* path, const char* data, std::size_t size) {
  const int fd = OpenUserFileToAppend(path);
  if (fd < 0) return false;
  const bool ok = AppendUserFile(fd, reinterpret_cast<const std::uint8_t*>(data), size);
  // close comes first in the test, so the descriptor is released even when writing failed.
  return ::close(fd) == 0 && ok;
}

int OpenUserFileToAppend(const char* path) {
  if (!MakeFoldersOf(path)) return -1;
  return tk::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool AppendUserFile(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, since retrying could loop forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void CloseUserFile(int fd) { ::close(fd); }

namespace {

// Every byte of the file at path to each in turn; false when it cannot be read.
template <class Each>
bool ReadEach(const char* path, Each each) {
  const int fd = tk::OpenRegularFile(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uint8_t buffer[4096];
  ssize_t n = 0;
  bool ok = true;
  while (ok && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    // A false from each ends the reading and becomes the result; an empty file never calls it and
    // succeeds.
    ok = n > 0 && each(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& out) {
  return ReadEach(path, [&out](const std::uint8_t* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  });
}

bool CopyUserFile(const char* from, const char* to) {
  // Empties the target before the source is opened, so the two must be different files.
  const int out = OpenUserFileToAppend(to);
  if (out < 0) return false;
  const bool ok = ReadEach(from, [out](const std::uint8_t* data, std::size_t size) {
    return AppendUserFile(out, data, size);
  });
  return ::close(out) == 0 && ok;
}

std::uint64_t HashFile(const char* path) {
  std::uint64_t h = kFnvStart;
  const bool ok = ReadEach(path, [&h](const std::uint8_t* data, std::size_t size) {
    // Carries on from the previous piece, so where the pieces split doesn't change the hash.
    h = FnvAdd(h, data, size);
    return true;
  });
  return ok ? h : 0;
}

}  // namespace vorpa
