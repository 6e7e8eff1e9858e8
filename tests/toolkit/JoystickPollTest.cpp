#include "toolkit/JoystickPoll.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(ScaleJoyAxis, DriverRangesLandOnTheFullScale) {
  const struct {
    std::uint32_t raw, min, max, want;
  } cases[] = {
      {0, 0, 65535, 0},          {32767, 0, 65535, 32767}, {65535, 0, 65535, 65535},
      {0, 0, 255, 0},            {255, 0, 255, 65535},     {128, 0, 255, 32896},
      // A range that does not start at 0: its middle is the scale's middle.
      {1000, 1000, 3000, 0},     {2000, 1000, 3000, 32767}, {3000, 1000, 3000, 65535},
      // Beyond the reported ends: held at them, never wrapped round.
      {500, 1000, 3000, 0},      {4000, 1000, 3000, 65535},
      // No usable range reported: the raw value, kept on the scale.
      {40001, 0, 0, 40001},      {70000, 5, 5, 65535},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleJoyAxis(c.raw, c.min, c.max), c.want)
        << c.raw << " in " << c.min << ".." << c.max;
  }
}

// The game's thresholds (20000 and 40000) fall where they would on a 0..65535 stick.
TEST(ScaleJoyAxis, ThresholdsKeepTheirPlaceOnASmallRange) {
  EXPECT_LT(ScaleJoyAxis(77, 0, 255), 20000u);
  EXPECT_GT(ScaleJoyAxis(78, 0, 255), 20000u);
  EXPECT_LT(ScaleJoyAxis(155, 0, 255), 40000u);
  EXPECT_GT(ScaleJoyAxis(156, 0, 255), 40000u);
}

TEST(JoystickPoll, AMissingStickIsAskedForOnceASecond) {
  JoystickPoll p;
  EXPECT_TRUE(p.ShouldAsk(0));  // the first look is never put off
  p.Missing(100);
  for (std::int64_t t : {100, 130, 500, 1099}) EXPECT_FALSE(p.ShouldAsk(t)) << t;
  EXPECT_TRUE(p.ShouldAsk(1100));
  p.Missing(1100);
  EXPECT_FALSE(p.ShouldAsk(2000));
  EXPECT_TRUE(p.ShouldAsk(2100));
}

TEST(JoystickPoll, APresentStickIsAskedEveryTimeUntilItGoes) {
  JoystickPoll p;
  p.Found(0, 255, 2);
  EXPECT_TRUE(p.Present());
  EXPECT_TRUE(p.ShouldAsk(0));
  EXPECT_TRUE(p.ShouldAsk(30));
  EXPECT_EQ(p.ScaleX(255), 65535u);
  // Unplugged: looked for again a second later, and found with its own range.
  p.Missing(60);
  EXPECT_FALSE(p.Present());
  EXPECT_FALSE(p.ShouldAsk(90));
  EXPECT_TRUE(p.ShouldAsk(1060));
  p.Found(0, 65535, 2);
  EXPECT_EQ(p.ScaleX(255), 255u);
}

// A platform that only numbers buttons: Start is the eighth, on a stick that has eight.
TEST(JoystickPoll, StartIsButtonEightOfAStickWithThatMany) {
  const struct {
    unsigned count;
    std::uint32_t buttons;
    bool hasStart, start;
  } cases[] = {
      {2, 0x80, false, false},  {7, 0x7F, false, false}, {8, 0x00, true, false},
      {8, 0x80, true, true},    {10, 0x7F, true, false}, {10, 0x281, true, true},
      {32, 0x100, true, false},
  };
  for (const auto& c : cases) {
    JoystickPoll p;
    p.Found(0, 65535, c.count);
    JoyState s;
    s.buttons = c.buttons;
    p.NumberedStart(s);
    EXPECT_EQ(s.hasStart, c.hasStart) << c.count << " " << c.buttons;
    EXPECT_EQ(s.start, c.start) << c.count << " " << c.buttons;
    EXPECT_EQ(s.buttons, c.buttons) << "the numbered buttons stay as they are";
  }
}

}  // namespace
}  // namespace tk
