// Continuing where the player got to, through vorpa-sim: the furthest level reached is kept in
// the user data folder from one run to the next, and the title offers F3 and F4 there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Json;
using simtest::RunSim;

TGrid FloorWith(std::initializer_list<std::string_view> rows) {
  TGrid g = test::MakeGrid(rows);
  for (int col = 0; col < kCols; ++col) g[static_cast<std::size_t>(CellIndex(col, 14))] = Brick;
  return g;
}

// The start drops the players onto an open door: one level a tick.
const TGrid kDoorUnderStart =
    FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".@", ".D"});
// A level to stay on.
const TGrid kPlain =
    FloorWith({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".@"});

// A level file whose first `doors` levels lead straight on, then plain levels up to `count`.
std::string LevelDir(int doors, int count) {
  std::vector<TGrid> levels(static_cast<std::size_t>(count), kPlain);
  for (int i = 0; i < doors; ++i) levels[static_cast<std::size_t>(i)] = kDoorUnderStart;
  std::string dir = simtest::MakeTempDir();
  test::WriteLevelFile(dir, levels);
  return dir;
}

// A user data folder whose progress file holds text.
std::string UserDataWith(const std::string& text) {
  std::string data = simtest::MakeTempDir();
  ::mkdir((data + "/vorpa").c_str(), 0755);
  std::ofstream(data + "/vorpa/furthest-level", std::ios::binary) << text;
  return data;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Tunes(const simtest::SimResult& r) {
  std::vector<std::string> tunes;
  for (const Json& o : r.Events("music"))
    if (o["call"].text == "playModule") tunes.push_back(o["arg"].text);
  return tunes;
}

// The title as a player sees it before any door: frame FILE of a fresh user data folder.
simtest::Png PlainTitle(const std::string& dir) {
  const std::string png = simtest::MakeTempDir() + "/title.png";
  const auto r = RunSim({}, "tick\nframe " + png + "\n", dir);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  return simtest::ReadPng(png);
}

TEST(SimContinue, ALevelReachedInOneRunIsWhereF3AndF4StartTheNext) {
  struct Case {
    int doors;  // walked through in the first run, one a tick
    const char* key;
    long long level, lives;
    bool twoPlayers;
    const char* tune;
  } cases[] = {
      {2, "F3", 3, 6, false, "music1.mod"},
      {2, "F4", 3, 12, true, "music1.mod"},
      {6, "F3", 7, 6, false, "music2.mod"},  // the tune of the band level 7 is in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " after " + std::to_string(c.doors) + " doors");
    const std::string dir = LevelDir(c.doors, c.doors + 2);
    const std::string userData = simtest::MakeTempDir();
    auto first =
        RunSim({}, "press F1\ntick " + std::to_string(c.doors + 2) + "\ndump\n", dir, userData);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.Dumps().at(0)["Level"].Int(), c.doors + 1);

    auto next =
        RunSim({}, "tick\ndump\nset Score[1] 7\npress " + std::string(c.key) + "\ntick\ndump\n",
               dir, userData);
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    const auto d = next.Dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]["TitleVisible"].boolean);
    EXPECT_FALSE(d[1]["TitleVisible"].boolean);
    EXPECT_TRUE(d[1]["Timer1"].boolean);
    EXPECT_EQ(d[1]["Level"].Int(), c.level);
    EXPECT_EQ(d[1]["Lives"].Int(), c.lives);
    EXPECT_EQ(d[1]["TwoPlayers"].boolean, c.twoPlayers);
    EXPECT_EQ(d[1]["Score"][0].Int(), 0);
    EXPECT_EQ(d[1]["Caption"].text, "Murel Vorpa");
    EXPECT_EQ(Tunes(next), (std::vector<std::string>{"title.mod", c.tune}));
  }
}

TEST(SimContinue, OnlyTheFurthestLevelIsKeptAndOnlyADoorCounts) {
  const std::string dir = LevelDir(3, 6);
  const std::string userData = simtest::MakeTempDir();
  const std::string file = userData + "/vorpa/furthest-level";
  // Three doors, then a new game through one door: the furthest stays 4. A jump with goto is
  // no door.
  auto r = RunSim({}, "press F1\ntick 5\npress F1\ntick\ngoto 6\ntick\n", dir, userData);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(ReadText(file), "4\n");

  // Continuing at 4 and walking no door on keeps 4; F1 after the continue is level 1 again.
  r = RunSim({}, "press F3\ntick 3\ndump\npress F1\ntick\ndump\n", dir, userData);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.Dumps().at(0)["Level"].Int(), 4);
  EXPECT_EQ(r.Dumps().at(1)["Level"].Int(), 2) << "F1 starts at 1, whose door leads to 2";
  EXPECT_EQ(ReadText(file), "4\n");
}

// Whether anything was drawn differently from the plain title, and whether all of that lies in
// the Continue line's band below the two hints.
struct TitleDifference {
  int pixels = 0;
  int outsideTheLine = 0;
  int gold = 0;   // the colour of the hints' keys
  int light = 0;  // the colour of their text
};

TitleDifference Compare(const simtest::Png& plain, const simtest::Png& shown) {
  TitleDifference d;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const std::uint32_t p = shown.At(x, y);
      if (p == plain.At(x, y)) continue;
      ++d.pixels;
      if (y < 245 || y > 265 || x < 140 || x > 340) ++d.outsideTheLine;
      d.gold += p == 0xFFCC54;
      d.light += p == 0xEEE6CC;
    }
  }
  return d;
}

