// The POSIX file calls that the game's level file and the uninstaller use, on POSIX itself or
// on Windows's C runtime. Paths are UTF-8 everywhere: on Windows they go through the wide
// calls, so a folder named in any script works, whatever the system's code page.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <wchar.h>

// The game's files are binary, which Windows must be told at every open; the handle is kept
// from child processes as on POSIX.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
// The C runtime has no quota error; this is Winsock's, which no file call sets.
#ifndef EDQUOT
#define EDQUOT 10069
#endif

// Positioned reads and writes: a seek, then the transfer (the game has one thread).
inline ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _read(fd, buffer, static_cast<unsigned>(count));
}

inline ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _write(fd, buffer, static_cast<unsigned>(count));
}

// Data written through the descriptor reaches the disk before the save counts as done.
inline int fsync(int fd) { return _commit(fd); }
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk {

// The length of the well-formed UTF-8 sequence at the start of text (1 to 4), its code point
// in cp; 0 when none starts there.
inline std::size_t Utf8Sequence(std::string_view text, unsigned& cp) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  const std::size_t more = c < 0x80   ? 0
                           : c < 0xC2 ? 4
                           : c < 0xE0 ? 1
                           : c < 0xF0 ? 2
                           : c < 0xF5 ? 3
                                      : 4;
  if (more == 4 || more >= text.size()) return 0;
  cp = more == 0 ? c : c & (0x3Fu >> more);
  for (std::size_t k = 1; k <= more; ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past Unicode's are no UTF-8.
  if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
      (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return 0;
  }
  return more + 1;
}

// Whether text is well-formed UTF-8 (ASCII is).
inline bool IsUtf8(std::string_view text) {
  unsigned cp = 0;
  for (std::size_t n; !text.empty(); text.remove_prefix(n)) {
    if ((n = Utf8Sequence(text, cp)) == 0) return false;
  }
  return true;
}

#ifdef _WIN32
// UTF-8 as the wide calls take it. A byte that starts no valid sequence stands for the code
// point of its own value, so every name converts to something.
inline std::wstring WidePath(const char* utf8) {
  std::wstring out;
  for (std::string_view rest(utf8); !rest.empty();) {
    unsigned cp = 0;
    std::size_t n = Utf8Sequence(rest, cp);
    if (n == 0) {
      cp = static_cast<unsigned char>(rest[0]);
      n = 1;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 | (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 | (cp & 0x3FF));
    } else {
      out += static_cast<wchar_t>(cp);
    }
    rest.remove_prefix(n);
  }
  return out;
}

// Wide text back to UTF-8 (a lone surrogate becomes U+FFFD).
inline std::string Utf8Path(const wchar_t* wide, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned cp = static_cast<unsigned>(wide[i]) & 0xFFFF;
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < count && (wide[i + 1] & 0xFC00) == 0xDC00) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned>(wide[++i]) & 0x3FF);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

inline int OpenPath(const char* path, int flags, int mode = 0) {
  return ::_wopen(WidePath(path).c_str(), flags | _O_BINARY, mode);
}

// Only the type and size are filled in: all the game asks of a name.
inline int StatPath(const char* path, struct stat& st) {
  struct _stat64 wide {};
  if (::_wstat64(WidePath(path).c_str(), &wide) != 0) return -1;
  st = {};
  st.st_mode = wide.st_mode;
  st.st_size = static_cast<decltype(st.st_size)>(wide.st_size);
  return 0;
}

inline int RemovePath(const char* path) { return ::_wunlink(WidePath(path).c_str()); }

// An environment variable as UTF-8; "" when it is not set.
inline std::string EnvironmentText(const char* name) {
  const wchar_t* value = ::_wgetenv(WidePath(name).c_str());
  return value ? Utf8Path(value, ::wcslen(value)) : std::string();
}

// Windows keeps no links a save could be led through.
inline int StatPathNoFollow(const char* path, struct stat& st) { return StatPath(path, st); }

// Text in the system's 8-bit code page as UTF-8 (toolkit/win32/Files.cpp).
std::string Utf8FromCodePage(std::string_view text);

// The working directory as UTF-8; "" when it cannot be told.
inline std::string CurrentFolder() {
  wchar_t* wide = ::_wgetcwd(nullptr, 0);
  if (!wide) return {};
  std::string folder = Utf8Path(wide, ::wcslen(wide));
  std::free(wide);
  return folder;
}

// True when both names lead to the same file or folder (toolkit/win32/Files.cpp); false when
// either cannot be opened.
bool SameFile(const char* a, const char* b);

// Replaces an existing `to`, as rename(2) does (toolkit/win32/Files.cpp).
int RenamePath(const char* from, const char* to);
// Makes the folder and the folders above it; 0 or the error (toolkit/win32/Files.cpp).
int MakeFolders(const std::string& folder);
// Waits for an exclusive lock on the open file, held until UnlockFile or its close: between
// processes, not within one. 0 or the error (toolkit/win32/Files.cpp).
int LockFile(int fd);
void UnlockFile(int fd);
#else
inline int OpenPath(const char* path, int flags, int mode = 0) { return ::open(path, flags, mode); }
inline int StatPath(const char* path, struct stat& st) { return ::stat(path, &st); }
inline int StatPathNoFollow(const char* path, struct stat& st) { return ::lstat(path, &st); }
inline int RemovePath(const char* path) { return ::unlink(path); }
inline int RenamePath(const char* from, const char* to) { return ::rename(from, to); }
inline std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

inline std::string CurrentFolder() {
  char* folder = ::getcwd(nullptr, 0);
  if (!folder) return {};
  std::string text(folder);
  std::free(folder);
  return text;
}

inline bool SameFile(const char* a, const char* b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

inline int MakeFolders(const std::string& folder) {
  std::string part;
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    part.assign(folder, 0, i);
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

inline int LockFile(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}
inline void UnlockFile(int fd) { ::flock(fd, LOCK_UN); }
#endif

#ifndef _WIN32
// A file-size limit stops a write with SIGXFSZ, which would end the program; ignored while a
// save writes, the write comes back short and counts as a full disk.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &was_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &was_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction was_ {};
};
#else
// Windows has no such signal.
struct FileSizeSignalIgnored {
  FileSizeSignalIgnored() {}
};
#endif

}  // namespace tk
