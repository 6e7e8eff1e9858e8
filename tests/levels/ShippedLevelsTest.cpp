// The shipped level file: its shape and the rules every level of the game keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/levelc/LevelSource.h"

namespace {

using levelc::Record;

constexpr std::uint8_t kGem = 2, kDoorClosed = 5, kDoorOpen = 6, kFinish = 21;

// An empty error means success. An empty file also ends that way, with no levels, and is caught by
// the count in the first test.
std::vector<Record> ReadLevels(std::string& error) {
  std::ifstream in(VORPA_LEVEL_FILE, std::ios::binary);
  if (!in) {
    error = "cannot open " VORPA_LEVEL_FILE;
    return {};
  }
  // The extra parentheses keep this from being read as the declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() % levelc::kRecordSize != 0) {
    error = std::to_string(bytes.size()) + " bytes is not a whole number of levels";
    return {};
  }
  std::vector<Record> levels(bytes.size() / levelc::kRecordSize);
  for (std::size_t i = 0; i < levels.size(); ++i)
    std::copy_n(bytes.data() + i * levelc::kRecordSize, levelc::kRecordSize,
                reinterpret_cast<char*>(levels[i].data()));
  return levels;
}

int Count(const Record& r, std::uint8_t code) {
  return static_cast<int>(std::count(r.begin(), r.end(), code));
}

class LevelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    levels = ReadLevels(error);
    // A fatal failure in SetUp keeps the test body from running, so no rule is judged on levels
    // that were not read.
    ASSERT_TRUE(error.empty()) << error;
  }
  std::vector<Record> levels;
};

TEST_F(LevelFile, HoldsOneRecordPerSourceAndRunsPastTheLastMusicChange) {
  EXPECT_EQ(levels.size(), static_cast<std::size_t>(VORPA_LEVEL_COUNT));
  // The music changes as level 20 starts; the game goes on beyond it.
  EXPECT_GE(levels.size(), 24u);
}

TEST_F(LevelFile, EveryLevelHasOneStartAndAWayOn) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Record& r = levels[i];
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(Count(r, levelc::kStartCode), 1) << "level " << level;
    // A level whose doors are all open needs no gem, so the gem is asked for only with a closed
    // door.
    if (Count(r, kDoorClosed) > 0) {
      EXPECT_GT(Count(r, kGem), 0)
          << "level " << level << " has closed doors and no gem to open them";
    }
    const bool last = i + 1 == levels.size();
    if (last) {
      EXPECT_GT(Count(r, kFinish), 0) << "the last level, " << level << ", has no Finish";
    } else {
      EXPECT_EQ(Count(r, kFinish), 0) << "level " << level << " is not the last but has a Finish";
    }
    // The last level ends with a Finish, so a door is not asked of it; in the others a closed or
    // an open one will do.
    if (!last) {
      EXPECT_GT(Count(r, kDoorClosed) + Count(r, kDoorOpen), 0)
          << "level " << level << " has no door";
    }
  }
}

TEST_F(LevelFile, UsesOnlyCodesOfTheLegend) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // The result is the first such cell, or -1 for none. Mixing the cell's byte with the int 0
    // makes an int, so the message shows a number instead of a character.
    const int bad = levelc::FirstCodeOutsideLegend(levels[i]);
    EXPECT_EQ(bad, -1) << "level " << i + 1 << " cell " << bad << " holds code "
                       << (bad >= 0 ? levels[i][static_cast<std::size_t>(bad)] : 0);
  }
}

}  // namespace
