// The table of levels in docs/levels.md against the sources and replays it describes, so
// that a level changed or found again cannot leave the table behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Number(int level) {
  char two[16];
  std::snprintf(two, sizeof two, "%02d", level);
  return two;
}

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

// Cells that can kill: water, slime, cannons, every enemy and the fireball's centre.
int Hazards(const std::string& source) {
  return static_cast<int>(std::count_if(source.begin(), source.end(), [](char c) {
    return std::string_view("~%<BFRCYP").find(c) != std::string_view::npos;
  }));
}

struct Row {
  int level = 0;
  long ticks = 0;
  int hazards = 0, redGems = 0;
};

// Rows of the form "| 7 | name | what it asks | 224 | 3 | 0 |".
std::vector<Row> TableRows(const std::string& doc) {
  std::vector<Row> rows;
  std::istringstream in(doc);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(cell);
    if (cells.size() < 6) continue;
    rows.push_back(
        {std::stoi(cells[0]), std::stol(cells[3]), std::stoi(cells[4]), std::stoi(cells[5])});
  }
  return rows;
}

TEST(LevelTable, MatchesEveryLevelsSourceAndReplay) {
  const std::vector<Row> rows = TableRows(Read(VORPA_LEVELS_DOC));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(VORPA_LEVEL_COUNT))
      << "docs/levels.md needs one row for each level";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(row.level, level) << "rows out of order";
    const std::string source =
        Read(std::string(VORPA_LEVEL_SOURCES) + "/level" + Number(level) + ".txt");
    const std::string replay =
        Read(std::string(VORPA_REPLAYS) + "/level" + Number(level) + ".vsim");
    ASSERT_FALSE(source.empty()) << "level " << level;
    EXPECT_EQ(row.ticks, ReplayTicks(replay)) << "level " << level << ": replay length";
    EXPECT_EQ(row.hazards, Hazards(source)) << "level " << level << ": hazards";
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
    ticks.push_back(
        ReplayTicks(Read(std::string(VORPA_REPLAYS) + "/level" + Number(level) + ".vsim")));
    const std::string source =
        Read(std::string(VORPA_LEVEL_SOURCES) + "/level" + Number(level) + ".txt");
    withRedGems += source.find('+') != std::string::npos ? 1 : 0;
  }
  long whole = 0;
  for (long t : ticks) whole += t;
  EXPECT_GE(whole, 45000) << "the whole game's replays";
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
