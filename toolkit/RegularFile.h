// Opening a file by name only when it is a regular file. A FIFO, device, socket or folder of
// that name (also behind a link) counts as a file that cannot be opened: reading one could
// wait forever for a writer or never reach an end.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "toolkit/FileIo.h"

#ifdef _WIN32
#include <io.h>
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef S_ISREG
#define S_ISREG(m) (((m) & S_IFMT) == S_IFREG)
#endif
#else
#include <unistd.h>
#endif

namespace tk {

// The error a name that is no regular file gives.
inline constexpr int kNotRegularFile = EACCES;

// A descriptor as open(2) gives it, or -1 with errno set; kNotRegularFile for a name that
// exists but is no regular file.
inline int OpenRegularFile(const char* path, int flags, int mode = 0) {
  struct stat st;
  // Looked at first, so a device is never even opened (opening some has effects of its own).
  if (StatPath(path, st) == 0 && !S_ISREG(st.st_mode)) {
    errno = kNotRegularFile;
    return -1;
  }
  // Non-blocking, so a FIFO put in its place meanwhile cannot hold the open; checked again on
  // what was opened.
  const int fd = OpenPath(path, flags | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = kNotRegularFile;
    return -1;
  }
#ifndef _WIN32
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
  return fd;
}

// True when path is a regular file this process may write (its owner's rights, not its mode
// bits, decide: root writes anywhere).
inline bool WritableInPlace(const char* path) {
  const int fd = OpenRegularFile(path, O_WRONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace tk
