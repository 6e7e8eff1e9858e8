// The device side of the evdev joysticks: their places over devices that come and go (a
// stand-in for the kernel), folders with no devices in them, and, where /dev/uinput can be
// used, virtual pads and joysticks made, pressed and unplugged by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// The kernel as the joysticks see it: devices that come and go, queues of events, and
// descriptors counted, so that what is opened, read again and closed shows.
class FakeDevices : public EvdevDevices {
 public:
  struct Device {
    int number = 0;
    std::uint64_t inode = 0, device = 0;
    EvdevCaps caps;
    bool isInput = true;  // false: no input device at all (ReadCaps fails)
    bool canOpen = true;  // false: the user may not open it (yet)
    bool gone = false;    // unplugged: reads fail
    EvdevNow now;
    std::deque<EvdevEvent> queue;
    int opens = 0;
  };

  Device& Add(int number, const EvdevCaps& caps) {
    Device d;
    d.number = number;
    d.inode = 1000 + static_cast<std::uint64_t>(number);
    d.device = 0x0d40 + static_cast<std::uint64_t>(number);
    d.caps = caps;
    devices_.push_back(d);
    return devices_.back();
  }
  Device& Get(int number) {
    for (Device& d : devices_)
      if (d.number == number) return d;
    throw std::out_of_range("no such device");
  }
  // Its node goes with it, and reads of an open descriptor fail.
  void Unplug(int number) { Get(number).gone = true; }
  int OpenDescriptors() const { return static_cast<int>(open_.size()); }
  int Syncs() const { return syncs_; }

