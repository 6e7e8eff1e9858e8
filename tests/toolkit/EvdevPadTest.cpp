/*
 * Describes input devices by hand, feeds them to an EvdevPad and checks what the game would read
 * from each. The constants give a device's key bits, axis bits and X range. Open classifies such a
 * device, Sync takes a whole snapshot of its state, Event applies one kernel event, and State
 * yields the X position and button bits. Tables of cases use a fresh pad for each row, so nothing
 * passes from one row to the next. The tests of dropped events and of a second Open keep one pad
 * throughout, because what it remembers or forgets is the point there.
 */
#include <gtest/gtest.h>
#include <linux/input.h>

#include <initializer_list>
#include <vector>

#include "toolkit/linux/EvdevPad.h"

namespace tk {
namespace {

// Eight codes share a byte, the lowest code in the lowest bit: BTN_SOUTH is 0x130, or 304, so it
// becomes bit 0 of byte 38. The code must lie within the array, since nothing here checks it.
void Set(EvdevKeyBits& bits, unsigned code) {
  bits[code / 8] |= static_cast<std::uint8_t>(1u << (code % 8));
}
// The array's type picks the overload, so an axis code cannot land among the keys. ABS_HAT0X is 16
// and becomes bit 0 of byte 2.
void Set(EvdevAxisBits& bits, unsigned code) {
  bits[code / 8] |= static_cast<std::uint8_t>(1u << (code % 8));
}

// Bits are only ever added, so this relies on a new EvdevCaps having them all clear. The range
// belongs to the X axis alone and defaults to that of a signed 16-bit stick; equal ends, such as 0
// and 0, stand for no range.
EvdevCaps Caps(std::initializer_list<unsigned> keys, std::initializer_list<unsigned> axes,
               std::int32_t xMin = -32768, std::int32_t xMax = 32767) {
  EvdevCaps caps;
  for (unsigned k : keys) Set(caps.keys, k);
  for (unsigned a : axes) Set(caps.axes, a);
  caps.xMin = xMin;
  caps.xMax = xMax;
  return caps;
}

// As the kernel reports them.
const EvdevCaps kGamepad = Caps(
    {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_START, BTN_SELECT, BTN_MODE},
    {ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_HAT0X, ABS_HAT0Y});
// A pad whose D-pad is four buttons rather than a hat.
const EvdevCaps kButtonPad =
    Caps({BTN_SOUTH, BTN_EAST, BTN_DPAD_UP, BTN_DPAD_DOWN, BTN_DPAD_LEFT, BTN_DPAD_RIGHT},
         {ABS_X, ABS_Y});
// A pad with a D-pad and no sticks.
const EvdevCaps kHatPad = Caps({BTN_SOUTH, BTN_EAST}, {ABS_HAT0X, ABS_HAT0Y}, 0, 0);
// Has more than the game takes from a joystick: two buttons beyond trigger and thumb, and a hat
// beside the X axis. Its range of 0 to 255 makes the scaling visible in the results.
const EvdevCaps kStick =
    Caps({BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP}, {ABS_X, ABS_Y, ABS_HAT0X}, 0, 255);
// Its trigger and thumb button missing: the next two are its first.
const EvdevCaps kStickWithoutTrigger = Caps({BTN_THUMB2, BTN_BASE, BTN_TOP}, {ABS_X}, 0, 1023);
// One joystick button; the second comes from below the joystick range.
const EvdevCaps kStickWithMiscButton = Caps({BTN_1, BTN_TRIGGER}, {ABS_X}, 0, 255);
// With no X axis at all, the hat is the only thing left to steer with, so it must count here
// although it is ignored on kStick.
const EvdevCaps kHatStick = Caps({BTN_TRIGGER, BTN_THUMB}, {ABS_HAT0X}, 0, 0);

// One kernel input event without its time stamp, in the argument order of EvdevPad::Event.
struct Ev {
  std::uint16_t type, code;
  std::int32_t value;
};

// A device needs both halves to be taken: buttons from the pad or joystick range, and a way to
// steer, which is an X axis with a real range or a hat. The refused rows each lack one half; a
// touchpad, for example, has an X axis but only mouse and touch buttons.
TEST(EvdevPad, OnlyJoysticksAndPadsAreTaken) {
  const struct {
    const char* what;
    EvdevCaps caps;
    EvdevPad::Kind want;
  } cases[] = {
      {"gamepad", kGamepad, EvdevPad::Kind::Pad},
      {"pad with D-pad buttons", kButtonPad, EvdevPad::Kind::Pad},
      {"pad with only a hat", kHatPad, EvdevPad::Kind::Pad},
      {"joystick", kStick, EvdevPad::Kind::Stick},
      {"joystick with only a hat", kHatStick, EvdevPad::Kind::Stick},
      {"keyboard", Caps({KEY_A, KEY_B, KEY_ENTER, KEY_SPACE}, {}), EvdevPad::Kind::None},
      {"mouse", Caps({BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}, {}), EvdevPad::Kind::None},
      {"touchpad", Caps({BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER}, {ABS_X, ABS_Y}, 0, 1200),
       EvdevPad::Kind::None},
      {"tablet pen", Caps({BTN_TOOL_PEN, BTN_STYLUS}, {ABS_X, ABS_Y, ABS_PRESSURE}, 0, 20000),
       EvdevPad::Kind::None},
      {"accelerometer", Caps({}, {ABS_X, ABS_Y, ABS_Z}), EvdevPad::Kind::None},
      {"pad buttons, no X axis nor hat", Caps({BTN_SOUTH, BTN_EAST}, {ABS_Y}),
       EvdevPad::Kind::None},
      {"pad whose X axis has no range", Caps({BTN_SOUTH}, {ABS_X}, 0, 0), EvdevPad::Kind::None},
      {"only misc buttons", Caps({BTN_0, BTN_1}, {ABS_X}), EvdevPad::Kind::None},
  };
  for (const auto& c : cases) {
    EvdevPad pad;
    EXPECT_EQ(pad.Open(c.caps), c.want) << c.what;
    // The kind that Open returned must also be the one it stored.
    EXPECT_EQ(pad.GetKind(), c.want) << c.what;
  }
}

// X is the raw value's place in its range, stretched to 0..65535: 128 in 0..255 gives 128 * 65535
// / 255 = 32896, and 0 in -32768..32767 gives 32768. A pad's hat or D-pad replaces the stick with
// 0 or 65535 while it is held to one side.
TEST(EvdevPad, EventsGiveTheGamesView) {
  const struct {
    const char* what;
    const EvdevCaps& caps;
    std::vector<Ev> events;
    // Bit 0 of buttons is the game's button 1 and bit 1 its button 2, so both together read as 3.
    std::uint32_t x, buttons;
  } cases[] = {
      {"pad at rest", kGamepad, {{EV_ABS, ABS_X, 0}}, 32768, 0},
      {"pad stick full left", kGamepad, {{EV_ABS, ABS_X, -32768}}, 0, 0},
      {"pad stick full right", kGamepad, {{EV_ABS, ABS_X, 32767}}, 65535, 0},
      {"pad's right stick and Y axis do not count",
       kGamepad,
       {{EV_ABS, ABS_X, 0}, {EV_ABS, ABS_RX, 32767}, {EV_ABS, ABS_Y, -32768}},
       32768,
       0},
      {"A is button 1", kGamepad, {{EV_KEY, BTN_SOUTH, 1}}, 32768, 1},
      {"B is button 2", kGamepad, {{EV_KEY, BTN_EAST, 1}}, 32768, 2},
      {"A and B together", kGamepad, {{EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_EAST, 1}}, 32768, 3},
      {"A let go",
       kGamepad,
       {{EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_EAST, 1}, {EV_KEY, BTN_SOUTH, 0}},
       32768,
       2},
      {"a held key's repeat keeps it down",
       kGamepad,
       {{EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_SOUTH, 2}},
       32768,
       1},
      {"X, Y and the others are no buttons of the game",
       kGamepad,
       {{EV_KEY, BTN_NORTH, 1}, {EV_KEY, BTN_WEST, 1}, {EV_KEY, BTN_START, 1}, {EV_KEY, BTN_TL, 1}},
       32768,
       0},
      {"hat left overrules the stick",
       kGamepad,
       {{EV_ABS, ABS_X, 32767}, {EV_ABS, ABS_HAT0X, -1}},
       0,
       0},
      {"hat right overrules the stick",
       kGamepad,
       {{EV_ABS, ABS_X, -32768}, {EV_ABS, ABS_HAT0X, 1}},
       65535,
       0},
      {"hat back in the middle gives the stick again",
       kGamepad,
       {{EV_ABS, ABS_X, -32768}, {EV_ABS, ABS_HAT0X, 1}, {EV_ABS, ABS_HAT0X, 0}},
       0,
       0},
      {"D-pad button left", kButtonPad, {{EV_ABS, ABS_X, 32767}, {EV_KEY, BTN_DPAD_LEFT, 1}}, 0, 0},
      {"D-pad button right", kButtonPad, {{EV_KEY, BTN_DPAD_RIGHT, 1}}, 65535, 0},
      {"D-pad left and right at once cancel out",
       kButtonPad,
       {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_DPAD_LEFT, 1}, {EV_KEY, BTN_DPAD_RIGHT, 1}},
       32768,
       0},
      {"a pad with no stick rests in the middle", kHatPad, {{EV_KEY, BTN_EAST, 1}}, 32768, 2},
      {"a pad with no stick steers with its hat", kHatPad, {{EV_ABS, ABS_HAT0X, -1}}, 0, 0},
      {"joystick's range 0..255", kStick, {{EV_ABS, ABS_X, 255}}, 65535, 0},
      {"joystick's middle", kStick, {{EV_ABS, ABS_X, 128}}, 32896, 0},
      {"past the reported range: held at its ends", kStick, {{EV_ABS, ABS_X, 300}}, 65535, 0},
      {"below the reported range: held at its ends", kStick, {{EV_ABS, ABS_X, -5}}, 0, 0},
      {"trigger is button 1, thumb button 2",
       kStick,
       {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_TRIGGER, 1}, {EV_KEY, BTN_THUMB, 1}},
       0,
       3},
      {"a joystick's third button does not count",
       kStick,
       {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_THUMB2, 1}, {EV_KEY, BTN_TOP, 1}},
       0,
       0},
      {"a joystick's hat does not steer when it has an X axis",
       kStick,
       {{EV_ABS, ABS_X, 0}, {EV_ABS, ABS_HAT0X, 1}},
       0,
       0},
      {"D-pad buttons do not steer a joystick",
       kStick,
       {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_DPAD_RIGHT, 1}},
       0,
       0},
      {"first two buttons when the usual ones are missing",
       kStickWithoutTrigger,
       {{EV_ABS, ABS_X, 1023}, {EV_KEY, BTN_THUMB2, 1}, {EV_KEY, BTN_TOP, 1}},
       65535,
       3},
      {"...and the third is still none",
       kStickWithoutTrigger,
       {{EV_ABS, ABS_X, 1023}, {EV_KEY, BTN_BASE, 1}},
       65535,
       0},
      {"a misc button after the joystick's own",
       kStickWithMiscButton,
       {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_1, 1}},
       0,
       2},
      {"a joystick with only a hat steers with it", kHatStick, {{EV_ABS, ABS_HAT0X, 1}}, 65535, 0},
      {"other event types change nothing",
       kGamepad,
       {{EV_ABS, ABS_X, 0}, {EV_REL, REL_X, 5}, {EV_MSC, MSC_SCAN, 0x90001}, {EV_FF, 0, 1}},
       32768,
       0},
  };
  for (const auto& c : cases) {
    EvdevPad pad;
    pad.Open(c.caps);
    pad.Sync(EvdevNow{});  // as the device is read when it is opened: at rest
    for (const Ev& e : c.events) pad.Event(e.type, e.code, e.value);
    pad.Event(EV_SYN, SYN_REPORT, 0);
    const JoyState s = pad.State();
    EXPECT_EQ(s.x, c.x) << c.what;
    EXPECT_EQ(s.buttons, c.buttons) << c.what;
    // No row contains a drop, so an ordinary report must not ask for a new snapshot.
    EXPECT_FALSE(pad.NeedsSync()) << c.what;
  }
}

