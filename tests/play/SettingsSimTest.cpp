// The settings file as the game reads it at start-up, through vorpa-sim with a scratch
// XDG_CONFIG_HOME: remapped keys of either player, the pad's buttons, the volumes, and what
// the game does with lines it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;

// Player 1 at (24, 312), player 2 at (36, 312), a switch under player 2's first step right and
// steel in the air that it clears.
std::string SettingsDir() {
  // Each call makes a fresh directory, so no run sees another's files. A cell is 24 pixels each
  // way: the @ in column 1 of the row with index 13 stands at x = 1 * 24 = 24 and y = 13 * 24 =
  // 312.
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                              "......S", ".", ".", ".@o"})});
  return dir;
}

// A config home holding settings.ini with text; none at all when text is empty.
std::string ConfigHome(const std::optional<std::string>& text) {
  std::string home = simtest::MakeTempDir();
  // Only nullopt leaves the file out; an empty string would still write an empty file. Without
  // text even the vorpa directory is missing, which the last test of this file relies on.
  if (text) {
    std::filesystem::create_directories(home + "/vorpa");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a simulator run can read it. Binary mode keeps the line ends as given, so the text
    // can later be compared byte for byte.
    std::ofstream(home + "/vorpa/settings.ini", std::ios::binary) << *text;
  }
  return home;
}

// Reducing a change to its direction keeps the checks free of exact speeds and points: moves of
// -12 and -4 both give -1.
int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Keys held for n ticks, then let go.
std::string Hold(const std::string& key, int n) {
  // The key goes up within the same piece of script, so it cannot still move a player during the
  // next check. Hold("J", 3) gives "down J", "tick 3", "up J", a line each.
  return "down " + key + "\ntick " + std::to_string(n) + "\nup " + key + "\n";
}

