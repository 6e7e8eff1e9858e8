// vorpa-sim's own promises: options, exit codes, the script's commands and the output lines.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/sim/SimRun.h"

namespace {

using simtest::Json;
using simtest::RunSim;

TEST(SimUsage, BadUsageExitsWithTwoBeforeTheGameStarts) {
  // RunSim appends its own script path to these options, so the third row passes two script names
  // and the fourth three.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--no-music-library", "--music-init-fails"},
      {"/nonexistent/script.txt"},
      {"a.txt", "b.txt"},
  };
  for (const auto& options : cases) {
    auto r = RunSim(options, "dump\n");
    EXPECT_EQ(r.exitCode, 2) << options[0];
    EXPECT_TRUE(r.lines.empty()) << options[0];
    EXPECT_FALSE(r.errors.empty()) << options[0];
  }
  auto r = RunSim({}, "dump\n", "/nonexistent/dir");
  EXPECT_EQ(r.exitCode, 2);
  // An option without its value, at the end of the line.
  const int status = std::system((simtest::SimPath() + " --arg 2>/dev/null </dev/null").c_str());
  // RunSim cannot make this case, since the script path it puts last would be taken as the value
  // of --arg. system() returns a wait status, in which exit code 2 is 512 on Linux, so the code is
  // taken out first.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(SimScript, FailedLinesReportAnErrorAndTheRestStillRuns) {
  // Several of these sit one step past a value accepted in a test below: Lives -2 against -1, Tag
  // 3 against 2, an enemy's Dir 256 against 255.
  const std::vector<std::string> bad = {
      "bogus", "tick x", "tick -1", "press BOGUS", "press 70000", "down", "joy 3 0 0",
      "joy 1 70000 0", "goto 256", "mouse 1", "answer MAYBE", "set Nothing 1", "set Lives 200",
      "set Level -1", "set PlayerX[3] 1", "set Grid[300] 1", "set Enemies[1].Speed 1",
      "set Lives abc", "dump partial", "menu &Nothing", "frame",
      // Values the game never holds.
      "set Lives -2", "set JumpPhase[1] 20", "set JumpPhase[2] -1", "set Walk[1] 3",
      "set PlayerX[1] 2147483647", "set PlayerY[2] -2000000", "set Score[1] -1",
      "set Enemies[1].X 2000000", "set Enemies[1].Dir 256", "set Enemies[1].Frame -1",
      "set BulletX -2147483648", "set EnemyCount 101", "set Tag 3",
  };
  // A run of its own keeps the bad line at number 1 and its effects away from the others. The dump
  // after it proves the script went on, while the exit code still remembers the error.
  for (const auto& line : bad) {
    auto r = RunSim({}, line + "\ndump\n");
    EXPECT_EQ(r.exitCode, 1) << line;
    ASSERT_EQ(r.Events("error").size(), 1u) << line;
    EXPECT_NE(r.Events("error")[0]["text"].text.find("line 1"), std::string::npos) << line;
    EXPECT_EQ(r.Dumps().size(), 1u) << line;
  }
}

TEST(SimScript, CommentsAndBlankLinesAreSkippedAndLineNumbersCount) {
  auto r = RunSim({}, "# a comment\n\n   \ndump\n  # indented comment\nbogus\n");
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.Events("error").size(), 1u);
  EXPECT_EQ(r.Events("error")[0]["text"].text.rfind("line 6:", 0), 0u);
  EXPECT_EQ(r.Dumps().size(), 1u);
}