// When the kernel's queue overflows, what follows the drop up to the next report is a broken
// picture: ignored, and the state read afresh.
TEST(EvdevPad, LostEventsAreReadAfresh) {
  EvdevPad pad;
  pad.Open(kGamepad);
  pad.Event(EV_KEY, BTN_SOUTH, 1);
  pad.Event(EV_SYN, SYN_DROPPED, 0);
  pad.Event(EV_KEY, BTN_EAST, 1);
  pad.Event(EV_ABS, ABS_X, 32767);
  EXPECT_FALSE(pad.NeedsSync());  // not before the report that ends the lost picture
  // Still the A pressed before the drop. Had B been taken in after it, this would be 3.
  EXPECT_EQ(pad.State().buttons, 1u);
  pad.Event(EV_SYN, SYN_REPORT, 0);
  EXPECT_TRUE(pad.NeedsSync());

  // The snapshot differs from the old state on purpose: A is absent, so it must count as released,
  // and B is held.
  EvdevNow now;
  Set(now.pressed, BTN_EAST);
  Set(now.pressed, BTN_NORTH);  // held, but no button of the game's
  // Stick full left and hat right contradict each other. On a pad the hat wins, hence the 65535
  // below.
  now.x = -32768;
  now.hatX = 1;
  pad.Sync(now);
  EXPECT_FALSE(pad.NeedsSync());
  EXPECT_EQ(pad.State().x, 65535u);
  EXPECT_EQ(pad.State().buttons, 2u);
  // Events count again after it.
  pad.Event(EV_ABS, ABS_HAT0X, 0);
  pad.Event(EV_SYN, SYN_REPORT, 0);
  // With the hat centred the stick shows through again, at the -32768 that came from the snapshot
  // and not from any event.
  EXPECT_EQ(pad.State().x, 0u);
}