TEST(SimContinue, TheTitleShowsTheLineOnlyWhereThereIsALevelToContinueAt) {
  const std::string dir = LevelDir(0, 4);
  const simtest::Png plain = PlainTitle(dir);
  ASSERT_EQ(plain.width, kClientWidth);

  struct Case {
    const char* why;
    std::string progress;  // the progress file's text
    long long continueAt;  // 0: no line, and F3 and F4 do nothing
  } cases[] = {
      {"a level reached", "3\n", 3},
      {"without its newline", "3", 3},
      {"a shorter level file continues at its last level", "9\n", 4},
      {"level 1 is no progress", "1\n", 0},
      {"an empty file", "", 0},
      {"no level 0", "0\n", 0},
      {"not as the game writes it", "03\n", 0},
      {"past the largest level", "256\n", 0},
      {"a negative number", "-3\n", 0},
      {"two lines", "3\n3\n", 0},
      {"text", "level 3\n", 0},
      {"binary garbage", std::string("\xff\x00\x03", 3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string userData = UserDataWith(c.progress);
    const std::string png = simtest::MakeTempDir() + "/title.png";
    auto r = RunSim({}, "tick\nframe " + png + "\npress F3\npress F4\ntick\ndump\n", dir, userData);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.Events("messagebox").empty());
    const TitleDifference d = Compare(plain, simtest::ReadPng(png));
    const Json dump = r.Dumps().at(0);
    if (c.continueAt == 0) {
      EXPECT_EQ(d.pixels, 0) << "the title as without progress";
      EXPECT_TRUE(dump["TitleVisible"].boolean) << "F3 and F4 do nothing";
      EXPECT_EQ(dump["Level"].Int(), 1);
    } else {
      EXPECT_GT(d.pixels, 200);
      EXPECT_EQ(d.outsideTheLine, 0) << "the rest of the title as it was";
      EXPECT_GT(d.gold, 10) << "\"F3:\" in the keys' gold";
      EXPECT_GT(d.light, 40) << "the rest in the hints' light text colour";
      EXPECT_FALSE(dump["TitleVisible"].boolean);
      EXPECT_FALSE(dump["TwoPlayers"].boolean) << "F3 came first";
      EXPECT_EQ(dump["Level"].Int(), c.continueAt);
    }
  }
}

TEST(SimContinue, TheLineNamesItsLevel) {
  // The same title with two levels to continue at differs only in the number.
  const std::string dir = LevelDir(0, 9);
  std::string pngs[2];
  for (int i = 0; i < 2; ++i) {
    pngs[i] = simtest::MakeTempDir() + "/title.png";
    auto r = RunSim({}, "tick\nframe " + pngs[i] + "\n", dir, UserDataWith(i == 0 ? "3" : "8"));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
  }
  const TitleDifference d = Compare(simtest::ReadPng(pngs[0]), simtest::ReadPng(pngs[1]));
  EXPECT_GT(d.pixels, 0);
  EXPECT_EQ(d.outsideTheLine, 0);
}

TEST(SimContinue, F3AndF4OutsideTheTitleScreenDoNothing) {
  const std::string dir = LevelDir(0, 4);
  struct Case {
    std::string script;
    const char* why;
  } cases[] = {
      {"press F1\ntick\n", "in play"},
      {"press F2\ntick\nset Lives 0\nset Dead[1] true\nset Dead[2] true\ntick\n", "all dead"},
      {"press F1\ntick\npress P\n", "paused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto r =
        RunSim({}, c.script + "dump\npress F3\npress F4\ntick\ndump\n", dir, UserDataWith("3\n"));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 2u);
    for (const char* key : {"Level", "Lives", "TwoPlayers", "Paused"})
      EXPECT_EQ(d[0][key], d[1][key]) << key;
  }
}

TEST(SimContinue, AProgressFileThatCannotBeWrittenCostsOnlyTheLine) {
  struct Case {
    const char* why;
    bool asOrdinaryUser;
    std::string (*make)();
  } cases[] = {
      {"a file where the folder should be", false,
       [] {
         std::string data = simtest::MakeTempDir();
         std::ofstream(data + "/vorpa") << "in the way";
         return data;
       }},
      {"a folder where the file should be", false,
       [] {
         std::string data = simtest::MakeTempDir();
         ::mkdir((data + "/vorpa").c_str(), 0755);
         ::mkdir((data + "/vorpa/furthest-level").c_str(), 0755);
         return data;
       }},
      {"a folder the user cannot write", true,
       [] {
         std::string data = simtest::MakeTempDir();
         ::chmod(data.c_str(), 0755);
         ::mkdir((data + "/vorpa").c_str(), 0555);
         return data;
       }},
  };
  const std::string dir = LevelDir(2, 4);
  ::chmod(dir.c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string userData = c.make();
    auto r = RunSim({}, "press F1\ntick 4\ndump\n", dir, userData, c.asOrdinaryUser);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.Events("messagebox").empty()) << "no box";
    EXPECT_EQ(r.Dumps().at(0)["Level"].Int(), 3) << "the doors lead on as ever";

    r = RunSim({}, "tick\npress F3\ntick\ndump\n", dir, userData, c.asOrdinaryUser);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.Dumps().at(0)["TitleVisible"].boolean) << "nothing to continue at";
  }
}

}  // namespace
}  // namespace vorpa