// Each case is one simulator run whose checks follow one another without a restart, so their order
// matters: player 2 must have walked onto the switch with L before K can score.
TEST(SettingsFile, EachFileMakesTheKeysDoWhatItSays) {
  struct Check {
    std::string keys;  // then a dump, compared with the one before
    const char* field;
    int player;     // 1 or 2
    // Y grows downwards, so a jump shows as -1. A 0 demands that the keys leave the field exactly
    // as it was.
    int direction;  // of field's change: -1, 0 or 1
  };
  // In the joy lines of the pad case 32767 holds the stick in the middle and the last number is a
  // mask of buttons: 1 is button 1, 4 (1 << 2) is button 3.
  struct Case {
    const char* why;
    std::optional<std::string> settings;  // nullopt: no file
    const char* game;                     // F1 or F2
    std::vector<Check> checks;
  } cases[] = {
      {"no file: the arrows walk player 1",
       std::nullopt,
       "F1",
       {{Hold("LEFT", 3), "PlayerX", 1, -1}, {Hold("RIGHT", 3), "PlayerX", 1, 1}}},
      {"player 1's left remapped, in any case: J walks, Left no longer, Right still",
       "[Keys]\nPlayer1.Left = j\n",
       "F1",
       {{Hold("J", 3), "PlayerX", 1, -1},
        {Hold("LEFT", 3), "PlayerX", 1, 0},
        {Hold("RIGHT", 3), "PlayerX", 1, 1}}},
      {"player 1's jump on the keypad",
       "[keys]\nplayer1.jump = Keypad8\n",
       "F1",
       {{Hold("UP", 2), "PlayerY", 1, 0}, {Hold("KEYPAD8", 2), "PlayerY", 1, -1}}},
      {"player 2's right and switch remapped: L walks onto the switch, K flips it",
       "[keys]\nplayer2.right = L\nplayer2.switch = K\n",
       "F2",
       {{Hold("D", 3), "PlayerX", 2, 0},
        {Hold("L", 6), "PlayerX", 2, 1},
        {Hold("S", 1), "Score", 2, 0},
        {Hold("K", 1), "Score", 2, 1}}},
      {"a line that is no entry is skipped, the rest counts",
       "[keys]\nthis is not a setting\n=\n[\nplayer1.left = J\n",
       "F1",
       {{Hold("J", 3), "PlayerX", 1, -1}}},
      {"an unknown key name, a key not for the taking and an entry of another section keep "
       "the defaults",
       "[keys]\nplayer1.left = Banana\nplayer1.jump = F3\n[sound]\nplayer1.right = J\n",
       "F1",
       {{Hold("LEFT", 3), "PlayerX", 1, -1},
        {Hold("J", 3), "PlayerX", 1, 0},
        {Hold("UP", 2), "PlayerY", 1, -1}}},
      {"the pad's jump on button 3: button 1 no longer jumps",
       "[pad]\njump = 3\n",
       "F1",
       {{"joy 1 32767 1\ntick 2\n", "PlayerY", 1, 0},
        {"joy 1 32767 4\ntick 2\n", "PlayerY", 1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string script = std::string("press ") + c.game + "\ntick 2\ndump\n";
    for (const Check& k : c.checks) script += k.keys + "dump\n";
    auto r = RunSim({}, script, SettingsDir(), "", false, ConfigHome(c.settings));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    // The dump before the first check makes one more than there are checks, and d[n + 1] below
    // needs it. A failed ASSERT leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(d.size(), c.checks.size() + 1);
    for (std::size_t n = 0; n < c.checks.size(); ++n) {
      const Check& k = c.checks[n];
      const auto i = static_cast<std::size_t>(k.player - 1);
      const long long before = d[n][k.field][i].Int(), after = d[n + 1][k.field][i].Int();
      EXPECT_EQ(Sign(after - before), k.direction)
          << k.keys << ": from " << before << " to " << after;
    }
  }
}

TEST(SettingsFile, PauseAndFullScreenFollowTheirKeys) {
  const std::string remapped = ConfigHome("[keys]\npause = X\nfullscreen = F12\n");
  // X pauses and PAUSE then resumes, so both keys toggle the same state. The second PAUSE pauses
  // again without a dump of its own, so F8 and F12 are tried in a paused game.
  auto r = RunSim({},
                  "press F1\ntick 2\npress P\ndump\npress X\ndump\npress PAUSE\ndump\n"
                  "press PAUSE\npress F8\ndump\npress F12\ndump\n",
                  SettingsDir(), "", false, remapped);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_FALSE(d[0]["Paused"].boolean) << "P is no longer the pause key";
  EXPECT_TRUE(d[1]["Paused"].boolean);
  EXPECT_FALSE(d[2]["Paused"].boolean) << "the Pause key pauses whatever the file says";
  EXPECT_FALSE(d[3]["FullScreen"].boolean) << "F8 is no longer the full-screen key";
  EXPECT_TRUE(d[4]["FullScreen"].boolean);
}

// The music library's calls up to the title's tune: the volumes come before it, and only when
// the file changes them.
TEST(SettingsFile, TheVolumesReachTheMusicBeforeTheTitleTune) {
  // A setVolume call carries both volumes, music first, and an entry that is missing or out of
  // range goes in as its default: "music = 0" with "effects = 101" gives "0 100".
  const struct {
    const char* why;
    std::optional<std::string> settings;
    std::vector<std::string> calls;
  } cases[] = {
      {"no file", std::nullopt, {"music:initTonrix"}},
      {"the defaults written out", "[sound]\nmusic = 100\neffects = 100\n", {"music:initTonrix"}},
      {"music lowered", "[sound]\nmusic = 40\n", {"music:initTonrix", "music:setVolume:40 100"}},
      {"both, one out of range",
       "[sound]\nmusic = 0\neffects = 101\n",
       {"music:initTonrix", "music:setVolume:0 100"}},
      {"effects off", "[sound]\neffects = 0\n", {"music:initTonrix", "music:setVolume:100 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, "tick 1\n", SettingsDir(), "", false, ConfigHome(c.settings));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::vector<std::string> calls;
    for (const std::string& t : r.Trace()) {
      // Stopping at the first tune is what checks the order: a volume set after it would not be
      // collected, and the case would miss its call. Events of other kinds are passed over.
      if (t.starts_with("music:playModule:")) break;
      if (t.starts_with("music:")) calls.push_back(t);
    }
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(SettingsFile, TheGameNeverWritesTheFileByItself) {
  // The comment line and the unusable key name are there to be lost: a file written anew from the
  // parsed settings would not hold them, so the comparison below would notice.
  const std::string text = "# mine\n[keys]\nplayer1.left = Banana\n";
  const std::string home = ConfigHome(text);
  auto r = RunSim({}, "press F1\ntick 5\n", SettingsDir(), "", false, home);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(simtest::ReadAll(home + "/vorpa/settings.ini"), text);
  const std::string none = ConfigHome(std::nullopt);
  r = RunSim({}, "press F1\ntick 5\n", SettingsDir(), "", false, none);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_FALSE(std::filesystem::exists(none + "/vorpa"));
}

}  // namespace
}  // namespace vorpa
