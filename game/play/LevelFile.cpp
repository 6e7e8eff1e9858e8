// Moving one level between the level file and the grid.
#include "game/play/LevelFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "game/play/MainUnit.h"
#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

constexpr off_t kRecordSize = kCells;

// Level L lives in record L - 1; level 0 has no record.
bool RecordOffset(std::uint8_t level, off_t& offset) {
  if (level == 0) return false;
  offset = static_cast<off_t>(level - 1) * kRecordSize;
  return true;
}

}  // namespace

// The text of a failed save, as the user reads it. Fills buffer; no allocation.
std::string_view FailureText(int error, char (&buffer)[32]) {
  switch (error) {
    case ENOENT: return "File not found.";
    case ENAMETOOLONG:
    case EINVAL: return "Invalid filename.";
    case EMFILE:
    case ENFILE: return "Too many open files.";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full.";
    default: break;
  }
  constexpr std::string_view prefix = "I/O error ";
  std::memcpy(buffer, prefix.data(), prefix.size());
  char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof(buffer) - 1, error).ptr;
  *end++ = '.';
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

namespace {

// Reads count bytes at offset, fewer where the file ends; -1 on a read error.
ssize_t ReadAt(int fd, std::uint8_t* data, std::size_t count, off_t offset) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, data + got, count - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Writes all count bytes at offset; the error otherwise. A record stored in part is a short
// write, whatever the system says stopped it.
int WriteAt(int fd, const std::uint8_t* data, std::size_t count, off_t offset) {
  std::size_t put = 0;
  while (put < count) {
    const ssize_t n = ::pwrite(fd, data + put, count - put, offset + static_cast<off_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return put > 0 ? ENOSPC : errno;
    if (n == 0) return ENOSPC;
    put += static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes one record in place. A save that fails at any step leaves the file as it was, its
// size included: the record's old bytes go back, a grown file is cut back, and a file this
// save created is removed. 0 or the error.
int WriteRecord(const char* path, off_t offset, const std::uint8_t* cells) {
  // Create the file only when there is none: an existing file is never truncated or replaced,
  // whatever kept it from opening.
  bool created = false;
  int fd = tk::OpenRegularFile(path, O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = tk::OpenRegularFile(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
  }
  if (fd < 0) return errno;

  struct stat st;
  std::uint8_t old[kRecordSize];
  ssize_t oldBytes = -1;
  int error = 0;
  if (::fstat(fd, &st) != 0 || (oldBytes = ReadAt(fd, old, sizeof old, offset)) < 0) {
    error = errno;
  } else {
    tk::FileSizeSignalIgnored quiet;
    error = WriteAt(fd, cells, kCells, offset);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error != 0) {
      WriteAt(fd, old, static_cast<std::size_t>(oldBytes), offset);
      // Past this nothing more can be done; the save's own error is the one reported.
      if (offset + kRecordSize > st.st_size) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);
      }
      ::fsync(fd);
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0 && created) ::unlink(path);
  return error;
}

}  // namespace

int WriteLevelRecord(const char* path, std::uint8_t level, const std::uint8_t* cells) {
  off_t offset = 0;
  // Level 0 has no record: no file is touched.
  return RecordOffset(level, offset) ? WriteRecord(path, offset, cells) : EINVAL;
}

const char* LevelFileFault(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "The level file is empty.";
  if (size % kCells != 0) return "The level file is not a whole number of levels.";
  // Level is one byte: a record past 255 could never be played.
  if (size / kCells > 255) return "The level file holds more than 255 levels.";
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] > FaceSpawn && data[i] != Start) return "The level file holds an unknown tile.";
  }
  return nullptr;
}

void TPlay::LoadLevel() {
  HitCol = kNone;
  BulletX = kNone;
  CursorCol = kNone;
  PivotX = kNone;
  FireballX = kNone;

  // Every failure is silent: a missing file, a record beyond the end or cut short leaves the
  // cells not read as they were. Read-only, so an installed (write-protected) file still loads.
  // A level tried from the editor comes from the editor's grid, edits and all.
  off_t offset = 0;
  if (TrialGrid) {
    Grid = *TrialGrid;
  } else if (RecordOffset(Level, offset)) {
    const int fd = tk::OpenRegularFile(LevelFilePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ReadAt(fd, Grid.data(), Grid.size(), offset);
      ::close(fd);
    }
  }

  ParticleCount = 0;
  Dead[1] = false;
  Dead[2] = false;
  ParticleGravity = kNormalGravity;
}

bool TPlay::LevelStored(std::uint8_t level) {
  off_t offset = 0;
  if (!RecordOffset(level, offset)) return false;
  const int fd = tk::OpenRegularFile(LevelFilePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool whole = ::fstat(fd, &st) == 0 && st.st_size >= offset + kRecordSize;
  ::close(fd);
  return whole;
}

bool TForm1::SaveLevel() {
  const int error = WriteLevelRecord(LevelFilePath.c_str(), Level, Grid.data());
  if (error != 0) {
    char buffer[32];
    App().MessageBox(this, FailureText(error, buffer), "Murel Vorpa", tk::MsgIcon::Error,
                     tk::MsgButtons::Ok);
  }
  return error == 0;
}

}  // namespace vorpa
