// The settings file as the game reads it at start-up, through vorpa-sim with a scratch
// XDG_CONFIG_HOME: remapped keys of either player, the pad's buttons, and what the game does
// with lines it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;

// Player 1 at (24, 312), player 2 at (36, 312), a switch under player 2's first step right and
// steel in the air that it clears.
std::string SettingsDir() {
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                              "......S", ".", ".", ".@o"})});
  return dir;
}

// A config home holding settings.ini with text; none at all when text is empty.
std::string ConfigHome(const std::optional<std::string>& text) {
  const std::string home = simtest::MakeTempDir();
  if (text) {
    std::filesystem::create_directories(home + "/vorpa");
    std::ofstream(home + "/vorpa/settings.ini", std::ios::binary) << *text;
  }
  return home;
}

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(SettingsFile, EachFileMakesTheKeysDoWhatItSays) {
  struct Case {
    const char* why;
    std::optional<std::string> settings;  // nullopt: no file
    const char* game;                     // F1 or F2
    const char* keys;                     // between the start and the dump
    const char* field;
    int player;     // 1 or 2
    int direction;  // of field's change from before the keys: -1, 0 or 1
  } cases[] = {
      {"no file: Left walks player 1", std::nullopt, "F1", "down LEFT\ntick 3\nup LEFT", "PlayerX",
       1, -1},
      {"player 1's left remapped, in any case: J walks", "[keys]\nplayer1.left = j\n", "F1",
       "down J\ntick 3\nup J", "PlayerX", 1, -1},
      {"player 1's left remapped: Left no longer walks", "[Keys]\nPlayer1.Left = J\n", "F1",
       "down LEFT\ntick 3\nup LEFT", "PlayerX", 1, 0},
      {"player 1's left remapped: the other keys stay", "[keys]\nplayer1.left = J\n", "F1",
       "down RIGHT\ntick 3\nup RIGHT", "PlayerX", 1, 1},
      {"player 1's jump on the keypad", "[keys]\nplayer1.jump = Keypad8\n", "F1",
       "down KEYPAD8\ntick 2\nup KEYPAD8", "PlayerY", 1, -1},
      {"player 2's right remapped: L walks player 2", "[keys]\nplayer2.right = L\n", "F2",
       "down L\ntick 3\nup L", "PlayerX", 2, 1},
      {"player 2's right remapped: D no longer walks", "[keys]\nplayer2.right = L\n", "F2",
       "down D\ntick 3\nup D", "PlayerX", 2, 0},
      {"player 2's switch remapped: K flips the switch",
       "[keys]\nplayer2.right = L\n"
       "player2.switch = K\n",
       "F2", "down L\ntick 6\nup L\ndown K\ntick\nup K", "Score", 2, 1},
      {"a line that is no entry is skipped, the rest counts",
       "[keys]\nthis is not a setting\n=\n[\nplayer1.left = J\n", "F1", "down J\ntick 3\nup J",
       "PlayerX", 1, -1},
      {"an unknown key name keeps the default", "[keys]\nplayer1.left = Banana\n", "F1",
       "down LEFT\ntick 3\nup LEFT", "PlayerX", 1, -1},
      {"F1 to F4 and Esc are not for the taking", "[keys]\nplayer1.jump = F3\n", "F1",
       "down UP\ntick 2\nup UP", "PlayerY", 1, -1},
      {"an entry under another section is not a key", "[sound]\nplayer1.left = J\n", "F1",
       "down LEFT\ntick 3\nup LEFT", "PlayerX", 1, -1},
      {"the pad's jump on button 3", "[pad]\njump = 3\n", "F1", "joy 1 32767 4\ntick 2", "PlayerY",
       1, -1},
      {"the pad's jump on button 3: button 1 no longer jumps", "[pad]\njump = 3\n", "F1",
       "joy 1 32767 1\ntick 2", "PlayerY", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto r = RunSim({}, std::string("press ") + c.game + "\ntick 2\ndump\n" + c.keys + "\ndump\n",
                    SettingsDir(), "", false, ConfigHome(c.settings));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 2u);
    const auto i = static_cast<std::size_t>(c.player - 1);
    EXPECT_EQ(Sign(d[1][c.field][i].Int() - d[0][c.field][i].Int()), c.direction)
        << "from " << d[0][c.field][i] << " to " << d[1][c.field][i];
  }
}

TEST(SettingsFile, PauseAndFullScreenFollowTheirKeys) {
  const std::string remapped = ConfigHome("[keys]\npause = X\nfullscreen = F12\n");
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

TEST(SettingsFile, TheGameNeverWritesTheFileByItself) {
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
