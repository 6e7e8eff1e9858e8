// The measures of docs/levels.md's table that need the game itself: each level's hazards, read
// from the level file, and the share of its replay that player 1 spends walking where it has
// been before. The table must give them as measured, and the levels must keep the game's
// curve: danger that rises, late levels of timing rather than walking back, a finale that is
// the summit, and no route plan worn out.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/play/MainUnit.h"
#include "tests/levels/LevelTable.h"
#include "tests/levels/PlayReplay.h"
#include "tools/levelc/LevelSource.h"

namespace vorpa {
namespace {

// Cannons, the spawns of every enemy and the fireball's pivots.
int HazardsOf(const levelc::Record& record) {
  int n = 0;
  for (const std::uint8_t code : record) {
    const char c = levelc::CharOfCode(code);
    if (c != '\0' && std::string_view("<BFRCYP").find(c) != std::string_view::npos) ++n;
  }
  return n;
}

std::vector<levelc::Record> LevelFile() {
  std::ifstream in(VORPA_LEVEL_FILE, std::ios::binary);
  std::vector<levelc::Record> records;
  for (levelc::Record r; in.read(reinterpret_cast<char*>(r.data()), r.size());)
    records.push_back(r);
  return records;
}

// Ticks of a replay on its level, and those of them player 1 spends in a cell it has already
// walked out of once.
struct Walk {
  long ticks = 0;
  long revisited = 0;
  int Percent() const { return ticks > 0 ? static_cast<int>(revisited * 100 / ticks) : 0; }
};

Walk Revisits(const std::string& script, int level) {
  Walk walk;
  std::set<std::pair<int, int>> left;
  std::pair<int, int> at{-1, -1};
  const auto cell = [](int px) { return (px + kCellSize / 2) / kCellSize; };
  PlayReplay(script, "measure-" + std::to_string(level), [&](TForm1& f, const auto& tick) {
    tick();
    if (f.Level != level || !f.Active() || f.TitleVisible || f.Paused || f.Dead[1]) return;
    const std::pair<int, int> now{cell(f.PlayerX[1]), cell(f.PlayerY[1])};
    if (now != at) {
      if (at.first >= 0) left.insert(at);
      at = now;
    }
    ++walk.ticks;
    if (left.count(now)) ++walk.revisited;
  });
  return walk;
}

TEST(LevelMeasures, CountsRevisitsOfCellsLeftOnly) {
  // Level 1 walks right, then turns back on each ledge for the gem behind: some of its ticks
  // go back over its own cells, but far from all.
  const Walk walk = Revisits(ReadFile(ReplayPath(1)), 1);
  EXPECT_GT(walk.ticks, 200);
  EXPECT_GT(walk.revisited, 0);
  EXPECT_LT(walk.revisited, walk.ticks / 2);
}

// The plans used by more levels than the game can bear: any plan by more than three, the walk
// back for a gem behind steel by the start by more than two. Each entry names the plan and its
// levels.
std::vector<std::string> WornPlans(const std::vector<Row>& rows) {
  std::map<std::string, std::vector<int>> levelsOf;
  for (const Row& row : rows) levelsOf[row.plan].push_back(row.level);
  std::vector<std::string> worn;
  for (const auto& [plan, levels] : levelsOf) {
    const std::size_t most = plan == kBackBehindSteel ? 2 : 3;
    if (levels.size() <= most) continue;
    std::string entry = '"' + plan + "\" on levels";
    for (const int level : levels) entry += ' ' + std::to_string(level);
    worn.push_back(entry);
  }
  return worn;
}

TEST(LevelMeasures, FindsPlansUsedTooOften) {
  const auto rowsWith = [](const std::vector<std::string>& plans) {
    std::vector<Row> rows;
    rows.reserve(plans.size());
    for (const std::string& plan : plans)
      rows.push_back({static_cast<int>(rows.size()) + 1, plan, 500, 20, 3, 0});
    return rows;
  };
  const struct {
    std::vector<std::string> plans;
    std::vector<std::string> worn;
  } cases[] = {
      {{"a", "a", "a", "b", kBackBehindSteel, kBackBehindSteel}, {}},
      {{"a", "b", "a", "a", "a"}, {"\"a\" on levels 1 3 4 5"}},
      {{kBackBehindSteel, "a", kBackBehindSteel, kBackBehindSteel},
       {'"' + std::string(kBackBehindSteel) + "\" on levels 1 3 4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WornPlans(rowsWith(c.plans)), c.worn);
}

class Measured : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rows_ = TableRows(ReadFile(VORPA_LEVELS_DOC));
    const std::vector<levelc::Record> records = LevelFile();
    for (std::size_t i = 0; i < records.size(); ++i) {
      const int level = static_cast<int>(i) + 1;
      hazards_.push_back(HazardsOf(records[i]));
      walks_.push_back(Revisits(ReadFile(ReplayPath(level)), level));
    }
  }
  static double AverageHazards(int first, int last) {
    double sum = 0;
    for (int level = first; level <= last; ++level) sum += hazards_[level - 1];
    return sum / (last - first + 1);
  }
  static inline std::vector<Row> rows_;
  static inline std::vector<int> hazards_;
  static inline std::vector<Walk> walks_;
};

TEST_F(Measured, TableGivesEveryLevelsHazardsAndRevisits) {
  ASSERT_EQ(rows_.size(), hazards_.size());
  ASSERT_EQ(walks_.size(), static_cast<std::size_t>(VORPA_LEVEL_COUNT));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    EXPECT_EQ(rows_[i].hazards, hazards_[i]) << "level " << i + 1 << ": hazards";
    EXPECT_EQ(rows_[i].revisited, walks_[i].Percent()) << "level " << i + 1 << ": revisited %";
  }
}

TEST_F(Measured, DangerRises) {
  const int last = VORPA_LEVEL_COUNT;
  ASSERT_GE(last, 29);
  EXPECT_GE(AverageHazards(last - 11, last), 1.5 * AverageHazards(6, 17))
      << "hazards of the last twelve levels against levels 6-17";
}

TEST_F(Measured, TheFinaleHasTheMostHazards) {
  const std::size_t finale = hazards_.size() - 1;
  for (std::size_t i = 0; i < finale; ++i)
    EXPECT_LT(hazards_[i], hazards_[finale]) << "level " << i + 1 << " has as many hazards";
}

// Each level's plan as the table's Plan column names it.
TEST_F(Measured, NoPlanIsWornOut) {
  ASSERT_EQ(rows_.size(), static_cast<std::size_t>(VORPA_LEVEL_COUNT));
  for (const std::string& worn : WornPlans(rows_)) ADD_FAILURE() << "plan used too often: " << worn;
}

// From level 26 on, the player times its way rather than walking back over its own cells.
TEST_F(Measured, LateLevelsAskForTimingNotWalkingBack) {
  for (std::size_t i = 25; i < walks_.size(); ++i)
    EXPECT_LE(2 * walks_[i].revisited, walks_[i].ticks)
        << "level " << i + 1 << " spends " << walks_[i].Percent() << " % of its " << walks_[i].ticks
        << " ticks in cells already walked";
}

TEST_F(Measured, TheFinaleIsTheLongestReplay) {
  const std::size_t finale = walks_.size() - 1;
  for (std::size_t i = 0; i < finale; ++i)
    EXPECT_LT(walks_[i].ticks, walks_[finale].ticks)
        << "level " << i + 1 << " plays " << walks_[i].ticks << " ticks";
}

}  // namespace
}  // namespace vorpa
