// A game played in the real program on a private X server, its keys typed by xdotool (a death
// in the water, the level again, a door), recorded into last.vrep; that file watched in
// vorpa-sim ends in the state the program ended in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"
#include "tests/toolkit/Xvfb.h"

namespace {

// The program from its folder, the levels of levelFile, recording into userData.
pid_t StartGame(const std::string& levelFile, const std::string& userData) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(VORPA_GAME_DIR) != 0) _exit(126);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (userData + "/no-config").c_str(), 1);
    setenv("LSAN_OPTIONS", "suppressions=" VORPA_LSAN_SUPPRESSIONS, 1);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    const std::string levels = "--levels=" + levelFile;
    execl("./vorpa", "./vorpa", levels.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool WaitForExit(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(ReplayWindow, AGamePlayedInTheProgramIsWatchedInVorpaSimToTheSameEnd) {
  tk::testing::Xvfb x("1024x768");
  ASSERT_TRUE(x.Running());
  const std::string dir = simtest::MakeTempDir();
  vorpa::test::WriteLevelFile(dir, vorpa::test::DeathAndDoorLevels());
  const std::string userData = simtest::MakeTempDir();
  const pid_t game = StartGame(dir + "/vorpa.dat", userData);
  ASSERT_GT(game, 0);
  ASSERT_TRUE(x.Run(std::string("xdotool search --sync --name '^") +
                    "Murel Vorpa \\(preview version\\)$' windowfocus --sync"));
  Pause(300);
  // Right into the water past the gems (about 50 ticks), SPACE for the level again, then
  // left through the door. The ticks each key lands on are the program's to record.
  const struct {
    const char* keys;
    int thenMs;
  } steps[] = {
      {"key F1", 200},    {"keydown Right", 2200}, {"keyup Right", 800},
      {"key space", 300}, {"keydown Left", 1000},  {"keyup Left", 300},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(x.Run(std::string("xdotool ") + step.keys)) << step.keys;
    Pause(step.thenMs);
  }
  // A game under way has the plain caption.
  ASSERT_TRUE(x.RequestClose("Murel Vorpa"));
  ASSERT_TRUE(WaitForExit(game, 10));

  const std::string last = userData + "/vorpa/replays/last.vrep";
  ASSERT_TRUE(std::filesystem::exists(last));
  const auto w =
      simtest::RunSim({"--arg", "--levels=" + dir + "/vorpa.dat", "--arg", "--replay=" + last},
                      "tick 1000\ndump\n", dir);
  ASSERT_EQ(w.exitCode, 0) << w.errors;
  ASSERT_FALSE(w.Dumps().empty());
  const simtest::Json dump = w.Dumps().back();
  const simtest::Json& outcome = dump["Watch"];
  EXPECT_FALSE(outcome["Watching"].boolean);
  EXPECT_TRUE(outcome["Checked"].boolean);
  // The window may have been painted again after the last tick (its showing, the close):
  // the state is what must agree.
  EXPECT_TRUE(outcome["RulesAgree"].boolean) << w.errors;
  // What was played: the water's death, then the door to level 2 (with the door's points).
  EXPECT_EQ(dump["Level"].Int(), 2);
  EXPECT_EQ(dump["Lives"].Int(), 5);
  EXPECT_GE(dump["Score"][0].Int(), 11);
}

}  // namespace
