// The game's sound effects, written in the tunes' own instruments and notes:
//
//   instrument blip wave=pulse cycle=32 duty=25 attack=1 decay=60 sustain=0
//   effect jump @blip step=25 peak=40 C5 E5 G5:2
//
// An effect plays its notes one after the other, each `step` ms long (":n" makes it n steps),
// "r" rests, "x" strikes the drum picked by "@name", "@name" picks the instrument. Its loudest
// sample is `peak` percent of full scale, at most kMaxPeak: never above the music's peaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

inline constexpr int kEffectRate = 44100;
// The music peaks near -4.7 dBFS (58 %): an effect stays below that.
inline constexpr int kMaxPeak = 55;

struct Effect {
  std::string name;
  std::vector<std::int16_t> frames;  // mono at kEffectRate
};

// Throws ScoreError on a mistake in the text.
std::vector<Effect> ComposeEffects(const std::string& text);

// The C++ source that holds them for the music library (tonrix/Sounds.h).
std::string EffectsSource(const std::vector<Effect>& effects);

}  // namespace modgen
