// The editor's save when the level file cannot be written, as in an installed game: the whole
// file is copied into the user's folder first, and the copy is saved into and read from then on.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/play/MainUnit.h"
#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies from into a new file to; 0 or the error number (to is removed again on failure).
int CopyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
      error = errno;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) std::remove(to.c_str());
  return error;
}

}  // namespace

bool TForm1::SaveLevelWhereWritable() {
  std::error_code ec;
  const bool copyNeeded = !UserLevelFile.empty() && LevelFilePath != UserLevelFile &&
                          fs::is_regular_file(LevelFilePath, ec) &&
                          !tk::WritableInPlace(LevelFilePath.c_str());
  if (!copyNeeded) return SaveLevel();

  // The copy is made under another name and takes the real one only once the save is in it,
  // so a failed save leaves no copy behind.
  const std::string partial = UserLevelFile + ".new";
  fs::create_directories(fs::path(UserLevelFile).parent_path(), ec);
  int error = ec ? ec.value() : CopyFile(LevelFilePath, partial);
  if (error == 0) {
    const std::string original = LevelFilePath;
    LevelFilePath = partial;
    const bool saved = SaveLevel();
    if (saved && std::rename(partial.c_str(), UserLevelFile.c_str()) == 0) {
      LevelFilePath = UserLevelFile;
      return true;
    }
    error = saved ? errno : 0;  // SaveLevel has told of its own failure
    std::remove(partial.c_str());
    LevelFilePath = original;
  }
  if (error != 0) {
    char buffer[32];
    App().MessageBox(this, FailureText(error, buffer), "Murel Vorpa", tk::MsgIcon::Error,
                     tk::MsgButtons::Ok);
  }
  return false;
}

}  // namespace vorpa
