// The effects' voices as the library mixes them: which voice a new effect takes, the music's
// and the effects' volumes, and the limiter that keeps music and effects inside the 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tonrix/Voices.h"

namespace {

using tonrix::kVoices;
using tonrix::Sound;
using tonrix::Voices;

// An effect that holds one level, so that a mixed frame tells which voices sound.
struct Level {
  explicit Level(std::int16_t value, int count = 4000)
      : frames(static_cast<std::size_t>(count), value), sound{"level", frames.data(), count} {}
  std::vector<std::int16_t> frames;
  Sound sound;
};

std::vector<std::int16_t> Mix(Voices& voices, int count, std::int16_t music = 0) {
  std::vector<std::int16_t> frames(static_cast<std::size_t>(count) * 2, music);
  voices.MixInto(frames.data(), count);
  return frames;
}

TEST(Voices, ANinthEffectReplacesTheOldestAndAFinishedOneFreesItsVoice) {
  // Levels 1, 2, 4 ... 256: a frame's sum names the voices in it.
  std::vector<Level> levels;
  levels.reserve(kVoices + 2);
  for (int i = 0; i <= kVoices + 1; ++i) levels.emplace_back(static_cast<std::int16_t>(1 << i));
  Voices voices;
  for (int i = 0; i < kVoices; ++i) voices.Start(levels[static_cast<std::size_t>(i)].sound);
  EXPECT_EQ(Mix(voices, 1)[0], 255);
  voices.Start(levels[kVoices].sound);  // the ninth: the first, level 1, goes
  EXPECT_EQ(Mix(voices, 1)[0], 510);
  voices.Start(levels[kVoices + 1].sound);  // the tenth: then level 2
  EXPECT_EQ(Mix(voices, 1)[1], 1020);

  // A short one ends; the next effect takes its voice and the others play on.
  Level shortOne(1000, 2);
  Voices few;
  few.Start(levels[0].sound);
  few.Start(shortOne.sound);
  few.Start(levels[1].sound);
  EXPECT_EQ(Mix(few, 2)[2], 1003);
  EXPECT_EQ(Mix(few, 1)[0], 3);
  few.Start(levels[2].sound);
  EXPECT_EQ(Mix(few, 1)[0], 7);
  EXPECT_TRUE(few.Sounding());
}

TEST(Voices, MusicAlonePassesUntouchedAndEightLoudEffectsStayUnderTheCeiling) {
  Voices voices;
  EXPECT_EQ(Mix(voices, 64, 20000), std::vector<std::int16_t>(128, 20000));

  Level loud(18000, 441);  // 10 ms, as loud as an effect may be
  for (int i = 0; i < kVoices; ++i) voices.Start(loud.sound);
  // Music near its peak, in both signs, under eight effects at once.
  for (const std::int16_t music : {std::int16_t{19000}, std::int16_t{-19000}}) {
    Voices eight;
    for (int i = 0; i < kVoices; ++i) eight.Start(loud.sound);
    const auto frames = Mix(eight, 441, music);
    int peak = 0;
    for (std::int16_t v : frames) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LE(peak, Voices::kCeiling) << music;
    EXPECT_GE(peak, Voices::kCeiling - 1) << "the limiter takes no more than it must";
  }

  // Once the effects are over the gain comes back within kReleaseFrames, and then the music
  // passes untouched again.
  Mix(voices, 441, 19000);
  EXPECT_FALSE(voices.Sounding());
  const auto after = Mix(voices, Voices::kReleaseFrames, 19000);
  EXPECT_LT(after.front(), 19000) << "the gain comes back gradually, not at a jump";
  EXPECT_EQ(after.back(), 19000);
  EXPECT_EQ(Mix(voices, 64, 19000), std::vector<std::int16_t>(128, 19000));
}

TEST(Voices, EachVolumeScalesItsOwnPartOfTheMix) {
  struct Case {
    int music, effects;
    std::int16_t musicAlone, withEffect;  // music of 20000 (or -20000), an effect of 1000
  } cases[] = {
      {100, 100, 20000, 21000}, {50, 100, 10000, 11000}, {100, 50, 20000, 20500},
      {0, 100, 0, 1000},        {100, 0, 20000, 20000},  {0, 0, 0, 0},
      {33, 51, 6600, 7110},     {-10, 250, 0, 1000},  // out of range: the nearer end
  };
  for (const Case& c : cases) {
    for (const int sign : {1, -1}) {
      SCOPED_TRACE(testing::Message() << c.music << " " << c.effects << " sign " << sign);
      Voices voices;
      voices.SetVolumes(c.music, c.effects);
      const auto music = static_cast<std::int16_t>(20000 * sign);
      EXPECT_EQ(Mix(voices, 32, music), std::vector<std::int16_t>(64, c.musicAlone * sign));
      Level effect(static_cast<std::int16_t>(1000 * sign), 32);
      voices.Start(effect.sound);
      EXPECT_EQ(Mix(voices, 32, music), std::vector<std::int16_t>(64, c.withEffect * sign));
    }
  }
}

TEST(Voices, EffectsAreFoundByTheirNamesAndNothingElse) {
  for (const char* name : {"jump", "gem", "redgem", "doors", "door", "switch", "shot", "hit",
                           "death", "gameover", "finish"}) {
    const Sound* sound = tonrix::FindSound(name);
    ASSERT_NE(sound, nullptr) << name;
    EXPECT_STREQ(sound->name, name);
    EXPECT_GT(sound->count, 0);
  }
  for (const char* name : {"", "Gem", "gems", "music1.mod"})
    EXPECT_EQ(tonrix::FindSound(name), nullptr) << name;
  EXPECT_EQ(tonrix::FindSound(nullptr), nullptr);
}

}  // namespace
