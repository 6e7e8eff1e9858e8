// Moving one level between the level file and the grid.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "game/play/MainUnit.h"
#include "toolkit/FileIo.h"

namespace vorpa {
namespace {

constexpr const char* kLevelFile = "vorpa.dat";
constexpr off_t kRecordSize = kCells;

// Level L lives in record L - 1; level 0 has no record.
bool RecordOffset(std::uint8_t level, off_t& offset) {
  if (level == 0) return false;
  offset = static_cast<off_t>(level - 1) * kRecordSize;
  return true;
}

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
    case EDQUOT: return "Disk full.";
    default: break;
  }
  constexpr std::string_view prefix = "I/O error ";
  std::memcpy(buffer, prefix.data(), prefix.size());
  char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof(buffer) - 1, error).ptr;
  *end++ = '.';
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

void TForm1::LoadLevel() {
  HitCol = kNone;
  BulletX = kNone;
  CursorCol = kNone;
  PivotX = kNone;
  FireballX = kNone;

  // Every failure is silent: a missing file, a record beyond the end or cut short leaves the
  // cells not read as they were. Read-only, so an installed (write-protected) file still loads.
  off_t offset = 0;
  if (RecordOffset(Level, offset)) {
    int fd = ::open(kLevelFile, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      std::size_t got = 0;
      while (got < Grid.size()) {
        ssize_t n = ::pread(fd, Grid.data() + got, Grid.size() - got,
                            offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
  }

  ParticleCount = 0;
  Dead[1] = false;
  Dead[2] = false;
  ParticleGravity = kNormalGravity;
}

void TForm1::SaveLevel() {
  int error = 0;
  off_t offset = 0;
  if (!RecordOffset(Level, offset)) {
    error = EINVAL;  // no record to write: report it and touch no file
  } else {
    // Create the file only when there is none: an existing file is never truncated or replaced,
    // whatever kept it from opening.
    int fd = ::open(kLevelFile, O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) fd = ::open(kLevelFile, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = errno;
    } else {
      std::size_t put = 0;
      while (put < Grid.size()) {
        ssize_t n = ::pwrite(fd, Grid.data() + put, Grid.size() - put,
                             offset + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          // A record stored in part is a short write, whatever the system says stopped it.
          error = put > 0 ? ENOSPC : errno;
          break;
        }
        if (n == 0) {
          error = ENOSPC;
          break;
        }
        put += static_cast<std::size_t>(n);
      }
      if (::close(fd) != 0 && error == 0) error = errno;
    }
  }
  if (error != 0) {
    char buffer[32];
    App().MessageBox(this, FailureText(error, buffer), "Murel Vorpa", tk::MsgIcon::Error,
                     tk::MsgButtons::Ok);
  }
}

}  // namespace vorpa
