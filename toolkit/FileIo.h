// The POSIX file calls that the game's level file and the uninstaller use, on POSIX itself or
// on Windows's C runtime.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// The game's files are binary, which Windows must be told at every open; the handle is kept
// from child processes as on POSIX.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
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
#include <sys/stat.h>
#include <unistd.h>
#endif
