// Program start and end as the player meets them: the state after start-up, the order of the
// music calls and boxes, the first argument, the title screen and its context menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <fstream>

#include "tests/sim/SimRun.h"

namespace {

using simtest::Hex;
using simtest::Json;
using simtest::RunSim;

// The first test checks that each of these keys is present in a dump, so a key that is dropped or
// renamed fails there by name even where no other test reads its value. Window, Background and
// Display are read below but are not in this list.
const std::vector<std::string> kContractKeys = {
    "tick", "Level", "Lives", "TwoPlayers", "EditorMode", "EditorEnabled", "FullScreen",
    "JoystickSteering", "PlayerX", "PlayerY", "AnimStep", "Facing", "Walk", "JumpPhase",
    "Score", "Dead", "HitCol", "HitRow", "BulletX", "BulletY", "EditorTile", "CursorCol",
    "CursorRow", "PivotX", "PivotY", "SpinAngle", "FireballX", "FireballY", "EnemyCount",
    "Enemies", "ParticleCount", "ParticleGravity", "MessageX", "Message", "Caption", "Tag",
    "TitleVisible", "Timer1", "Timer2", "Timer2Tag", "ContextMenu", "StayOnTop", "Grid"};

TEST(Startup, WithoutLevelFileTheTitleScreenWaitsOnAnEmptyLevelOne) {
  auto r = RunSim({}, "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The missing file is told once, after the music is bound and before it starts.
  const std::vector<std::string> trace = r.Trace();
  // Fatal on purpose: the lines below index the trace and build a range from begin() + 2, which a
  // shorter trace would not allow.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[0], "music:initTonrix");
  // rfind with position 0 can match only at the very start, so this is a prefix test. The rest of
  // the box's text may change freely, and the streamed entry shows it on failure.
  EXPECT_EQ(trace[1].rfind("messagebox:Cannot find vorpa.dat", 0), 0u) << trace[1];
  EXPECT_EQ((std::vector<std::string>(trace.begin() + 2, trace.end())),
            (std::vector<std::string>{"music:playModule:title.mod", "dump", "music:shutdownTonrix"}));
  const Json d = r.Dumps().at(0);
  for (const auto& key : kContractKeys) EXPECT_TRUE(d.Has(key)) << key;
  EXPECT_EQ(d["tick"].Int(), 0);
  EXPECT_EQ(d["Level"].Int(), 1);
  EXPECT_EQ(d["Lives"].Int(), 6);
  EXPECT_EQ(d["EditorTile"].Int(), 0);
  EXPECT_FALSE(d["Dead"][0].boolean);
  EXPECT_FALSE(d["Dead"][1].boolean);
  EXPECT_FALSE(d["FullScreen"].boolean);
  EXPECT_FALSE(d["EditorEnabled"].boolean);
  // The grid is dumped as hex, two digits a cell: 20 columns by 15 rows make 300 cells, hence 600
  // zeros for an empty level.
  EXPECT_EQ(d["Grid"].text, std::string(600, '0'));
  EXPECT_EQ(d["EnemyCount"].Int(), 0);
  EXPECT_EQ(d["PlayerX"][0].Int(), 0);
  EXPECT_EQ(d["PlayerY"][0].Int(), 0);
  EXPECT_EQ(d["Tag"].Int(), 1);
  EXPECT_EQ(d["Message"].text, "Label1");
  EXPECT_TRUE(d["TitleVisible"].boolean);
  EXPECT_TRUE(d["Timer1"].boolean);
  EXPECT_FALSE(d["Timer2"].boolean);
  EXPECT_EQ(d["Timer2Tag"].Int(), 0);
  // The title screen: its caption and its one-item context menu.
  EXPECT_EQ(d["Caption"].text, "Murel Vorpa (preview version)");
  EXPECT_EQ(d["ContextMenu"].text, "SysMenu");
  EXPECT_FALSE(d["StayOnTop"].boolean);

  // A bordered 479 x 359 window centred on the 1024 x 768 desktop; the background window
  // parked out of sight.
  const Json& w = d["Window"];
  EXPECT_TRUE(w["Bordered"].boolean);
  EXPECT_TRUE(w["Visible"].boolean);
  EXPECT_EQ(w["ClientWidth"].Int(), 479);
  EXPECT_EQ(w["ClientHeight"].Int(), 359);
  // Width is the outer width, and it is halved before the subtraction. The order matters for odd
  // sizes: a width of 485 gives 512 - 242 = 270, while (1024 - 485) / 2 would give 269.
  EXPECT_EQ(w["Left"].Int(), 512 - w["Width"].Int() / 2);
  EXPECT_EQ(w["Top"].Int(), 384 - w["Height"].Int() / 2);
  const Json& b = d["Background"];
  EXPECT_EQ(b["Left"].Int(), -5);
  EXPECT_EQ(b["Top"].Int(), -5);
  EXPECT_EQ(b["Width"].Int(), 1);
  EXPECT_EQ(b["Height"].Int(), 1);
  EXPECT_FALSE(b["Bordered"].boolean);
  EXPECT_TRUE(b["Visible"].boolean);
}

// Level 1 of the file: a start marker, a blob's marker and a pivot on a brick floor.
std::string WriteLevelFile(const std::string& dir, std::string& record) {
  // A record is 300 bytes indexed as row * 20 + column. The caller gets it back through the
  // reference, so that it can work out the grid it expects from the same bytes.
  record.assign(300, '\0');
  for (int col = 0; col < 20; ++col) record[14 * 20 + col] = 1;
  record[10 * 20 + 3] = static_cast<char>(255);
  record[13 * 20 + 5] = 14;
  record[5 * 20 + 10] = 27;
  // A second record full of ones follows the first, so a read from the wrong offset shows up in
  // the grid. The stream is a temporary: it is flushed and closed at the end of this statement,
  // before the simulator can open the file.
  std::ofstream(dir + "/vorpa.dat", std::ios::binary) << record << std::string(300, '\1');
  return dir;
}

TEST(Startup, ALevelFileThatIsNoRegularFileStartsAsIfThereWereNone) {
  // A FIFO with no writer used to hold the game in its open before any window showed, and a
  // device was read as a level.
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    const std::string dir = simtest::MakeTempDir();
    const std::string file = dir + "/vorpa.dat";
    const bool fifo = std::string(kind) == "fifo";
    // Both calls return 0 on success, so one assertion covers either kind. It stands before the
    // thread is started, since a fatal failure returns from the test at once.
    ASSERT_EQ(fifo ? mkfifo(file.c_str(), 0666) : symlink("/dev/urandom", file.c_str()), 0);
    // A start that still waits after 20 s is the fault: a writer then lets it go on.
    std::mutex m;
    std::condition_variable cv;
    bool done = false, released = false;
    // Opening the FIFO for writing is what lets a blocked reader go on, so a start that hangs ends
    // in a failed expectation and not in a test that never returns. For the device there is
    // nothing to release and the thread ends at once.
    std::thread releaser([&] {
      std::unique_lock<std::mutex> lock(m);
      // The predicate is checked before the first sleep as well, so a run that finished before
      // this thread got here is noticed although its notification came too early.
      if (!fifo || cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) return;
      released = true;
      const int fd = open(file.c_str(), O_WRONLY);
      if (fd >= 0) close(fd);
    });
    auto r = RunSim({}, "dump\n", dir);
    {
      // The flag is set under the waiter's mutex, so it cannot change between the waiter's check
      // and its sleep. The lock is given up before the join, because the waiter must take it again
      // to return.
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_one();
    // The join comes before the assertions: it makes reading released free of a race, and a fatal
    // assertion that left the test with the thread still joinable would end the whole program.
    releaser.join();
    EXPECT_FALSE(released) << "the start waited for a writer";
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.Dumps().at(0)["Grid"].text, std::string(600, '0'));
    EXPECT_TRUE(r.Dumps().at(0)["TitleVisible"].boolean);
  }
}

TEST(Startup, LevelOneIsLoadedAndSetUpBeforeTheTitleMusic) {
  std::string record;
  const std::string dir = WriteLevelFile(simtest::MakeTempDir(), record);
  auto r = RunSim({}, "dump\n", dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  // The markers of players and enemies are gone from the grid; the pivot stays.
  std::string expected = record;
  // Row 10, column 3 held the player's marker and row 13, column 5 the enemy's. Only these two
  // cells are cleared in the expected grid, so a change to any other cell fails.
  expected[10 * 20 + 3] = 0;
  expected[13 * 20 + 5] = 0;
  EXPECT_EQ(d["Grid"].text, Hex(expected));
  // Cells are 24 pixels wide and high: column 3 gives 72 and row 10 gives 240. The second player
  // stands 12 pixels further right, at 84.
  EXPECT_EQ(d["PlayerX"][0].Int(), 72);
  EXPECT_EQ(d["PlayerX"][1].Int(), 84);
  EXPECT_EQ(d["PlayerY"][0].Int(), 240);
  ASSERT_EQ(d["EnemyCount"].Int(), 1);
  // The enemy's cell at column 5, row 13 becomes 5 * 24 = 120 and 13 * 24 = 312.
  EXPECT_EQ(d["Enemies"][0]["X"].Int(), 120);
  EXPECT_EQ(d["Enemies"][0]["Y"].Int(), 312);
  EXPECT_EQ(d["Enemies"][0]["Frame"].Int(), 22);
  // The pivot is placed at the middle of its cell, not at the corner: 10 * 24 + 12 = 252 and 5 *
  // 24 + 12 = 132.
  EXPECT_EQ(d["PivotX"].Int(), 252);
  EXPECT_EQ(d["PivotY"].Int(), 132);
  EXPECT_EQ(d["BulletX"].Int(), -40);
  EXPECT_EQ(d["HitCol"].Int(), -1000);
  EXPECT_EQ(d["CursorCol"].Int(), -1000);
  EXPECT_EQ(d["FireballX"].Int(), -1000);
  EXPECT_EQ(d["ParticleCount"].Int(), 0);
  // 0.3 exactly, written so that it reads back as the same double.
  EXPECT_EQ(d["ParticleGravity"].text, "0.29999999999999999");
  EXPECT_EQ(d["Lives"].Int(), 6);
}

struct ArgumentCase {
  const char* argument;
  bool fullScreen;
};

class FirstArgument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(FirstArgument, OnlyTheExactFullScreenArgumentSwitchesTheDisplay) {
  const ArgumentCase& c = GetParam();
  auto r = RunSim({"--arg", c.argument}, "dump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  EXPECT_EQ(d["FullScreen"].boolean, c.fullScreen);
  EXPECT_EQ(d["Window"]["Bordered"].boolean, !c.fullScreen);
  EXPECT_EQ(d["Display"][0].Int(), c.fullScreen ? 480 : 1024);
  EXPECT_EQ(d["Display"][2].Int(), c.fullScreen ? 16 : 32);
  // The directory has a level file, so no box about a missing one is due. An empty list therefore
  // also shows that an unknown argument is passed over without a message.
  EXPECT_TRUE(r.Events("messagebox").empty());
  EXPECT_FALSE(d["EditorMode"].boolean);
}

// One argument matches; the others are near misses in case, dashes, a trailing blank or an extra
// letter, plus the empty string, so a comparison by prefix or without regard to case fails.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstArgument,
    testing::Values(ArgumentCase{"w", false}, ArgumentCase{"W", false},
                    ArgumentCase{"--fullscreen", true}, ArgumentCase{"--FULLSCREEN", false},
                    ArgumentCase{"--Fullscreen", false}, ArgumentCase{"fullscreen", false},
                    ArgumentCase{"-fullscreen", false}, ArgumentCase{"--fullscreen ", false},
                    ArgumentCase{"--fullscreenx", false}, ArgumentCase{"", false},
                    ArgumentCase{"ww", false}),
    [](const testing::TestParamInfo<ArgumentCase>& info) {
      // Test names may hold only letters, digits and underscores, and must differ. The index keeps
      // them apart once other characters are replaced: "--fullscreen" becomes case2___fullscreen,
      // and the empty argument still gets the name case9_.
      std::string name = "case" + std::to_string(info.index) + "_";
      for (const char* c = info.param.argument; *c; ++c) {
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

TEST(Startup, MissingMusicLibraryShowsOneBoxAndEverythingElseRunsSilently) {
  auto r = RunSim({"--no-music-library"}, "dump\npress F1\ntick 5\ndump\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // One box before the window shows, no music call at all (not even for the game), and a
  // clean end.
  EXPECT_EQ(r.Trace(), (std::vector<std::string>{"messagebox:Cannot find tonrix.dll! No music...",
                                                 "dump", "dump"}));
  const Json box = r.Events("messagebox").at(0);
  EXPECT_EQ(box["caption"].text, "Murel Vorpa");
  EXPECT_EQ(box["answer"].text, "OK");
  const Json playing = r.Dumps().at(1);
  // Five ticks were counted after F1, so the game really runs without the library.
  EXPECT_EQ(playing["tick"].Int(), 5);
  EXPECT_FALSE(playing["TitleVisible"].boolean);
  EXPECT_TRUE(playing["Timer1"].boolean);
}

TEST(Startup, MusicThatCannotStartShowsOneBoxAndIsStillCalled) {
  auto r = RunSim({"--music-init-fails"}, "", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Unlike a missing library, a failed start leaves the functions callable, so play and shutdown
  // still follow the box. The script is empty, hence no dump entry in the trace.
  EXPECT_EQ(r.Trace(),
            (std::vector<std::string>{"music:initTonrix", "messagebox:Cannot initialize Tonrix",
                                      "music:playModule:title.mod", "music:shutdownTonrix"}));
  EXPECT_EQ(r.Events("messagebox").at(0)["caption"].text, "Murel Vorpa");
}

TEST(Startup, StayOnTopTogglesItsMarkAndTheTopmostWindow) {
  auto r = RunSim({}, "menu &Stay on top\ndump\nmenu &Stay on top\ndump\nmenu &Stay on top\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The item is chosen three times, so the mark goes on, off, on: only the middle dump has it
    // off.
    const bool on = i != 1;
    EXPECT_EQ(dumps[i]["StayOnTop"].boolean, on) << i;
    EXPECT_EQ(dumps[i]["Window"]["Topmost"].boolean, on) << i;
  }
}

TEST(Startup, AGameStartTakesTheContextMenuAway) {
  auto r = RunSim({}, "press F1\ndump\nmenu &Stay on top\n");
  // The run fails at the last command, which names an item of a menu that is no longer there. The
  // dump read below was written before that.
  EXPECT_EQ(r.exitCode, 1);
  const Json d = r.Dumps().at(0);
  EXPECT_TRUE(d["ContextMenu"].IsNull());
  EXPECT_EQ(d["Caption"].text, "Murel Vorpa");
  EXPECT_FALSE(d["TitleVisible"].boolean);
  ASSERT_EQ(r.Events("error").size(), 1u);
}

TEST(Startup, EditorArgumentOpensTheEditorOnLevelOne) {
  auto r = RunSim({"--arg", "--editor"}, "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  EXPECT_TRUE(d["EditorEnabled"].boolean);
  EXPECT_TRUE(d["EditorMode"].boolean);
  EXPECT_FALSE(d["TitleVisible"].boolean);
  EXPECT_EQ(d["Level"].Int(), 1);
  // The title screen has SysMenu in this place, so the editor must have put its own menu there
  // during the start.
  EXPECT_EQ(d["ContextMenu"].text, "pmEdit");
  EXPECT_EQ(d["Caption"].text, "Editing level 1");
}

}  // namespace