TEST(SimScript, TicksAdvanceThirtyMillisecondsEach) {
  auto r = RunSim({}, "tick\ndump\ntick 10\ndump\ntick 0\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["tick"].Int(), 1);
  EXPECT_EQ(d[1]["tick"].Int(), 11);
  EXPECT_EQ(d[2]["tick"].Int(), 11);
}

TEST(SimScript, SetReachesEveryKindOfStateAndDumpShowsIt) {
  auto r = RunSim({}, R"(set Lives -1
set Level 255
set EditorEnabled 1
set TwoPlayers true
set PlayerX[2] -17
set Dead[1] 1
set Grid[21] 11
set EnemyCount 2
set Enemies[2].Dir 255
set Timer1 0
set Tag 2
set ParticleGravity 0.1
dump full
)");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  EXPECT_EQ(d["Lives"].Int(), -1);
  EXPECT_EQ(d["Level"].Int(), 255);
  EXPECT_TRUE(d["EditorEnabled"].boolean);
  EXPECT_TRUE(d["TwoPlayers"].boolean);
  // Players and enemies count from 1 in a set command but from 0 in the dump, so PlayerX[2] is
  // item 1.
  EXPECT_EQ(d["PlayerX"][1].Int(), -17);
  EXPECT_TRUE(d["Dead"][0].boolean);
  EXPECT_FALSE(d["Dead"][1].boolean);
  // Grid counts from 0 in both: byte 21 starts at digit 2 * 21 = 42, and 11 is 0b in hex.
  EXPECT_EQ(d["Grid"].text.substr(42, 2), "0b");
  ASSERT_EQ(d["Enemies"].items.size(), 2u);
  EXPECT_EQ(d["Enemies"][1]["Dir"].Int(), 255);
  EXPECT_FALSE(d["Timer1"].boolean);
  EXPECT_EQ(d["Tag"].Int(), 2);
  // Text, not number, is compared: read back as a double, a plain 0.1 would pass as well and the
  // 17 digits would go unchecked.
  EXPECT_EQ(d["ParticleGravity"].text, "0.10000000000000001");
  EXPECT_EQ(d["Particles"].kind, Json::Kind::Array);
}

TEST(SimScript, LinesAfterTheWindowClosedCannotBeCarriedOut) {
  auto r = RunSim({}, "close\ndump\n", simtest::MakeDirWithEmptyLevel());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.Dumps().empty());
  EXPECT_EQ(r.Trace(), (std::vector<std::string>{"music:initTonrix", "music:playModule:title.mod",
                                                 "music:shutdownTonrix",
                                                 "error:line 2: the game has ended: dump"}));
}

TEST(SimScript, InputCommandsAreAcceptedWithTheirKeyNames) {
  auto r = RunSim({}, R"(press UP
down LEFT
up LEFT
press 65
press a
ctrl X
joy 1 40000 3
joy 2 0 1 down
joy 2 none
mouse 100 -3
deactivate
activate
answer YES
dump
)");
  EXPECT_EQ(r.exitCode, 0) << r.lines.back();
  EXPECT_TRUE(r.Events("error").empty());
}

TEST(SimScript, AnswersGoToTheNextBox) {
  auto r = RunSim({"--no-display-mode"}, "answer NO\npress F8\npress F8\n", simtest::MakeDirWithEmptyLevel());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto boxes = r.Events("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["answer"].text, "NO");
  EXPECT_EQ(boxes[1]["answer"].text, "OK");
}

TEST(SimScript, FrameAndBackBufferArePicturesOfTheClientArea) {
  const std::string dir = simtest::MakeTempDir();
  auto r = RunSim({}, "tick\nframe shown.png\nbackbuffer buffer.png\n", dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  for (const char* name : {"/shown.png", "/buffer.png"}) {
    // The relative names land in dir, the game's working directory. A picture that was not written
    // reads as width 0 and fails the size check.
    const simtest::Png png = simtest::ReadPng(dir + name);
    EXPECT_EQ(png.width, 479) << name;
    EXPECT_EQ(png.height, 359) << name;
  }
  auto bad = RunSim({}, "frame /nonexistent/dir/x.png\n");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.Events("error").size(), 1u);
}

TEST(SimScript, ReadsStandardInputForADash) {
  const std::string dir = simtest::MakeTempDir();
  const std::string command = simtest::SimPath() + " --dir " + dir + " - > " + dir + "/out.txt";
  FILE* pipe = popen(command.c_str(), "w");
  ASSERT_NE(pipe, nullptr);
  std::fputs("tick 2\ndump\n", pipe);
  // pclose shuts the pipe, which is the end of the script for the child, and waits, so out.txt is
  // complete when read.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream out(dir + "/out.txt");
  std::string line;
  // Without this flag the loop would pass when no dump came out.
  bool dumped = false;
  while (std::getline(out, line)) {
    const Json o = simtest::ParseJson(line);
    if (o.Has("tick")) {
      EXPECT_EQ(o["tick"].Int(), 2);
      dumped = true;
    }
  }
  EXPECT_TRUE(dumped);
}

}  // namespace
