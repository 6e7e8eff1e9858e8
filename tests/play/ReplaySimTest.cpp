// Replays through vorpa-sim: a game recorded in one run is watched in the next and ends where
// the game ended, frame included; the viewer's keys; best.vrep across games; replays of other
// levels or another version refused; a cut replay played as far as it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/play/ReplayFile.h"
#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;

// Level 1: two gems on the way right into the water; the open door on the left. A fly and the
// fireball move all the while. Level 2: a blob walking, a gem under the start.
std::string GameDir() {
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".........P", ".", ".", "..........f", ".",
                                              ".", ".", ".", ".", ".", ".", "D..@.g.g...w"}),
                             test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                              ".", ".", "..@.g.......b"})});
  return dir;
}

// A death in the water after two gems, the level again with SPACE, the door, then the first
// stick walking and jumping on level 2 into the blob, a pause, and a key held into the close.
constexpr const char* kGame =
    "press F1\n"
    "tick 3\n"
    "down RIGHT\ntick 60\nup RIGHT\n"
    "tick 25\npress SPACE\ntick 5\n"
    "down LEFT\ntick 25\nup LEFT\ntick 10\n"
    "joy 1 60000 0\ntick 12\njoy 1 32767 1\ntick 4\njoy 1 32767 0\ntick 20\njoy 1 none\n"
    "press P\ntick 6\npress P\ntick 30\n"
    "down UP\ntick 2\n";

// A game before it, whose gems move the random seed on, and LEFT held into the new game: what
// the recorded game takes over from before its start.
constexpr const char* kGameBefore = "press F1\ntick 3\ndown RIGHT\ntick 14\nup RIGHT\ndown LEFT\n";

std::string Replays(const std::string& data) { return data + "/vorpa/replays/"; }

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const std::string s = simtest::ReadAll(path);
  return {s.begin(), s.end()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The fields of the game a replay must give back as played.
void ExpectSameGame(const Json& played, const Json& watched) {
  for (const char* key : {"Level", "Lives", "PlayerX", "PlayerY", "Score", "Dead", "Walk",
                          "JumpPhase", "Enemies", "Grid", "SpinAngle", "FireballX", "RandSeed",
                          "ParticleCount", "MessageX", "MessageText", "Paused"}) {
    EXPECT_EQ(played[key], watched[key]) << key;
  }
}

struct Recorded {
  std::string dir, data;
  Json last;  // the dump at the game's end
  std::vector<Json> dumps;
};

// kGame played in a fresh user data folder; every dump kept when dumpEachTick.
Recorded Record(bool dumpEachTick = false) {
  Recorded r{GameDir(), simtest::MakeTempDir(), {}, {}};
  std::string script = kGame;
  if (dumpEachTick) {
    script.clear();
    // The same game with a dump after each tick: "tick N" as N single ticks.
    std::istringstream lines(kGame);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("tick", 0) == 0) {
        const int n = line.size() > 5 ? std::stoi(line.substr(5)) : 1;
        for (int i = 0; i < n; ++i) script += "tick\ndump\n";
      } else {
        script += line + "\n";
      }
    }
  }
  const auto run = RunSim({}, kGameBefore + script + "dump\n", r.dir, r.data);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  r.dumps = run.Dumps();
  if (!r.dumps.empty()) r.last = r.dumps.back();
  return r;
}

simtest::SimResult Watch(const Recorded& r, const std::string& file, const std::string& script,
                         const std::string& config = "") {
  return RunSim({"--arg", "--replay=" + file}, script, r.dir, r.data, false, config);
}

