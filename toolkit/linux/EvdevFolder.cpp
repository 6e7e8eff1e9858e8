/*
 * Asks the kernel about the event devices of one folder. A caller takes a number from List, gives
 * it to Open, and uses the descriptor for ReadCaps, ReadNow and Read until it hands it to Close.
 * Only the folder name is kept here; open descriptors are the caller's to track.
 */
#include "toolkit/linux/EvdevFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tk {
namespace {

// N of a name "eventN", or -1. Leading zeros are refused: the name is made again from N.
int EventNumber(const char* name) {
  if (std::strncmp(name, "event", 5) != 0 || name[5] == '\0') return -1;
  if (name[5] == '0' && name[6] != '\0') return -1;
  int n = 0;
  for (const char* p = name + 5; *p != '\0'; ++p) {
    // The limit is tested before the multiplication, so n never exceeds 100000 * 10 + 9 = 1000009
    // and cannot overflow.
    if (*p < '0' || *p > '9' || n > 100000) return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

}  // namespace

EvdevFolder::EvdevFolder(const char* dir) {
  // At most 255 characters fit beside the terminator. A null or longer name leaves dir_ empty,
  // which List answers with 0.
  if (dir != nullptr && std::strlen(dir) < dir_.size()) std::strcpy(dir_.data(), dir);
}

int EvdevFolder::List(Entry* entries, int max) {
  if (dir_[0] == '\0') return 0;
  const int dirFd = ::open(dir_.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  // getdents64 into a buffer of our own: opendir would allocate at every look.
  int count = 0;
  alignas(dirent64) std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t n = getdents64(dirFd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the folder; an error also ends the look, keeping the entries found so far.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
      // Advanced before the tests below, since their continue would otherwise meet the same record
      // for ever.
      at += d->d_reclen;
      const int number = EventNumber(d->d_name);
      struct stat st {};
      // Followed through links; only a character device is ever opened.
      if (number < 0 || count >= max || fstatat(dirFd, d->d_name, &st, 0) != 0 ||
          !S_ISCHR(st.st_mode))
        continue;
      entries[count++] = Entry{number, static_cast<std::uint64_t>(st.st_ino),
                               static_cast<std::uint64_t>(st.st_rdev)};
    }
  }
  ::close(dirFd);
  std::sort(entries, entries + count,
            [](const Entry& a, const Entry& b) { return a.number < b.number; });
  return count;
}

int EvdevFolder::Open(int number) {
  // The longest folder, "/event" and an int of 11 characters need 255 + 6 + 11 + 1 = 273 bytes.
  std::array<char, 300> path{};
  std::snprintf(path.data(), path.size(), "%s/event%d", dir_.data(), number);
  return ::open(path.data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool EvdevFolder::ReadCaps(int fd, EvdevCaps& caps) {
  if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof caps.keys), caps.keys.data()) < 0) return false;
  if (ioctl(fd, EVIOCGBIT(EV_ABS, sizeof caps.axes), caps.axes.data()) < 0) return false;
  input_absinfo x{};
  // When this fails the range stays as the caller set it; the default 0..0 counts as no axis in
  // EvdevPad::Open.
  if (ioctl(fd, EVIOCGABS(ABS_X), &x) == 0) {
    caps.xMin = x.minimum;
    caps.xMax = x.maximum;
  }
  return true;
}

void EvdevFolder::ReadNow(int fd, EvdevNow& now) {
  // A failed query reads as nothing pressed, and below as an axis at 0.
  if (ioctl(fd, EVIOCGKEY(sizeof now.pressed), now.pressed.data()) < 0) now.pressed.fill(0);
  input_absinfo a{};
  now.x = ioctl(fd, EVIOCGABS(ABS_X), &a) == 0 ? a.value : 0;
  a = input_absinfo{};
  now.hatX = ioctl(fd, EVIOCGABS(ABS_HAT0X), &a) == 0 ? a.value : 0;
}

int EvdevFolder::Read(int fd, EvdevEvent* events, int max) {
  // EvdevJoysticks::Drain asks for 32 and takes a shorter count to mean the queue is empty, so a
  // smaller array here would leave events waiting until the next Poll.
  std::array<input_event, 32> raw;
  const auto want = static_cast<std::size_t>(std::min<int>(max, static_cast<int>(raw.size())));
  for (;;) {
    const ssize_t n = ::read(fd, raw.data(), want * sizeof(input_event));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    // ENODEV when it was unplugged; anything else leaves a device that cannot be read either.
    if (n <= 0) return -1;
    const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
    for (std::size_t i = 0; i < count; ++i) events[i] = {raw[i].type, raw[i].code, raw[i].value};
    return static_cast<int>(count);
  }
}

void EvdevFolder::Close(int fd) { ::close(fd); }

}  // namespace tk
