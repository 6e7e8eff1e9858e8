// The Options dialog through vorpa-sim: keys typed into it, what the settings file then holds,
// and the game playing with it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::RunSim;

// The dialog's rows: the ten keys, the scale, the two volumes; then Defaults, OK, Cancel.
constexpr int kRows = 13;

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// From row `from`, down to button b (0 Defaults, 1 OK, 2 Cancel) and press it.
std::string PressButton(int from, int b) {
  return Repeat("press DOWN\n", kRows - from + b) + "press ENTER\n";
}

std::string PlayDir() {
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(
      dir,
      {test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".@"})});
  return dir;
}

std::string SettingsIn(const std::string& home) {
  return simtest::ReadAll(home + "/vorpa/settings.ini");
}

std::string Entry(const std::string& name, const std::string& value) {
  return "\n" + name + " = " + value + "\n";
}

TEST(OptionsDialog, AKeyChangedIsKeptAndPlaysAtOnce) {
  const std::string home = simtest::MakeTempDir();
  // Player 1's right (row 1) becomes J; then a game with it.
  auto r = RunSim({},
                  "press F10\npress DOWN\npress ENTER\npress J\n" + PressButton(1, 1) +
                      "press F1\ntick 2\ndump\ndown J\ntick 3\nup J\ndump\n",
                  PlayDir(), "", false, home);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const std::string file = SettingsIn(home);
  EXPECT_NE(file.find(Entry("player1.right", "J")), std::string::npos) << file;
  EXPECT_NE(file.find(Entry("player1.left", "Left")), std::string::npos) << file;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_GT(d[1]["PlayerX"][0].Int(), d[0]["PlayerX"][0].Int());
}

TEST(OptionsDialog, WhatEachWayOutLeavesInTheFile) {
  const struct {
    const char* why;
    std::string keys;  // after F10
    bool written;
    const char* name;
    const char* value;
  } cases[] = {
      {"Cancel keeps nothing", "press ENTER\npress J\n" + PressButton(0, 2), false, "", ""},
      {"Esc keeps nothing", "press ENTER\npress J\npress ESC\n", false, "", ""},
      {"Esc while waiting gives up the key only", "press ENTER\npress ESC\n" + PressButton(0, 1),
       true, "player1.left", "Left"},
      {"a reserved key is refused and the row waits on",
       "press ENTER\npress F1\npress K\n" + PressButton(0, 1), true, "player1.left", "K"},
      {"a key another action has is exchanged", "press ENTER\npress RIGHT\n" + PressButton(0, 1),
       true, "player1.right", "Left"},
      {"the scale steps with Right",
       Repeat("press DOWN\n", 10) + "press RIGHT\npress RIGHT\n" + PressButton(10, 1), true,
       "scale", "2"},
      {"the scale stops at auto",
       Repeat("press DOWN\n", 10) +
           "press LEFT\npress RIGHT\n"
           "press LEFT\n" +
           PressButton(10, 1),
       true, "scale", "auto"},
      {"the volume steps by ten",
       Repeat("press DOWN\n", 11) + "press LEFT\npress LEFT\n" + PressButton(11, 1), true, "music",
       "80"},
      {"Defaults puts back the keys",
       "press ENTER\npress J\n" + PressButton(0, 0) + "press RIGHT\npress ENTER\n", true,
       "player1.left", "Left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string home = simtest::MakeTempDir();
    auto r = RunSim({}, "press F10\n" + c.keys, PlayDir(), "", false, home);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::string file = SettingsIn(home);
    EXPECT_EQ(!file.empty(), c.written);
    if (c.written) {
      EXPECT_NE(file.find(Entry(c.name, c.value)), std::string::npos) << file;
    }
  }
}

TEST(OptionsDialog, OpensFromTheMenuAndOnlyOnTheTitleScreen) {
  const std::string home = simtest::MakeTempDir();
  // From the context menu: Esc closes it. In a game, F10 opens nothing: Enter and J go to play.
  auto r = RunSim({},
                  "menu &Options...\nbox dialog.png\npress ESC\n"
                  "press F1\ntick 2\npress F10\npress ENTER\npress J\n" +
                      PressButton(0, 1) + "box none.png\n",
                  PlayDir(), "", false, home);
  const auto errors = r.Events("error");
  ASSERT_EQ(errors.size(), 1u) << r.errors;
  EXPECT_NE(errors[0]["text"].text.find("no box is open"), std::string::npos);
  EXPECT_TRUE(SettingsIn(home).empty());
}

}  // namespace
}  // namespace vorpa