TEST(SimReplay, AGameWatchedEndsInTheStateAndFrameItWasPlayedTo) {
  const Recorded r = Record();
  ASSERT_EQ(r.last["Level"].Int(), 2) << "the door was reached";
  ASSERT_EQ(r.last["Lives"].Int(), 4) << "the water's death and the blob's";
  const std::string last = Replays(r.data) + "last.vrep";
  const std::vector<std::uint8_t> recorded = Bytes(last);
  ASSERT_FALSE(recorded.empty());
  EXPECT_LT(recorded.size(), 400u) << "a few bytes a second";
  const std::string progress = simtest::ReadAll(r.data + "/vorpa/furthest-level");

  // Watched by a player whose keys are others: the replay plays the recorder's.
  const std::string config = simtest::MakeTempDir();
  std::filesystem::create_directories(config + "/vorpa");
  std::ofstream(config + "/vorpa/settings.ini")
      << "[keys]\nplayer1.left = J\nplayer1.right = L\nplayer1.switch = K\n";
  std::filesystem::remove(r.data + "/vorpa/furthest-level");
  const auto w = Watch(r, last, "tick 400\ndump\n", config);
  ASSERT_EQ(w.exitCode, 0) << w.errors;
  const Json watched = w.Dumps().back();
  const Json& outcome = watched["Watch"];
  EXPECT_FALSE(outcome["Watching"].boolean);
  EXPECT_TRUE(outcome["Checked"].boolean);
  EXPECT_TRUE(outcome["RulesAgree"].boolean);
  EXPECT_TRUE(outcome["FrameAgrees"].boolean);
  ExpectSameGame(r.last, watched);
  EXPECT_TRUE(watched["TitleVisible"].boolean) << "back to the title";
  EXPECT_EQ(Bytes(last), recorded) << "a replay watched is not recorded";
  EXPECT_FALSE(std::filesystem::exists(r.data + "/vorpa/furthest-level"))
      << "a door in a replay is no progress";
  EXPECT_FALSE(progress.empty()) << "the game itself kept its progress";

  // A replay whose recorded keys say something else comes out otherwise, and is told so.
  ReplayContents read = ReadReplay(recorded.data(), recorded.size(), "", 0);
  read = ReadReplay(recorded.data(), recorded.size(), read.header.Version(), read.header.levelHash);
  ASSERT_EQ(read.status, ReplayStatus::Ok);
  std::vector<std::uint8_t> changed = recorded;
  // The header's player 1 right key: the recorded RIGHT no longer walks.
  const std::size_t rightKey = 4 + 1 + 1 + read.header.versionLength + 8 + 3 + 2;
  ASSERT_EQ(changed[rightKey], tk::vk::Right);
  changed[rightKey] = 'Q';
  WriteBytes(last, changed);
  const Json other = Watch(r, last, "tick 400\ndump\n").Dumps().back();
  EXPECT_TRUE(other["Watch"]["Checked"].boolean);
  EXPECT_FALSE(other["Watch"]["RulesAgree"].boolean);
  EXPECT_NE(other["Score"], r.last["Score"]) << "no gem taken";
}

TEST(SimReplay, TheViewersKeysPauseSpeedUpAndLeaveAndNoOtherKeyPlays) {
  const Recorded r = Record();
  const std::string last = Replays(r.data) + "last.vrep";
  struct Case {
    const char* what;
    const char* keys;         // pressed after 10 ticks of the replay
    long long ticksAfterTen;  // the replay's ticks 10 timer ticks later
    const char* resume;       // then on to the end
  } cases[] = {
      // vorpa-sim takes a number for a key code: 49, 50 and 52 are the digits 1, 2 and 4.
      {"as played", "", 10, ""},
      {"twice as fast", "press 50\n", 20, ""},
      {"four times as fast", "press 52\n", 40, ""},
      {"4 then 1", "press 52\npress 49\n", 10, ""},
      {"paused", "press P\n", 0, "press P\n"},
      {"paused by the Pause key", "press PAUSE\n", 0, "press PAUSE\n"},
      {"paused and resumed", "press P\npress P\n", 10, ""},
      {"the game's own keys", "down RIGHT\npress SPACE\npress F1\npress F2\npress F5\ndown A\n", 10,
       "up RIGHT\nup A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = Watch(r, last,
                         std::string("tick 10\ndump\n") + c.keys + "tick 10\ndump\n" + c.resume +
                             "tick 400\ndump\n");
    ASSERT_EQ(w.exitCode, 0) << w.errors;
    const auto dumps = w.Dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["Watch"]["Ticks"].Int(), 10);
    EXPECT_TRUE(dumps[1]["Watch"]["Watching"].boolean);
    EXPECT_EQ(dumps[1]["Watch"]["Ticks"].Int(), 10 + c.ticksAfterTen);
    EXPECT_FALSE(dumps[2]["Watch"]["Watching"].boolean);
    EXPECT_TRUE(dumps[2]["Watch"]["RulesAgree"].boolean);
    EXPECT_TRUE(dumps[2]["Watch"]["FrameAgrees"].boolean) << "the viewer's keys leave no trace";
    ExpectSameGame(r.last, dumps[2]);
  }

  // Esc leaves at once, back to the title, whose picture (given back while the game played) is
  // whole again; the player's keys are theirs again.
  const auto esc =
      Watch(r, last, "tick 10\npress ESC\ntick\ndump\nframe back.png\npress F1\ntick 3\ndump\n");
  const auto title = RunSim({}, "tick 2\nframe title.png\n", r.dir, r.data);
  ASSERT_EQ(title.exitCode, 0) << title.errors;
  {
    // The logo and the menu, above the rows where the level shows through the picture.
    const simtest::Png back = simtest::ReadPng(r.dir + "/back.png");
    const simtest::Png fresh = simtest::ReadPng(r.dir + "/title.png");
    ASSERT_EQ(back.width, fresh.width);
    ASSERT_EQ(back.height, fresh.height);
    int differing = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < back.width; ++x) differing += back.At(x, y) != fresh.At(x, y);
    EXPECT_EQ(differing, 0);
  }
  const auto dumps = esc.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_FALSE(dumps[0]["Watch"]["Watching"].boolean);
  EXPECT_TRUE(dumps[0]["Watch"]["Stopped"].boolean);
  EXPECT_FALSE(dumps[0]["Watch"]["Checked"].boolean);
  EXPECT_TRUE(dumps[0]["TitleVisible"].boolean);
  EXPECT_FALSE(dumps[1]["TitleVisible"].boolean) << "F1 plays a game of one's own";
  EXPECT_EQ(dumps[1]["Level"].Int(), 1);
  EXPECT_EQ(dumps[1]["Lives"].Int(), 6);
}

