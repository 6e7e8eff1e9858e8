// The Options dialog through vorpa-sim: keys typed into it, what the settings file then holds,
// and the game playing with it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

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

// The settings file in home holds each entry with its value.
void ExpectEntries(const std::string& home,
                   std::initializer_list<std::pair<const char*, const char*>> entries) {
  const std::string file = SettingsIn(home);
  for (const auto& [name, value] : entries) {
    EXPECT_NE(file.find(Entry(name, value)), std::string::npos) << name << " in\n" << file;
  }
}

TEST(OptionsDialog, AKeyChangedIsKeptAndPlaysAtOnce) {
  const std::string home = simtest::MakeTempDir();
  // Player 1's right (row 1) becomes J; then a game with it.
  auto r = RunSim({},
                  "press F10\npress DOWN\npress ENTER\npress J\n" + PressButton(1, 1) +
                      "press F1\ntick 2\ndump\ndown J\ntick 3\nup J\ndump\n",
                  PlayDir(), "", false, home);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ExpectEntries(home, {{"player1.right", "J"}, {"player1.left", "Left"}});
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
      {"Enter steps the volume round from the top",
       Repeat("press DOWN\n", 12) + "press ENTER\npress ENTER\n" + PressButton(12, 1), true,
       "effects", "10"},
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
    EXPECT_EQ(!SettingsIn(home).empty(), c.written);
    if (c.written) ExpectEntries(home, {{c.name, c.value}});
  }
}

TEST(OptionsDialog, TheVolumesChangeOnOkOnly) {
  const std::string lower = Repeat("press DOWN\n", 11) + "press LEFT\npress LEFT\npress DOWN\n" +
                            "press LEFT\n";  // music 80, effects 90
  const struct {
    const char* why;
    std::string keys;  // after F10
    std::vector<std::string> calls;
  } cases[] = {
      {"OK", lower + PressButton(12, 1), {"music:setVolume:80 90"}},
      {"Cancel", lower + PressButton(12, 2), {}},
      {"OK with nothing changed", PressButton(0, 1), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, "press F10\n" + c.keys, PlayDir(), "", false, simtest::MakeTempDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::vector<std::string> calls;
    for (const std::string& t : r.Trace()) {
      if (t.starts_with("music:setVolume:")) calls.push_back(t);
    }
    EXPECT_EQ(calls, c.calls);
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

namespace vorpa {
namespace {

// One push of pad 1's stick to the right (the next row, button or item), let go again.
const std::string kPadNext = "joy 1 60000 0\ntick\njoy 1 32767 0\ntick\n";
const std::string kPadA = "joy 1 32767 1\ntick\njoy 1 32767 0\ntick\n";

TEST(Gamepad, TheDialogAndTheMenuAnsweredFromAPadAlone) {
  const std::string home = simtest::MakeTempDir();
  // The dialog: to player 1's right, A, the key J, on to the scale and A twice, then on to OK
  // and A.
  auto r =
      RunSim({},
             "joy 1 32767 0\ntick\npress F10\n" + kPadNext + kPadA + "press J\n" +
                 Repeat(kPadNext, 9) + kPadA + kPadA + Repeat(kPadNext, kRows - 10 + 1) + kPadA +
                 // The context menu: right click, then the first item (Stay on top).
                 "click 100 100 right\n" + kPadNext + kPadA + "dump\n",
             PlayDir(), "", false, home);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ExpectEntries(home, {{"player1.right", "J"}, {"scale", "2"}});
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0]["StayOnTop"].boolean);
  EXPECT_TRUE(d[0]["TitleVisible"].boolean) << "the A presses in the boxes start no game";
}

TEST(Gamepad, StartOrElseButtonOneStartsAGameOnTheTitleScreen) {
  const struct {
    const char* why;
    const char* script;
    bool started;
    bool twoPlayers;
  } cases[] = {
      {"pad 1: one player", "joy 1 32767 1\ntick 2\n", true, false},
      {"pad 2: two players", "joy 2 32767 1\ntick 2\n", true, true},
      {"button 2 starts nothing", "joy 1 32767 2\ntick 2\n", false, false},
      {"pad 1's Start: one player", "joy 1 32767 0 down\ntick 2\n", true, false},
      {"pad 2's Start: two players", "joy 2 32767 0 down\ntick 2\n", true, true},
      {"a pad with Start starts nothing with button 1", "joy 1 32767 1 up\ntick 2\n", false, false},
      {"B cancels the dialog, and its press starts nothing",
       "press F10\njoy 1 32767 2\ntick 2\njoy 1 32767 0\ntick 2\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, std::string(c.script) + "dump\n", PlayDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(!d[0]["TitleVisible"].boolean, c.started);
    EXPECT_EQ(d[0]["TwoPlayers"].boolean, c.twoPlayers);
  }
}

TEST(Gamepad, StartPausesAndGoesOnInPlay) {
  const struct {
    const char* why;
    std::string script;  // after F1 and a tick
    bool paused;
  } cases[] = {
      {"pressed", "joy 1 32767 0 up\ntick\njoy 1 32767 0 down\ntick\n", true},
      {"held on, then let go", "joy 1 32767 0 down\ntick 3\njoy 1 32767 0 up\ntick\n", true},
      {"pressed twice",
       "joy 1 32767 0 down\ntick\njoy 1 32767 0 up\ntick\njoy 1 32767 0 down\ntick\n", false},
      {"pad 2's Start", "joy 2 32767 0 down\ntick\n", true},
      {"button 1 of a pad without Start jumps and never pauses",
       "joy 1 32767 0\ntick\njoy 1 32767 1\ntick\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, "press F1\ntick\n" + c.script + "dump\n", PlayDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FALSE(d[0]["TitleVisible"].boolean);
    EXPECT_EQ(d[0]["Paused"].boolean, c.paused);
  }
  // The Start that began the game, still held, does not pause it.
  auto r = RunSim({}, "joy 1 32767 0 down\ntick 3\ndump\n", PlayDir());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FALSE(d[0]["TitleVisible"].boolean);
  EXPECT_FALSE(d[0]["Paused"].boolean);
}

}  // namespace
}  // namespace vorpa