// Start is a pad's button of its own, beside A and B; a joystick's buttons are only numbers,
// so it has none even where its driver names one BTN_START.
TEST(EvdevPad, StartIsReadOnAPadThatHasIt) {
  // Names BTN_START in its key bits, so only its being a joystick can keep Start from being
  // reported.
  const EvdevCaps stickWithStart = Caps({BTN_TRIGGER, BTN_THUMB, BTN_START}, {ABS_X}, 0, 255);
  const struct {
    const char* what;
    const EvdevCaps& caps;
    std::vector<Ev> events;
    // hasStart tells whether the device offers a Start at all, start whether it is down. A device
    // without one must keep both false even when a BTN_START event arrives.
    bool hasStart, start;
    std::uint32_t buttons;
  } cases[] = {
      {"at rest", kGamepad, {}, true, false, 0},
      {"pressed", kGamepad, {{EV_KEY, BTN_START, 1}}, true, true, 0},
      {"with A", kGamepad, {{EV_KEY, BTN_START, 1}, {EV_KEY, BTN_SOUTH, 1}}, true, true, 1},
      {"let go", kGamepad, {{EV_KEY, BTN_START, 1}, {EV_KEY, BTN_START, 0}}, true, false, 0},
      {"Select is not Start", kGamepad, {{EV_KEY, BTN_SELECT, 1}}, true, false, 0},
      {"a pad without one", kButtonPad, {{EV_KEY, BTN_START, 1}}, false, false, 0},
      {"a joystick", stickWithStart, {{EV_KEY, BTN_START, 1}}, false, false, 0},
  };
  for (const auto& c : cases) {
    EvdevPad pad;
    pad.Open(c.caps);
    pad.Sync(EvdevNow{});
    for (const Ev& e : c.events) pad.Event(e.type, e.code, e.value);
    pad.Event(EV_SYN, SYN_REPORT, 0);
    const JoyState s = pad.State();
    EXPECT_EQ(s.hasStart, c.hasStart) << c.what;
    EXPECT_EQ(s.start, c.start) << c.what;
    // Start has its own field and must never show up among the numbered buttons.
    EXPECT_EQ(s.buttons, c.buttons) << c.what;
  }

  // Read afresh after lost events, as the other buttons are.
  EvdevPad pad;
  pad.Open(kGamepad);
  pad.Event(EV_SYN, SYN_DROPPED, 0);
  pad.Event(EV_SYN, SYN_REPORT, 0);
  EvdevNow now;
  Set(now.pressed, BTN_START);
  pad.Sync(now);
  EXPECT_TRUE(pad.State().start);
  // A snapshot replaces the state and does not add to it: a key missing from it is up, even with
  // no drop before.
  pad.Sync(EvdevNow{});
  EXPECT_FALSE(pad.State().start);
}

