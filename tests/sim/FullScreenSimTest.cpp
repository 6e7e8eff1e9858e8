// The full-screen mode from outside: F8, Esc, "--fullscreen", refused switches and the
// restore when the window closes.
#include <gtest/gtest.h>

#include "tests/sim/SimRun.h"

namespace {

using simtest::Json;
using simtest::RunSim;

constexpr const char* kRefused = "Cannot switch to 480x360 resolution in 16 bits";

// Either mode: the display's size and depth, the window's border and its 479 x 359 client area.
void ExpectMode(const Json& d, bool fullScreen, int width, int height, int bitsPerPixel) {
  EXPECT_EQ(d["FullScreen"].boolean, fullScreen);
  EXPECT_EQ(d["Display"][0].Int(), width);
  EXPECT_EQ(d["Display"][1].Int(), height);
  EXPECT_EQ(d["Display"][2].Int(), bitsPerPixel);
  const Json& w = d["Window"];
  EXPECT_EQ(w["Bordered"].boolean, !fullScreen);
  EXPECT_EQ(w["ClientWidth"].Int(), 479);
  EXPECT_EQ(w["ClientHeight"].Int(), 359);
}

void ExpectWindowed(const Json& d) {
  ExpectMode(d, false, 1024, 768, 32);
  const Json& w = d["Window"];
  // Each half is rounded down before the subtraction, so (1024 - width) / 2 would not do: a width
  // of 485 gives 512 - 242 = 270 here, not 269.
  EXPECT_EQ(w["Left"].Int(), 1024 / 2 - w["Width"].Int() / 2);
  EXPECT_EQ(w["Top"].Int(), 768 / 2 - w["Height"].Int() / 2);
  const Json& b = d["Background"];
  // One pixel at Top -5 lies above row 0, so the background is out of view while windowed.
  EXPECT_EQ(b["Top"].Int(), -5);
  EXPECT_EQ(b["Width"].Int(), 1);
  EXPECT_EQ(b["Height"].Int(), 1);
}

void ExpectFullScreen(const Json& d) {
  ExpectMode(d, true, 480, 360, 16);
  const Json& w = d["Window"];
  EXPECT_EQ(w["Left"].Int(), 0);
  EXPECT_EQ(w["Top"].Int(), 0);
  const Json& b = d["Background"];
  EXPECT_EQ(b["Left"].Int(), 0);
  EXPECT_EQ(b["Top"].Int(), 0);
  EXPECT_EQ(b["Width"].Int(), 480);
  EXPECT_EQ(b["Height"].Int(), 360);
  // The desktop as it was, kept for the way back.
  EXPECT_EQ(d["SavedWidth"].Int(), 1024);
  // ExpectWindowed demands these same three values of the display, so a wrong save here would show
  // up as a wrong restore after the way back.
  EXPECT_EQ(d["SavedHeight"].Int(), 768);
  EXPECT_EQ(d["SavedBitsPerPixel"].Int(), 32);
}

TEST(DisplayMode, FullScreenArgumentSwitchesBeforeTheWindowFirstShows) {
  // The empty level file keeps the game from reporting a missing one, so that box cannot spoil the
  // check for no message boxes below.
  auto r = RunSim({"--arg", "--fullscreen"}, "dump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  ExpectFullScreen(d);
  EXPECT_EQ(d["CursorCount"].Int(), -1);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

TEST(DisplayMode, RefusedAtStartShowsOneBoxAndStartsInACentredWindow) {
  auto r = RunSim({"--arg", "--fullscreen", "--no-display-mode"}, "dump\n",
                  simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // ASSERT, as the next lines index the first box and there must be one.
  ASSERT_EQ(r.Events("messagebox").size(), 1u);
  EXPECT_EQ(r.Events("messagebox")[0]["text"].text, kRefused);
  EXPECT_EQ(r.Events("messagebox")[0]["caption"].text, "Murel Vorpa");
  const Json d = r.Dumps().at(0);
  ExpectWindowed(d);
  // The cursor's step down is taken before the attempt and stays.
  EXPECT_EQ(d["CursorCount"].Int(), -1);
}

TEST(DisplayMode, F8TwiceGoesToFullScreenAndBack) {
  auto r = RunSim({}, "press F8\ndump\npress F8\ndump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  ExpectFullScreen(dumps[0]);
  EXPECT_EQ(dumps[0]["CursorCount"].Int(), -1);
  ExpectWindowed(dumps[1]);
  // F8 takes the count from 0 to -1 on the way in, and the way back must add the one it took.
  EXPECT_EQ(dumps[1]["CursorCount"].Int(), 0);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

TEST(DisplayMode, EscLeavesFullScreenAndDoesNothingInAWindow) {
  // The first Esc comes before any F8, so dumps[0] shows the plain window; the second undoes the
  // F8 just before it.
  auto r =
      RunSim({}, "press ESC\ndump\npress F8\npress ESC\ndump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  ExpectWindowed(dumps[0]);
  EXPECT_EQ(dumps[0]["CursorCount"].Int(), 0);  // no cursor step either
  ExpectWindowed(dumps[1]);
  EXPECT_EQ(dumps[1]["CursorCount"].Int(), 0);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

TEST(DisplayMode, RefusedF8ShowsOneBoxAndMovesNothing) {
  auto r =
      RunSim({"--no-display-mode"}, "dump\npress F8\ndump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The whole order counts: one box between the two dumps, and no music call because of the
  // refusal.
  EXPECT_EQ(r.Trace(), (std::vector<std::string>{"music:initTonrix", "music:playModule:title.mod",
                                                 "dump", std::string("messagebox:") + kRefused,
                                                 "dump", "music:shutdownTonrix"}));
  const auto dumps = r.Dumps();
  ExpectWindowed(dumps[1]);
  // Whole objects are compared through Json's ==, so a change in a field that ExpectWindowed
  // skips, such as the background's Left, fails too.
  EXPECT_EQ(dumps[1]["Window"], dumps[0]["Window"]);
  EXPECT_EQ(dumps[1]["Background"], dumps[0]["Background"]);
}

}  // namespace
