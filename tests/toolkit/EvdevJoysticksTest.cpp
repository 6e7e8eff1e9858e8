// The device side of the evdev joysticks: folders with no devices in them, and, where
// /dev/uinput can be used, virtual pads and joysticks made, pressed and unplugged by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>

#include "toolkit/linux/EvdevJoysticks.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string templ = (fs::temp_directory_path() / "evdev-XXXXXX").string();
    path = ::mkdtemp(templ.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(EvdevJoysticks, NoStickWhereThereIsNoDevice) {
  ScratchDir dir;
  // Names that look like event devices but are none: never taken, and a FIFO never waited on.
  std::ofstream(dir.path / "event0") << "not a device";
  ASSERT_EQ(::mkfifo((dir.path / "event1").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir.path / "event2");  // a character device, but no evdev
  fs::create_symlink("/dev/zero", dir.path / "event3");
  fs::create_symlink("/nowhere", dir.path / "event4");
  fs::create_directory(dir.path / "event5");
  const struct {
    const char* what;
    std::string folder;
  } cases[] = {
      {"a folder of non-devices", dir.path.string()},
      {"a folder that does not exist", (dir.path / "missing").string()},
      {"a name that is a file", (dir.path / "event0").string()},
      {"a name too long to keep", std::string(400, 'x')},
  };
  for (const auto& c : cases) {
    EvdevJoysticks sticks(c.folder.c_str());
    for (std::int64_t t : {0, 1000, 2000}) sticks.Poll(t);
    for (int id : {-1, 0, 1, 2}) {
      JoyState s;
      s.x = 12345;
      EXPECT_EQ(sticks.JoyGetPos(id, s), EvdevJoysticks::kNoStick) << c.what << ", stick " << id;
      EXPECT_EQ(s.x, 12345u) << "an absent stick leaves the state alone: " << c.what;
    }
  }
}

// A device made through /dev/uinput, reachable by the test's own folder under a given name.
class VirtualDevice {
 public:
  VirtualDevice(const char* name, std::initializer_list<int> keys, std::initializer_list<int> axes,
                int xMin, int xMax) {
    fd_ = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    bool ok = ioctl(fd_, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd_, UI_SET_EVBIT, EV_ABS) == 0 &&
              ioctl(fd_, UI_SET_EVBIT, EV_SYN) == 0;
    for (int k : keys) ok = ok && ioctl(fd_, UI_SET_KEYBIT, k) == 0;
    for (int a : axes) {
      ok = ok && ioctl(fd_, UI_SET_ABSBIT, a) == 0;
      uinput_abs_setup abs{};
      abs.code = static_cast<std::uint16_t>(a);
      abs.absinfo.minimum = a == ABS_X ? xMin : -1;
      abs.absinfo.maximum = a == ABS_X ? xMax : 1;
      ok = ok && ioctl(fd_, UI_ABS_SETUP, &abs) == 0;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1234;
    setup.id.product = 0x5678;
    std::snprintf(setup.name, sizeof setup.name, "%s", name);
    ok = ok && ioctl(fd_, UI_DEV_SETUP, &setup) == 0 && ioctl(fd_, UI_DEV_CREATE) == 0;
    if (!ok) Close();
  }
  ~VirtualDevice() { Close(); }
  bool Made() const { return fd_ >= 0; }

  // Makes its event device appear in dir as `name`; false when the node cannot be found.
  bool Place(const fs::path& dir, const char* name) {
    char sys[64] = {};
    if (ioctl(fd_, UI_GET_SYSNAME(sizeof sys), sys) < 0) return false;
    const fs::path input = fs::path("/sys/devices/virtual/input") / sys;
    // The event node follows the device by a moment.
    for (int tries = 0; tries < 200; ++tries) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(input, ec)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.rfind("event", 0) != 0) continue;
        unsigned major = 0, minor = 0;
        std::ifstream dev(entry.path() / "dev");
        char colon = 0;
        if (!(dev >> major >> colon >> minor)) continue;
        const fs::path node = dir / name;
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(major, minor)) == 0) return true;
        if (fs::exists("/dev/input/" + leaf)) {
          fs::create_symlink("/dev/input/" + leaf, node, ec);
          return !ec;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void Send(int type, int code, int value) {
    input_event ev{};
    ev.type = static_cast<std::uint16_t>(type);
    ev.code = static_cast<std::uint16_t>(code);
    ev.value = value;
    ASSERT_EQ(::write(fd_, &ev, sizeof ev), static_cast<ssize_t>(sizeof ev));
  }
  void Report() { Send(EV_SYN, SYN_REPORT, 0); }
  void Unplug() { Close(); }

 private:
  void Close() {
    if (fd_ < 0) return;
    ioctl(fd_, UI_DEV_DESTROY);
    ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

JoyState Read(EvdevJoysticks& sticks, int id) {
  JoyState s;
  EXPECT_EQ(sticks.JoyGetPos(id, s), 0) << "stick " << id;
  return s;
}

TEST(EvdevJoysticks, VirtualDevicesArePlayedUnpluggedAndFound) {
  ScratchDir dir;
  VirtualDevice pad("vorpa test pad", {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST},
                    {ABS_X, ABS_Y, ABS_HAT0X}, -32768, 32767);
  if (!pad.Made()) GTEST_SKIP() << "/dev/uinput cannot be used here";
  VirtualDevice keyboard("vorpa test keys", {KEY_A, KEY_B}, {}, 0, 0);
  ASSERT_TRUE(keyboard.Made());
  if (!pad.Place(dir.path, "event3") || !keyboard.Place(dir.path, "event1"))
    GTEST_SKIP() << "no event device node for the virtual devices";

  // Held before the game looks: read when the device is opened.
  pad.Send(EV_KEY, BTN_EAST, 1);
  pad.Send(EV_ABS, ABS_X, 32767);
  pad.Report();
  EvdevJoysticks sticks(dir.path.c_str());
  sticks.Poll(0);
  EXPECT_EQ(Read(sticks, 0).buttons, 2u) << "the keyboard is no stick; the pad is stick 0";
  EXPECT_EQ(Read(sticks, 0).x, 65535u);
  JoyState none;
  EXPECT_EQ(sticks.JoyGetPos(1, none), EvdevJoysticks::kNoStick);

  pad.Send(EV_KEY, BTN_EAST, 0);
  pad.Send(EV_KEY, BTN_SOUTH, 1);
  pad.Send(EV_ABS, ABS_X, -32768);
  pad.Report();
  sticks.Poll(30);
  EXPECT_EQ(Read(sticks, 0).buttons, 1u);
  EXPECT_EQ(Read(sticks, 0).x, 0u);
  pad.Send(EV_ABS, ABS_HAT0X, 1);
  pad.Report();
  sticks.Poll(60);
  EXPECT_EQ(Read(sticks, 0).x, 65535u);

  // Plugged in now: found at the next look, about a second after the last.
  VirtualDevice stick("vorpa test stick", {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2}, {ABS_X, ABS_Y}, 0,
                      255);
  ASSERT_TRUE(stick.Made());
  ASSERT_TRUE(stick.Place(dir.path, "event7"));
  stick.Send(EV_ABS, ABS_X, 255);
  stick.Report();
  sticks.Poll(990);
  EXPECT_EQ(sticks.JoyGetPos(1, none), EvdevJoysticks::kNoStick) << "looked for too soon";
  sticks.Poll(1000);
  EXPECT_EQ(Read(sticks, 1).x, 65535u);
  stick.Send(EV_KEY, BTN_THUMB, 1);
  stick.Report();
  sticks.Poll(1030);
  EXPECT_EQ(Read(sticks, 1).buttons, 2u);

  // Unplugged: its place is free at once, and the other stick keeps its own.
  pad.Unplug();
  sticks.Poll(1060);
  EXPECT_EQ(sticks.JoyGetPos(0, none), EvdevJoysticks::kNoStick);
  EXPECT_EQ(Read(sticks, 1).buttons, 2u);

  // A new pad takes the free place at the next look.
  VirtualDevice again("vorpa test pad 2", {BTN_SOUTH, BTN_EAST}, {ABS_X}, -32768, 32767);
  ASSERT_TRUE(again.Made());
  ASSERT_TRUE(again.Place(dir.path, "event9"));
  again.Send(EV_KEY, BTN_SOUTH, 1);
  again.Report();
  sticks.Poll(2000);
  EXPECT_EQ(Read(sticks, 0).buttons, 1u);
  EXPECT_EQ(Read(sticks, 1).buttons, 2u);
}

}  // namespace
}  // namespace tk
