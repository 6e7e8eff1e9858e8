#include "toolkit/linux/EvdevJoysticks.h"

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

#include "toolkit/JoystickPoll.h"

namespace tk {
namespace {

// The event devices a look considers, lowest number first; more than any machine has.
constexpr int kMaxCandidates = 64;

// N of a name "eventN", or -1.
int EventNumber(const char* name) {
  // Leading zeros are refused: the name is made again from the number.
  if (std::strncmp(name, "event", 5) != 0 || name[5] == '\0') return -1;
  if (name[5] == '0' && name[6] != '\0') return -1;
  int n = 0;
  for (const char* p = name + 5; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || n > 100000) return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

bool ReadCaps(int fd, EvdevCaps& caps) {
  if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof caps.keys), caps.keys.data()) < 0) return false;
  if (ioctl(fd, EVIOCGBIT(EV_ABS, sizeof caps.axes), caps.axes.data()) < 0) return false;
  input_absinfo x{};
  if (ioctl(fd, EVIOCGABS(ABS_X), &x) == 0) {
    caps.xMin = x.minimum;
    caps.xMax = x.maximum;
  }
  return true;
}

void ReadNow(int fd, EvdevNow& now) {
  if (ioctl(fd, EVIOCGKEY(sizeof now.pressed), now.pressed.data()) < 0) now.pressed.fill(0);
  input_absinfo a{};
  now.x = ioctl(fd, EVIOCGABS(ABS_X), &a) == 0 ? a.value : 0;
  a = input_absinfo{};
  now.hatX = ioctl(fd, EVIOCGABS(ABS_HAT0X), &a) == 0 ? a.value : 0;
}

}  // namespace

EvdevJoysticks::EvdevJoysticks(const char* dir) {
  // A folder name too long to keep leaves an empty one, where no device is found.
  if (dir != nullptr && std::strlen(dir) < dir_.size()) std::strcpy(dir_.data(), dir);
}

EvdevJoysticks::~EvdevJoysticks() {
  for (Slot& slot : slots_) Drop(slot);
}

void EvdevJoysticks::Drop(Slot& slot) {
  if (slot.fd >= 0) ::close(slot.fd);
  slot.fd = -1;
  slot.device = 0;
  slot.pad = EvdevPad{};
}

void EvdevJoysticks::Drain(Slot& slot) {
  std::array<input_event, 32> events;
  for (;;) {
    const ssize_t n = ::read(slot.fd, events.data(), sizeof events);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // ENODEV when it was unplugged; anything else leaves a device we cannot read either.
    if (n <= 0) return Drop(slot);
    const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
    for (std::size_t i = 0; i < count; ++i)
      slot.pad.Event(events[i].type, events[i].code, events[i].value);
    if (slot.pad.NeedsSync()) {
      EvdevNow now;
      ReadNow(slot.fd, now);
      slot.pad.Sync(now);
    }
    if (count < events.size()) return;
  }
}

void EvdevJoysticks::Try(int dirFd, const char* name) {
  struct stat st {};
  // Followed through links; only a character device is opened at all.
  if (fstatat(dirFd, name, &st, 0) != 0 || !S_ISCHR(st.st_mode)) return;
  const auto inode = static_cast<std::uint64_t>(st.st_ino);
  const auto device = static_cast<std::uint64_t>(st.st_rdev);
  for (const Slot& slot : slots_)
    if (slot.fd >= 0 && slot.device == device) return;
  for (std::size_t i = 0; i < notStickCount_; ++i)
    if (notSticks_[i].inode == inode && notSticks_[i].device == device) return;
  // Not remembered when it fails: the user's access is often granted just after a plug-in.
  const int fd = openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  EvdevCaps caps;
  Slot* free = slots_[0].fd < 0 ? &slots_[0] : &slots_[1];
  if (!ReadCaps(fd, caps) || free->pad.Open(caps) == EvdevPad::Kind::None) {
    ::close(fd);
    free->pad = EvdevPad{};
    // A full list starts again rather than growing: at worst a device is opened once more.
    if (notStickCount_ == notSticks_.size()) notStickCount_ = 0;
    notSticks_[notStickCount_++] = Known{inode, device};
    return;
  }
  free->fd = fd;
  free->device = device;
  EvdevNow now;
  ReadNow(fd, now);
  free->pad.Sync(now);
}

void EvdevJoysticks::Look() {
  const int dirFd = ::open(dir_.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  // Read with getdents64 into a buffer of our own: opendir would allocate at every look.
  std::array<int, kMaxCandidates> numbers{};
  int count = 0;
  alignas(dirent64) std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t n = getdents64(dirFd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      const int number = EventNumber(entry->d_name);
      if (number >= 0 && count < kMaxCandidates)
        numbers[static_cast<std::size_t>(count++)] = number;
    }
  }
  // The lowest numbers first, so the same devices get the same places whatever the folder's order.
  std::sort(numbers.begin(), numbers.begin() + count);
  for (int i = 0; i < count && (slots_[0].fd < 0 || slots_[1].fd < 0); ++i) {
    std::array<char, 24> name{};
    std::snprintf(name.data(), name.size(), "event%d", numbers[static_cast<std::size_t>(i)]);
    Try(dirFd, name.data());
  }
  ::close(dirFd);
}

void EvdevJoysticks::Poll(std::int64_t nowMs) {
  for (Slot& slot : slots_)
    if (slot.fd >= 0) Drain(slot);
  const bool placeFree = slots_[0].fd < 0 || slots_[1].fd < 0;
  if (placeFree && (!looked_ || nowMs >= nextLookMs_)) {
    looked_ = true;
    nextLookMs_ = nowMs + JoystickPoll::kRetryMs;
    Look();
  }
}

int EvdevJoysticks::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1 || slots_[static_cast<std::size_t>(id)].fd < 0) return kNoStick;
  state = slots_[static_cast<std::size_t>(id)].pad.State();
  return 0;
}

}  // namespace tk