  int List(Entry* entries, int max) override {
    int count = 0;
    for (const Device& d : devices_)
      if (!d.gone && count < max) entries[count++] = Entry{d.number, d.inode, d.device};
    std::sort(entries, entries + count,
              [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return count;
  }
  int Open(int number) override {
    Device& d = Get(number);
    if (d.gone || !d.canOpen) return -1;
    ++d.opens;
    const int fd = next_++;
    open_[fd] = number;
    return fd;
  }
  bool ReadCaps(int fd, EvdevCaps& caps) override {
    const Device& d = Of(fd);
    caps = d.caps;
    return d.isInput;
  }
  void ReadNow(int fd, EvdevNow& now) override {
    now = Of(fd).now;
    ++syncs_;
  }
  int Read(int fd, EvdevEvent* events, int max) override {
    Device& d = Of(fd);
    if (d.gone) return -1;
    int n = 0;
    for (; n < max && !d.queue.empty(); ++n) {
      events[n] = d.queue.front();
      d.queue.pop_front();
    }
    return n;
  }
  void Close(int fd) override { EXPECT_EQ(open_.erase(fd), 1u) << "closed twice: " << fd; }

 private:
  Device& Of(int fd) {
    EXPECT_EQ(open_.count(fd), 1u) << "not open: " << fd;
    return Get(open_[fd]);
  }
  std::deque<Device> devices_;
  std::map<int, int> open_;  // descriptor: device number
  int next_ = 3;
  int syncs_ = 0;
};

EvdevCaps Caps(std::initializer_list<unsigned> keys, std::initializer_list<unsigned> axes,
               std::int32_t xMin, std::int32_t xMax) {
  EvdevCaps caps;
  for (unsigned k : keys) caps.keys[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
  for (unsigned a : axes) caps.axes[a / 8] |= static_cast<std::uint8_t>(1u << (a % 8));
  caps.xMin = xMin;
  caps.xMax = xMax;
  return caps;
}

const EvdevCaps kPad = Caps({BTN_SOUTH, BTN_EAST}, {ABS_X, ABS_HAT0X}, -32768, 32767);
const EvdevCaps kStick = Caps({BTN_TRIGGER, BTN_THUMB}, {ABS_X}, 0, 255);
const EvdevCaps kKeyboard = Caps({KEY_A, KEY_B, KEY_ENTER}, {}, 0, 0);

void Press(FakeDevices::Device& d, unsigned code, int value) {
  d.queue.push_back({EV_KEY, static_cast<std::uint16_t>(code), value});
  d.queue.push_back({EV_SYN, SYN_REPORT, 0});
}

int Buttons(EvdevJoysticks& sticks, int id) {
  JoyState s;
  return sticks.JoyGetPos(id, s) == 0 ? static_cast<int>(s.buttons) : -1;
}

TEST(EvdevJoysticks, PlacesGoToTheLowestNumbersAndNoOtherDevicesAreKept) {
  FakeDevices kernel;
  kernel.Add(6, kStick);
  kernel.Add(1, kKeyboard);
  kernel.Add(4, kPad).now.x = 32767;
  kernel.Add(2, kKeyboard).isInput = false;
  kernel.Add(9, kPad);
  {
    EvdevJoysticks sticks(kernel);
    JoyState s;
    EXPECT_EQ(sticks.JoyGetPos(0, s), EvdevJoysticks::kNoStick) << "nothing before the first poll";
    sticks.Poll(0);
    ASSERT_EQ(sticks.JoyGetPos(0, s), 0);
    EXPECT_EQ(s.x, 65535u) << "the pad, event4, read as it is when opened";
    ASSERT_EQ(sticks.JoyGetPos(1, s), 0);
    EXPECT_EQ(s.x, 0u) << "the joystick, event6";
    EXPECT_EQ(kernel.Get(9).opens, 0) << "no place was left for it";
    EXPECT_EQ(kernel.OpenDescriptors(), 2) << "the keyboards are closed again";
    // Both places full: nobody is looked for, and the keyboards are not opened again.
    for (std::int64_t t = 30; t < 5000; t += 30) sticks.Poll(t);
    EXPECT_EQ(kernel.Get(1).opens, 1);
    EXPECT_EQ(kernel.Get(2).opens, 1);
  }
  EXPECT_EQ(kernel.OpenDescriptors(), 0) << "everything closed with the joysticks";
}

TEST(EvdevJoysticks, UnpluggedSticksAreDroppedAndNewOnesFoundAboutOnceASecond) {
  FakeDevices kernel;
  kernel.Add(1, kKeyboard);
  FakeDevices::Device& pad = kernel.Add(3, kPad);
  EvdevJoysticks sticks(kernel);
  sticks.Poll(0);
  Press(pad, BTN_EAST, 1);
  sticks.Poll(30);
  EXPECT_EQ(Buttons(sticks, 0), 2);
  EXPECT_EQ(Buttons(sticks, 1), -1);

  // Plugged in now: found at the first poll a second after the last look.
  FakeDevices::Device& stick = kernel.Add(7, kStick);
  // Held before it is opened: read as it is then.
  stick.now.pressed[BTN_TRIGGER / 8] |= 1u << (BTN_TRIGGER % 8);
  sticks.Poll(990);
  EXPECT_EQ(Buttons(sticks, 1), -1) << "looked for too soon";
  sticks.Poll(1000);
  EXPECT_EQ(Buttons(sticks, 1), 1);
  EXPECT_EQ(kernel.Get(1).opens, 1) << "the keyboard was known already";

  // Unplugged: its place is free at once and the other stick keeps its own.
  kernel.Unplug(3);
  sticks.Poll(1030);
  EXPECT_EQ(Buttons(sticks, 0), -1);
  EXPECT_EQ(Buttons(sticks, 1), 1);
  EXPECT_EQ(kernel.OpenDescriptors(), 1) << "the unplugged one is closed";

  // A device the user may not open yet is tried again at the next look, and taken once it can.
  FakeDevices::Device& locked = kernel.Add(8, kPad);
  locked.canOpen = false;
  sticks.Poll(2000);
  EXPECT_EQ(Buttons(sticks, 0), -1);
  locked.canOpen = true;
  sticks.Poll(2500);
  EXPECT_EQ(Buttons(sticks, 0), -1) << "looked for too soon";
  sticks.Poll(3000);
  EXPECT_EQ(Buttons(sticks, 0), 0);
}

TEST(EvdevJoysticks, EveryWaitingEventIsReadAndLostOnesAreReadAfresh) {
  FakeDevices kernel;
  FakeDevices::Device& pad = kernel.Add(0, kPad);
  EvdevJoysticks sticks(kernel);
  sticks.Poll(0);
  const int syncsAtOpen = kernel.Syncs();
  // Far more than one read takes: the last press is the state.
  for (int i = 0; i < 100; ++i) Press(pad, BTN_SOUTH, i % 2);
  Press(pad, BTN_SOUTH, 1);
  sticks.Poll(30);
  EXPECT_EQ(Buttons(sticks, 0), 1);
  EXPECT_TRUE(pad.queue.empty());
  EXPECT_EQ(kernel.Syncs(), syncsAtOpen) << "nothing was lost";

  // The kernel's queue overflowed: what it says now is the state.
  pad.queue.push_back({EV_SYN, SYN_DROPPED, 0});
  pad.queue.push_back({EV_KEY, BTN_EAST, 1});
  pad.queue.push_back({EV_SYN, SYN_REPORT, 0});
  pad.now = EvdevNow{};
  pad.now.hatX = -1;
  sticks.Poll(60);
  EXPECT_EQ(kernel.Syncs(), syncsAtOpen + 1);
  JoyState s;
  ASSERT_EQ(sticks.JoyGetPos(0, s), 0);
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_EQ(s.x, 0u);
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
        // The system's node where there is one, else a node of the test's own.
        const fs::path node = dir / name;
        if (fs::exists("/dev/input/" + leaf))
          fs::create_symlink("/dev/input/" + leaf, node, ec);
        else if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(major, minor)) != 0)
          continue;
        if (ec) return false;
        // A folder mounted nodev has the node but no device behind it.
        const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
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
