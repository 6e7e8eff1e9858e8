// The table of levels in docs/levels.md against the sources and replays it describes, so
// that a level changed or found again cannot leave the table behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/levels/LevelTable.h"

namespace vorpa {
namespace {

// The ticks a replay plays: the sum of its tick lines ("tick" alone is one).
long ReplayTicks(const std::string& script) {
  std::istringstream in(script);
  long ticks = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "tick")
      ++ticks;
    else if (line.rfind("tick ", 0) == 0)
      ticks += std::stol(line.substr(5));
  }
  return ticks;
}

TEST(LevelTable, MatchesEveryLevelsSourceAndReplay) {
  const std::vector<Row> rows = TableRows(ReadFile(VORPA_LEVELS_DOC));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(VORPA_LEVEL_COUNT))
      << "docs/levels.md needs one row for each level";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(row.level, level) << "rows out of order";
    const std::string source = ReadFile(SourcePath(level));
    const std::string replay = ReadFile(ReplayPath(level));
    ASSERT_FALSE(source.empty()) << "level " << level;
    EXPECT_EQ(row.ticks, ReplayTicks(replay)) << "level " << level << ": replay length";
    EXPECT_EQ(row.redGems, std::count(source.begin(), source.end(), '+'))
        << "level " << level << ": red gems";
  }
}

TEST(LevelTable, ReadsTicksAsTheGameCountsThem) {
  EXPECT_EQ(ReplayTicks("press F1\ngoto 3\ntick 3\ndown RIGHT\ntick\npress UP\ntick 12\ndump\n"),
            16);
  EXPECT_EQ(ReplayTicks("press F1\ngoto 3\ndump\n"), 0);
}

// The game's pacing: a long evening for a player who makes no mistake, the second half much
// longer than the first levels, and red gems a rare reward rather than a stock of lives.
TEST(LevelTable, TheGameGrowsLongerAndRedGemsStayRare) {
  constexpr int kLevels = VORPA_LEVEL_COUNT;
  std::vector<long> ticks;
  int withRedGems = 0;
  for (int level = 1; level <= kLevels; ++level) {
    ticks.push_back(ReplayTicks(ReadFile(ReplayPath(level))));
    const std::string source = ReadFile(SourcePath(level));
    withRedGems += source.find('+') != std::string::npos ? 1 : 0;
  }
  long whole = 0;
  for (long t : ticks) whole += t;
  EXPECT_GE(whole, 40000) << "the whole game's replays";
  ASSERT_GE(kLevels, 10);
  const double firstFive =
      static_cast<double>(ticks[0] + ticks[1] + ticks[2] + ticks[3] + ticks[4]) / 5;
  double secondHalf = 0;
  for (int i = kLevels / 2; i < kLevels; ++i)
    secondHalf += static_cast<double>(ticks[static_cast<std::size_t>(i)]);
  secondHalf /= kLevels - kLevels / 2;
  EXPECT_GE(secondHalf, 3 * firstFive) << "second half's average against the first five's";
  EXPECT_LE(withRedGems * 3, kLevels) << withRedGems << " levels hold red gems";
}

}  // namespace
}  // namespace vorpa
