// The event devices of a folder (/dev/input) as EvdevJoysticks sees them: listed, opened,
// asked what they are and read, without blocking. EvdevDevices is what it asks; EvdevFolder
// asks the kernel, and a test can stand in for it.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/linux/EvdevPad.h"

namespace tk {

struct EvdevEvent {
  std::uint16_t type = 0, code = 0;
  std::int32_t value = 0;
};

class EvdevDevices {
 public:
  // A character device named eventN: its number, its node's inode and device number.
  struct Entry {
    int number = 0;
    std::uint64_t inode = 0, device = 0;
  };

  virtual ~EvdevDevices() = default;
  // Up to max entries, lowest number first; how many.
  virtual int List(Entry* entries, int max) = 0;
  // A descriptor of the device, or -1.
  virtual int Open(int number) = 0;
  // False when it is no input device at all.
  virtual bool ReadCaps(int fd, EvdevCaps& caps) = 0;
  virtual void ReadNow(int fd, EvdevNow& now) = 0;
  // Up to max events waiting: how many (0: none now), or -1 when the device is gone.
  virtual int Read(int fd, EvdevEvent* events, int max) = 0;
  virtual void Close(int fd) = 0;
};

class EvdevFolder final : public EvdevDevices {
 public:
  // A folder name too long to keep leaves one where no device is found.
  explicit EvdevFolder(const char* dir);
  int List(Entry* entries, int max) override;
  int Open(int number) override;
  bool ReadCaps(int fd, EvdevCaps& caps) override;
  void ReadNow(int fd, EvdevNow& now) override;
  int Read(int fd, EvdevEvent* events, int max) override;
  void Close(int fd) override;

 private:
  std::array<char, 256> dir_{};
};

}  // namespace tk
