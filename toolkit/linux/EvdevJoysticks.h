// Joysticks 0 and 1 from the Linux input devices (/dev/input/event*), read without blocking.
// A free place is filled by looking for new devices about once a second; a device that goes
// away is dropped and its place freed. Fixed storage: polling allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/Backend.h"
#include "toolkit/linux/EvdevFolder.h"
#include "toolkit/linux/EvdevPad.h"

namespace tk {

class EvdevJoysticks {
 public:
  // dir: the folder of the event devices (a test gives one of its own).
  explicit EvdevJoysticks(const char* dir = "/dev/input");
  // Devices from elsewhere (a test's stand-in for the kernel), kept by reference.
  explicit EvdevJoysticks(EvdevDevices& devices);
  ~EvdevJoysticks();
  EvdevJoysticks(const EvdevJoysticks&) = delete;
  EvdevJoysticks& operator=(const EvdevJoysticks&) = delete;

  // Reads what the open devices sent; looks for new ones when a place is free and about a
  // second has passed since the last look (the first call always looks).
  void Poll(std::int64_t nowMs);
  // Stick 0 or 1 as the last Poll left it: 0, or the platform's "no such stick" (165).
  int JoyGetPos(int id, JoyState& state);

  static constexpr int kNoStick = 165;

 private:
  struct Slot {
    int fd = -1;
    std::uint64_t device = 0;  // the node's device number, to know a device already open
    EvdevPad pad;
  };
  void Drain(Slot& slot);
  void Drop(Slot& slot);
  void Look();
  void Try(const EvdevDevices::Entry& entry);

  EvdevFolder folder_;
  EvdevDevices& devices_;
  std::array<Slot, 2> slots_{};
  bool looked_ = false;
  std::int64_t nextLookMs_ = 0;
  // Devices opened once and found to be no joystick (keyboards, mice ...), by their node's
  // inode and device number, so they are not opened again at every look.
  std::array<EvdevDevices::Entry, 32> notSticks_{};
  std::size_t notStickCount_ = 0;
};

}  // namespace tk