// Leaves a held button, a hat pushed left and an unfinished drop behind on the first device, then
// opens another with the same object. None of the three may reach the second.
TEST(EvdevPad, OpeningAgainForgetsTheDeviceBefore) {
  EvdevPad pad;
  pad.Open(kGamepad);
  pad.Event(EV_KEY, BTN_SOUTH, 1);
  pad.Event(EV_ABS, ABS_HAT0X, -1);
  pad.Event(EV_SYN, SYN_DROPPED, 0);
  EvdevNow now;
  now.x = 128;
  pad.Open(kStick);
  pad.Sync(now);
  // 128 in 0..255 again gives 32896; a hat position left over from the pad and still steering
  // would give 0.
  EXPECT_EQ(pad.State().x, 32896u);
  EXPECT_EQ(pad.State().buttons, 0u);
  pad.Event(EV_KEY, BTN_TRIGGER, 1);  // not lost in a drop of the device before
  // Read without a SYN_REPORT in between: a key shows in State as soon as its event has been
  // taken.
  EXPECT_EQ(pad.State().buttons, 1u);

  // A device the game cannot use reads as nothing, whatever it sends.
  pad.Open(Caps({KEY_A}, {}));
  pad.Event(EV_KEY, KEY_A, 1);
  pad.Sync(now);
  EXPECT_EQ(pad.State().buttons, 0u);
  // Compared with a default JoyState, so the snapshot's 128 must have had no effect on X.
  EXPECT_EQ(pad.State().x, JoyState{}.x);
}

}  // namespace
}  // namespace tk
