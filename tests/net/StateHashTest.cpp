// The state hash: every Rules field of the table counts, nothing else does.
#include <gtest/gtest.h>

#include <functional>

#include "game/play/StateHash.h"

namespace {

using vorpa::TGameState;

// Each row changes one field, and counts says whether the hash must then differ from that of an
// untouched state. A new row has to set a value other than the default, or a false row would pass
// without proving anything.
TEST(StateHashTest, RulesFieldsCountAndTheOthersDoNot) {
  const struct {
    const char* field;
    std::function<void(TGameState&)> change;
    bool counts;
  } cases[] = {
      {"Level", [](TGameState& s) { s.Level = 2; }, true},
      {"Paused", [](TGameState& s) { s.Paused = true; }, true},
      {"PlayerX[2]", [](TGameState& s) { s.PlayerX[2] = 1; }, true},
      {"Dead[1]", [](TGameState& s) { s.Dead[1] = true; }, true},
      {"Enemies[100].Dir", [](TGameState& s) { s.Enemies[100].Dir = 3; }, true},
      {"Grid[299]", [](TGameState& s) { s.Grid[299] = 1; }, true},
      {"StickKeys", [](TGameState& s) { s.StickKeys = 8; }, true},
      {"Score[1]", [](TGameState& s) { s.Score[1] = 5; }, false},
      {"AnimStep[2]", [](TGameState& s) { s.AnimStep[2] = 1; }, false},
      {"HitCol", [](TGameState& s) { s.HitCol = 3; }, false},
      {"FullScreen", [](TGameState& s) { s.FullScreen = true; }, false},
      {"RandSeed", [](TGameState& s) { s.RandSeed = 9; }, false},
      {"Particles[1].X", [](TGameState& s) { s.Particles[1].X = 0.5; }, false},
  };
  const TGameState start;
  const std::uint64_t base = vorpa::RulesHash(start);
  for (const auto& c : cases) {
    // A fresh state for each row keeps earlier changes out of the comparison.
    TGameState s;
    c.change(s);
    EXPECT_EQ(vorpa::RulesHash(s) != base, c.counts) << c.field;
  }
}

// Both states hold a single 5, at index 1 and at index 2. A hash that merely summed the values
// would make them equal, so position has to count too.
TEST(StateHashTest, TheSameValueInAnotherFieldIsAnotherState) {
  TGameState a, b;
  a.PlayerX[1] = 5;
  b.PlayerX[2] = 5;
  EXPECT_NE(vorpa::RulesHash(a), vorpa::RulesHash(b));
}

}  // namespace
