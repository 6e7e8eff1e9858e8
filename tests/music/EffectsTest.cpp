// modgen's sound effects: what an effect's text turns into, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tonrix/Sounds.h"
#include "tools/modgen/Effects.h"
#include "tools/modgen/Score.h"

// The table modgen made at build time from the same text (BuiltSounds.cpp).
namespace tonrix::build_time {
const Sound* Sounds();
int SoundCount();
}  // namespace tonrix::build_time

namespace {

const char* kKit = R"(
instrument tone wave=sine cycle=32 attack=1 decay=10 sustain=100 volume=64
instrument kick wave=drum tone=150..50 length=60 volume=64
)";

int Peak(const std::vector<std::int16_t>& frames, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(frames[i])));
  return peak;
}

TEST(Effects, NotesFollowEachOtherAtTheirStepsAndTheLoudestSampleIsThePeak) {
  const auto effects = modgen::ComposeEffects(std::string(kKit) +
                                              "effect beep @tone step=50 peak=40 A4:2 r A5\n"
                                              "effect thud @kick step=80 x\n");
  ASSERT_EQ(effects.size(), 2u);
  const auto& beep = effects[0].frames;
  EXPECT_EQ(effects[0].name, "beep");
  const std::size_t step = modgen::kEffectRate / 20;  // 50 ms
  ASSERT_EQ(beep.size(), 4 * step);
  EXPECT_EQ(Peak(beep, 0, beep.size()), std::lround(0.40 * 32767));
  EXPECT_EQ(Peak(beep, 2 * step, 3 * step), 0) << "the rest is silent";
  // A4 for two steps, then A5 an octave up: twice the zero crossings in half the time.
  auto crossings = [&](std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (beep[i - 1] < 0) != (beep[i] < 0);
    return n;
  };
  const double a4 = crossings(0, 2 * step) / 2.0 / 0.1;
  const double a5 = crossings(3 * step, 4 * step) / 2.0 / 0.05;
  EXPECT_NEAR(a4, 440, 440 * 0.03);
  EXPECT_NEAR(a5, 880, 880 * 0.03);
  EXPECT_EQ(effects[1].frames.size(), modgen::kEffectRate * 80u / 1000);
  EXPECT_EQ(Peak(effects[1].frames, 0, effects[1].frames.size()), std::lround(0.50 * 32767))
      << "an effect without a peak= takes half of full scale";
}

TEST(Effects, MistakesNameTheirLine) {
  // The text after the kit, and what its error says.
  const std::pair<const char*, const char*> cases[] = {
      {"effect a @nothing C4", "unknown instrument"},
      {"effect a C4", "plays before '@'"},
      {"effect a @tone C9", "outside the range"},
      {"effect a @tone x", "expected a note"},
      {"effect a @kick C4", "a drum plays 'x'"},
      {"effect a @tone peak=60 C4", "peak=1..55"},
      {"effect a @tone step=0 C4", "step=1.."},
      {"effect a @tone r:2", "is silent"},
      {"effect a @tone C4\neffect a @tone D4", "named twice"},
      {"effect Loud @tone C4", "cannot name an effect"},
      {"effect a @tone C4:0", "a length is 1 or more"},
      {"sound a @tone C4", "unknown statement"},
  };
  const int kitLines = 3;
  for (const auto& [text, says] : cases) {
    try {
      modgen::ComposeEffects(std::string(kKit) + text + "\n");
      ADD_FAILURE() << text << ": accepted";
    } catch (const modgen::ScoreError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << text << ": " << e.what();
      EXPECT_GT(e.Line(), kitLines) << text;
    }
  }
}

// The game's own effects: all eleven, short, and below the music's peaks.
TEST(Effects, TheGamesEffectsAreShortAndBelowTheMusicsPeaks) {
  std::ifstream in(VORPA_SOUND_SOURCE);
  std::stringstream text;
  text << in.rdbuf();
  const auto effects = modgen::ComposeEffects(text.str());
  std::vector<std::string> names;
  int underAThird = 0;
  for (const auto& e : effects) {
    names.push_back(e.name);
    EXPECT_LE(Peak(e.frames, 0, e.frames.size()), modgen::kMaxPeak * 32767 / 100) << e.name;
    EXPECT_LT(e.frames.size(), modgen::kEffectRate) << e.name << " is a second or longer";
    underAThird += e.frames.size() <= modgen::kEffectRate * 3 / 10;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"death", "door", "doors", "finish", "gameover", "gem",
                                             "hit", "jump", "redgem", "shot", "switch"}));
  EXPECT_GT(underAThird * 2, static_cast<int>(effects.size())) << "most are under 0.3 s";
}

// The library makes its effects at start from the notes modgen wrote: every sample the same
// as modgen makes from the text itself, so nothing of the book is lost on its way.
TEST(Effects, TheSamplesMadeAtStartAreThoseMadeAtBuildTime) {
  ASSERT_EQ(tonrix::SoundCount(), tonrix::build_time::SoundCount());
  for (int i = 0; i < tonrix::SoundCount(); ++i) {
    const tonrix::Sound& made = tonrix::Sounds()[i];
    const tonrix::Sound& built = tonrix::build_time::Sounds()[i];
    EXPECT_STREQ(made.name, built.name);
    ASSERT_EQ(made.count, built.count) << built.name;
    EXPECT_TRUE(std::equal(made.frames, made.frames + made.count, built.frames)) << built.name;
  }
}

}  // namespace