TEST(SimReplay, BestKeepsTheGameOfTheHighestScoreAcrossGamesAndRuns) {
  // A row of gems right of the start, a point each.
  const std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                              ".", ".", "@.g.g.g.g.........d"})});
  // Games of one gem, of none, of two, and of two again played longer.
  const std::string oneGem = "press F1\ndown RIGHT\ntick 16\nup RIGHT\ntick 5\n";
  const std::string none = "press F1\ntick 20\n";
  const std::string twoGems = "press F1\ndown RIGHT\ntick 28\nup RIGHT\ntick 5\n";
  const std::string twoGemsLonger = "press F1\ndown RIGHT\ntick 28\nup RIGHT\ntick 9\n";
  // Each game's own file, as a run of it alone records it.
  const auto fileOf = [&](const std::string& script) {
    const std::string data = simtest::MakeTempDir();
    const auto r = RunSim({}, script + "dump\n", dir, data);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return std::pair{Bytes(Replays(data) + "last.vrep"), r.Dumps().back()["Score"][0].Int()};
  };
  const auto [oneGemFile, oneGemScore] = fileOf(oneGem);
  const auto [twoGemsFile, twoGemsScore] = fileOf(twoGems);
  const auto [longerFile, longerScore] = fileOf(twoGemsLonger);
  ASSERT_GT(oneGemScore, 0);
  ASSERT_GT(twoGemsScore, oneGemScore);
  ASSERT_EQ(longerScore, twoGemsScore);
  ASSERT_NE(longerFile, twoGemsFile);

  const std::string data = simtest::MakeTempDir();
  struct Run {
    const char* what;
    std::string script;
    const std::vector<std::uint8_t>& best;
  } runs[] = {
      {"the first game is the best so far", oneGem, oneGemFile},
      {"a lower score leaves it", none, oneGemFile},
      {"of two games in a run the higher score is kept", twoGems + none, twoGemsFile},
      {"an equal score leaves it", twoGemsLonger, twoGemsFile},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    const auto r = RunSim({}, run.script, dir, data);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Bytes(Replays(data) + "best.vrep"), run.best);
  }
}

TEST(SimReplay, ReplaysOfOtherLevelsOrAnotherVersionAreRefused) {
  const Recorded r = Record();
  const std::string last = Replays(r.data) + "last.vrep";
  const std::vector<std::uint8_t> recorded = Bytes(last);
  ASSERT_GT(recorded.size(), 8u);
  std::vector<std::uint8_t> otherVersion = recorded;
  otherVersion[6] ^= 1;  // the version's first character
  std::vector<std::uint8_t> notReplay = recorded;
  notReplay[0] = 'X';
  const std::string otherLevels = simtest::MakeTempDir();
  test::WriteLevelFile(otherLevels, {test::FloorWith({".", ".@"})});

  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;  // empty: no file
    std::string dir;
    std::string text;
  } cases[] = {
      {"another version", otherVersion, r.dir,
       "This replay was recorded with another version of the game."},
      {"other levels", recorded, otherLevels, "This replay was recorded with other levels."},
      {"no replay", notReplay, r.dir, "This file is not a replay of the game."},
      {"no file", {}, r.dir, "There is no replay to watch."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = simtest::MakeTempDir() + "/game.vrep";
    if (!c.file.empty()) WriteBytes(file, c.file);
    const auto w = RunSim({"--arg", "--replay=" + file}, "tick 5\ndump\n", c.dir, r.data);
    ASSERT_EQ(w.exitCode, 0) << w.errors;
    const auto boxes = w.Events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"].text, c.text);
    const Json dump = w.Dumps().back();
    EXPECT_TRUE(dump["TitleVisible"].boolean) << "nothing played";
    EXPECT_FALSE(dump.Has("Watch"));
    EXPECT_EQ(Bytes(last), recorded);
  }

  // F5 on the title is the same as --replay of last.vrep.
  const auto f5 = RunSim({}, "tick\npress F5\ntick 400\ndump\n", r.dir, r.data);
  EXPECT_TRUE(f5.Events("messagebox").empty());
  EXPECT_TRUE(f5.Dumps().back()["Watch"]["RulesAgree"].boolean);
  const auto refused = RunSim({}, "tick\npress F5\ntick\ndump\n", otherLevels, r.data);
  ASSERT_EQ(refused.Events("messagebox").size(), 1u);
  EXPECT_EQ(refused.Events("messagebox")[0]["text"].text,
            "This replay was recorded with other levels.");
}

