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

#include "tools/modgen/EffectSynth.h"

namespace modgen {

struct Effect {
  std::string name;
  std::vector<std::int16_t> frames;  // mono at kEffectRate
};

// The instruments and the effects' notes of the text, in its order.
struct EffectBook {
  std::vector<Voice> voices;
  std::vector<EffectScore> scores;
};

// Throws ScoreError on a mistake in the text.
EffectBook ReadEffects(const std::string& text);
std::vector<Effect> ComposeEffects(const std::string& text);

// The C++ source that holds the samples made here, as the table tonrix/Sounds.h declares,
// in the namespace named.
std::string EffectsSource(const std::vector<Effect>& effects, const std::string& space);

// The C++ source that holds the book, from which the music library makes the samples
// (tonrix/Sounds.cpp).
std::string EffectBookSource(const EffectBook& book);

}  // namespace modgen
