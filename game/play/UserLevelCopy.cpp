// The editor's save when the level file cannot be written, as in an installed game: the level
// goes into the user's own copy of the levels, which holds the installed levels with the
// player's saved ones over them and follows the installed file when a package upgrade changes
// it. Every change of the copy happens with its lock held, so editors in two processes never
// save over each other's levels.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/LevelFile.h"
#include "game/play/MainUnit.h"
#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace vorpa {
namespace {

constexpr std::size_t kRecord = kCells;
constexpr std::size_t kMaxLevels = 255;
constexpr std::size_t kMaxBytes = kMaxLevels * kRecord;

using Bytes = std::vector<std::uint8_t>;
// [level] for the levels 1 to 255; [0] is unused.
using SavedLevels = std::array<bool, kMaxLevels + 1>;

std::string SavedListName(const std::string& userCopy) { return userCopy + ".saved"; }

int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const auto n = ::write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 20)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// The whole file, up to one byte more than the largest level file. 0 or the error (ENOENT for
// none).
int ReadWhole(const std::string& path, Bytes& out) {
  out.clear();
  const int fd = tk::OpenRegularFile(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  out.resize(kMaxBytes + 1);
  std::size_t got = 0;
  int error = 0;
  while (got < out.size()) {
    const auto n = ::read(fd, out.data() + got, static_cast<unsigned>(out.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return error;
}

// Puts bytes at path whole or not at all: written under a name of this save's own, made
// afresh (never through a link or over another's file), then moved over path.
int ReplaceWhole(const std::string& path, const Bytes& bytes) {
  static unsigned serial = 0;
  std::string partial;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    partial = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".new";
    fd = tk::OpenPath(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  {
    tk::FileSizeSignalIgnored quiet;
    error = WriteAll(fd, bytes.data(), bytes.size());
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && tk::RenamePath(partial.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) tk::RemovePath(partial.c_str());
  return error;
}

// The list of saved levels: level numbers, one a line. false when there is none.
bool ReadSavedList(const std::string& path, SavedLevels& saved, int& error) {
  saved = {};
  Bytes text;
  error = ReadWhole(path, text);
  if (error == ENOENT) error = 0;
  if (error != 0 || text.empty()) return false;
  unsigned level = 0;
  bool digits = false;
  for (const std::uint8_t c : text) {
    if (c >= '0' && c <= '9') {
      level = std::min(level * 10 + (c - '0'), 1000u);
      digits = true;
    } else {
      if (digits && level >= 1 && level <= kMaxLevels) saved[level] = true;
      level = 0;
      digits = false;
    }
  }
  if (digits && level >= 1 && level <= kMaxLevels) saved[level] = true;
  return true;
}

int WriteSavedList(const std::string& path, const SavedLevels& saved) {
  std::string text;
  for (std::size_t level = 1; level <= kMaxLevels; ++level) {
    if (saved[level]) text += std::to_string(level) + "\n";
  }
  return ReplaceWhole(path, Bytes(text.begin(), text.end()));
}

bool HasRecord(const Bytes& file, std::size_t level) { return file.size() >= level * kRecord; }

bool SameRecord(const Bytes& a, const Bytes& b, std::size_t level) {
  const auto at = static_cast<std::ptrdiff_t>((level - 1) * kRecord);
  return std::equal(a.begin() + at, a.begin() + at + kRecord, b.begin() + at);
}

// A copy from before the list: every whole level of it that the installed file does not hold
// as it is counts as the player's, so nothing the player made is lost.
SavedLevels SavedByDifference(const Bytes& installed, const Bytes& copy) {
  SavedLevels saved{};
  for (std::size_t level = 1; level <= kMaxLevels && HasRecord(copy, level); ++level) {
    saved[level] = !HasRecord(installed, level) || !SameRecord(installed, copy, level);
  }
  return saved;
}

// The installed levels with the player's saved ones over them (levels further out than the
// installed file's end are preceded by empty ones, as a save there makes them).
Bytes Merged(const Bytes& installed, const Bytes& copy, const SavedLevels& saved) {
  Bytes merged(installed.begin(),
               installed.begin() + static_cast<std::ptrdiff_t>(
                                       std::min(installed.size(), kMaxBytes) / kRecord * kRecord));
  for (std::size_t level = 1; level <= kMaxLevels; ++level) {
    if (!saved[level] || !HasRecord(copy, level)) continue;
    if (!HasRecord(merged, level)) merged.resize(level * kRecord, 0);
    const auto at = static_cast<std::ptrdiff_t>((level - 1) * kRecord);
    std::copy(copy.begin() + at, copy.begin() + at + kRecord, merged.begin() + at);
  }
  return merged;
}

// The lock of the user's copy, a file beside it: held from the look at the disk to the last
// write of a save or refresh.
class CopyLock {
 public:
  explicit CopyLock(const std::string& userCopy) {
    fd_ =
        tk::OpenPath((userCopy + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    error_ = tk::LockFile(fd_);
  }
  ~CopyLock() {
    if (fd_ < 0) return;
    if (error_ == 0) tk::UnlockFile(fd_);
    ::close(fd_);
  }
  CopyLock(const CopyLock&) = delete;
  CopyLock& operator=(const CopyLock&) = delete;
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// With the lock held: brings an existing copy up to date with the installed file (when that
// can be read) and gives the saved levels. exists: whether there is a copy.
int RefreshLocked(const std::string& installed, const std::string& userCopy, SavedLevels& saved,
                  bool& exists) {
  Bytes copy;
  int error = ReadWhole(userCopy, copy);
  exists = error != ENOENT;
  if (!exists) return 0;
  if (error != 0) return error;

  Bytes levels;
  const bool haveInstalled = !installed.empty() && ReadWhole(installed, levels) == 0;
  const bool listed = ReadSavedList(SavedListName(userCopy), saved, error);
  if (error != 0) return error;
  if (!listed) {
    // Without the installed file every level of the copy is kept as the player's.
    saved = SavedByDifference(haveInstalled ? levels : Bytes{}, copy);
    if ((error = WriteSavedList(SavedListName(userCopy), saved)) != 0) return error;
  }
  if (!haveInstalled) return 0;
  const Bytes merged = Merged(levels, copy, saved);
  return merged == copy ? 0 : ReplaceWhole(userCopy, merged);
}

// 0 or the error; created: this save made the copy.
int SaveIntoUserCopy(const std::string& installed, const std::string& userCopy, std::uint8_t level,
                     const std::uint8_t* cells, bool& created) {
  created = false;
  if (level == 0) return EINVAL;
  const std::size_t slash = userCopy.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0) {
    if (const int error = tk::MakeFolders(userCopy.substr(0, slash)); error != 0) return error;
  }
  CopyLock lock(userCopy);
  if (lock.Error() != 0) return lock.Error();

  SavedLevels saved{};
  bool exists = false;
  if (const int error = RefreshLocked(installed, userCopy, saved, exists); error != 0) {
    return error;
  }
  const std::string list = SavedListName(userCopy);
  if (exists) {
    const bool listed = saved[level];
    saved[level] = true;
    if (!listed) {
      if (const int error = WriteSavedList(list, saved); error != 0) return error;
    }
    const int error = WriteLevelRecord(userCopy.c_str(), level, cells);
    if (error != 0 && !listed) {
      saved[level] = false;
      WriteSavedList(list, saved);
    }
    return error;
  }

  // The first save: the installed file whole with this level in it, and the list of one.
  Bytes levels;
  if (!installed.empty()) {
    if (const int error = ReadWhole(installed, levels); error != 0) return error;
  }
  levels.resize(std::min(levels.size(), kMaxBytes) / kRecord * kRecord);
  if (!HasRecord(levels, level)) levels.resize(level * kRecord, 0);
  std::copy(cells, cells + kRecord,
            levels.begin() + static_cast<std::ptrdiff_t>((level - 1) * kRecord));
  saved = {};
  saved[level] = true;
  if (const int error = WriteSavedList(list, saved); error != 0) return error;
  if (const int error = ReplaceWhole(userCopy, levels); error != 0) {
    tk::RemovePath(list.c_str());
    return error;
  }
  created = true;
  return 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return tk::StatPath(path.c_str(), st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int RefreshUserLevelCopy(const std::string& installed, const std::string& userCopy) {
  CopyLock lock(userCopy);
  if (lock.Error() != 0) return lock.Error();
  SavedLevels saved{};
  bool exists = false;
  return RefreshLocked(installed, userCopy, saved, exists);
}

bool TForm1::SaveLevelWhereWritable() {
  // Decided at every save from what is on disk now: another editor may have made the copy
  // since this one started.
  const bool intoCopy =
      !UserLevelFile.empty() &&
      (LevelFilePath == UserLevelFile ||
       (IsRegularFile(LevelFilePath) && !tk::WritableInPlace(LevelFilePath.c_str())));
  if (!intoCopy) return SaveLevel();

  const std::string& installed =
      LevelFilePath == UserLevelFile ? InstalledLevelFile : LevelFilePath;
  bool created = false;
  const int error = SaveIntoUserCopy(installed, UserLevelFile, Level, Grid.data(), created);
  if (error != 0) {
    char buffer[32];
    App().MessageBox(this, FailureText(error, buffer), "Murel Vorpa", tk::MsgIcon::Error,
                     tk::MsgButtons::Ok);
    return false;
  }
  if (LevelFilePath != UserLevelFile) InstalledLevelFile = LevelFilePath;
  LevelFilePath = UserLevelFile;
  if (created) {
    App().MessageBox(this,
                     "Level " + std::to_string(Level) +
                         " is saved in your own copy of the levels, " + UserLevelFile +
                         ", since the installed file cannot be changed.",
                     "Murel Vorpa", tk::MsgIcon::Information, tk::MsgButtons::Ok);
  }
  return true;
}

}  // namespace vorpa