TEST(SimReplay, F5WatchesTheGameJustPlayedOnceItIsOverAndNotBefore) {
  const std::string dir = GameDir();
  // Every life lost in the water: six, and the one more that ends the game.
  std::string lastLife = "press F1\n";
  for (int life = 0; life <= 6; ++life)
    lastLife += "down RIGHT\ntick 50\nup RIGHT\npress SPACE\ntick 2\n";
  struct Case {
    const char* what;
    std::string before;  // then F5
    bool watches;
  } cases[] = {
      {"during play", "press F1\ntick 10\n", false},
      {"after Game Over", lastLife + "tick 10\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunSim({}, c.before + "dump\npress F5\ntick 600\ndump\n", dir);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(r.Events("messagebox").empty());
    EXPECT_EQ(dumps[1].Has("Watch"), c.watches);
    if (c.watches) {
      EXPECT_EQ(dumps[0]["Lives"].Int(), -1);
      EXPECT_TRUE(dumps[1]["Watch"]["Checked"].boolean);
      EXPECT_TRUE(dumps[1]["Watch"]["RulesAgree"].boolean);
      EXPECT_TRUE(dumps[1]["TitleVisible"].boolean);
      ExpectSameGame(dumps[0], dumps[1]);
    } else {
      EXPECT_FALSE(dumps[1]["TitleVisible"].boolean) << "the game plays on";
    }
  }
}

TEST(SimReplay, AReplayWatchedToTheFinishLeavesATitleThePadsStartAGameFrom) {
  const std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                                              ".", ".", ".@..E"})});
  const std::string data = simtest::MakeTempDir();
  const auto played = RunSim({}, "press F1\ndown RIGHT\ntick 40\ndump\n", dir, data);
  ASSERT_EQ(played.exitCode, 0) << played.errors;
  ASSERT_TRUE(played.Dumps().back()["Finished"].boolean);
  const auto w =
      RunSim({"--arg", "--replay=" + Replays(data) + "last.vrep"},
             "tick 60\ndump\npress LEFT\ntick\njoy 1 32767 1\ntick 2\ndump\n", dir, data);
  ASSERT_EQ(w.exitCode, 0) << w.errors;
  const auto dumps = w.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_TRUE(dumps[0]["Watch"]["RulesAgree"].boolean);
  EXPECT_TRUE(dumps[0]["TitleVisible"].boolean);
  // A key on the title first, whose window update would stop the timer of a finished game.
  EXPECT_FALSE(dumps[1]["TitleVisible"].boolean) << "the pad's button starts a game";
  EXPECT_FALSE(dumps[1]["Finished"].boolean);
}

TEST(SimReplay, AGameAPadsButtonStartsInsideATickReplaysFromItsFirstTick) {
  // The start in the air: the first tick of the new game is already part of its fall. No gem:
  // the new game scores nothing, so that best.vrep keeps the game before it.
  const std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, {test::FloorWith({".", ".", ".........P", ".", ".", ".", ".", ".", ".",
                                              ".", "...@", ".", ".", "D..........w"})});
  for (const int pad : {1, 2}) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const std::string joy = "joy " + std::to_string(pad) + " 32767 ";
    // "Game Over" for both players of a two-player game, then the pad's button.
    std::string script = "press F2\ntick 2\nset Lives -1\nset Dead[1] true\nset Dead[2] true\n";
    script.append("tick 3\n").append(joy).append("1\ntick\ndump\n").append(joy).append("0\n");
    std::string watch = "tick\ndump\n";
    for (int i = 0; i < 30; ++i) {
      if (i == 5) script += "down RIGHT\n";
      script += "tick\ndump\n";
      watch += "tick\ndump\n";
    }
    const std::string data = simtest::MakeTempDir();
    const auto played = RunSim({}, script, dir, data);
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    const auto watched = RunSim({"--arg", "--replay=" + Replays(data) + "last.vrep"},
                                watch + "tick 10\ndump\n", dir, data);
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    const auto want = played.Dumps();
    const auto got = watched.Dumps();
    ASSERT_EQ(got.size(), want.size() + 1);
    EXPECT_EQ(want[0]["Lives"].Int(), 6) << "the pad started a one-player game";
    EXPECT_NE(want[0]["PlayerY"], want[1]["PlayerY"]) << "the player falls from the start";
    for (std::size_t t = 0; t < want.size(); ++t) {
      SCOPED_TRACE("tick " + std::to_string(t + 1));
      for (const char* key :
           {"PlayerX", "PlayerY", "Lives", "TwoPlayers", "Enemies", "SpinAngle"}) {
        EXPECT_EQ(got[t][key], want[t][key]) << key;
      }
    }
    EXPECT_TRUE(got.back()["Watch"]["RulesAgree"].boolean);
    EXPECT_TRUE(got.back()["Watch"]["FrameAgrees"].boolean);

    // The game the button ended inside a tick, kept as the best: played to its last whole
    // tick, with no end to check against.
    const auto before =
        RunSim({"--arg", "--replay=" + Replays(data) + "best.vrep"}, "tick 20\ndump\n", dir, data);
    ASSERT_EQ(before.exitCode, 0) << before.errors;
    const Json outcome = before.Dumps().back()["Watch"];
    EXPECT_FALSE(outcome["Watching"].boolean);
    EXPECT_EQ(outcome["Ticks"].Int(), 5);
    EXPECT_FALSE(outcome["Checked"].boolean);
  }
}

// The ends of the file's records, from its writer: the header's, then each record's.
std::vector<std::size_t> RecordEnds(const ReplayContents& r) {
  std::uint8_t buffer[kReplayMaxHeader];
  std::vector<std::size_t> ends = {WriteReplayHeader(r.header, buffer)};
  std::uint32_t tick = 0;
  for (const ReplayEvent& e : r.events) {
    ends.push_back(ends.back() + WriteReplayEvent(e, e.tick - tick, buffer));
    tick = e.tick;
  }
  return ends;
}

TEST(SimReplay, ACutReplayPlaysWhatItHoldsAndStops) {
  const Recorded r = Record(/*dumpEachTick=*/true);
  const std::string last = Replays(r.data) + "last.vrep";
  const std::vector<std::uint8_t> recorded = Bytes(last);
  ReplayContents read = ReadReplay(recorded.data(), recorded.size(), "", 0);
  read = ReadReplay(recorded.data(), recorded.size(), read.header.Version(), read.header.levelHash);
  ASSERT_EQ(read.status, ReplayStatus::Ok);
  const std::vector<std::size_t> ends = RecordEnds(read);
  // The dumps of the game: after "press F1" the n-th dump is the state after n ticks.
  const auto stateAt = [&](std::uint32_t tick) { return r.dumps.at(tick - 1); };

  // A crash's file ends with a second's marker of ticks gone by; cut there, and a byte into
  // the record after it.
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < read.events.size(); ++i) {
    if (read.events[i].kind == ReplayKind::Mark &&
        (i + 1 == read.events.size() || read.events[i + 1].tick > read.events[i].tick)) {
      marks.push_back(i);
    }
  }
  ASSERT_GE(marks.size(), 3u);
  for (const std::size_t mark : {marks[0], marks[marks.size() / 2], marks.back()}) {
    for (const std::size_t extra : {0, 1}) {
      const std::uint32_t tick = read.events[mark].tick;
      SCOPED_TRACE("cut at tick " + std::to_string(tick) + " + " + std::to_string(extra));
      const std::vector<std::uint8_t> cut(
          recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(ends[mark + 1] + extra));
      const std::string file = simtest::MakeTempDir() + "/cut.vrep";
      WriteBytes(file, cut);
      const auto w = Watch(r, file, "tick " + std::to_string(tick + 20) + "\ndump\n");
      ASSERT_EQ(w.exitCode, 0) << w.errors;
      const Json dump = w.Dumps().back();
      EXPECT_FALSE(dump["Watch"]["Watching"].boolean);
      EXPECT_FALSE(dump["Watch"]["Checked"].boolean) << "no end to check against";
      EXPECT_EQ(dump["Watch"]["Ticks"].Int(), tick);
      EXPECT_TRUE(dump["TitleVisible"].boolean);
      ExpectSameGame(stateAt(tick), dump);
    }
  }
}

}  // namespace
}  // namespace vorpa
