// A sound effect as its notes: which instrument plays which note from which frame for how
// long, and the samples they make. modgen reads the notes from game/assets/sounds/effects.txt
// and writes them into the music library, which makes the samples once at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/modgen/Synth.h"

namespace modgen {

inline constexpr int kEffectRate = 44100;
// The music peaks near -4.7 dBFS (58 %): an effect stays below that.
inline constexpr int kMaxPeak = 55;

struct Instrument {
  Voice voice;
  Sample sample;
};

struct EffectNote {
  int instrument;  // an index into the instruments
  int note;        // 0 .. kNotes - 1
  std::size_t at;  // the first frame it plays in
  std::size_t frames;
};

struct EffectScore {
  std::string name;
  double peak = 50;        // the loudest sample, percent of full scale
  std::size_t length = 0;  // frames, rests at the end included
  std::vector<EffectNote> notes;
};

// Each voice drawn into its sample.
std::vector<Instrument> RenderInstruments(const std::vector<Voice>& voices);

// Mono frames at kEffectRate; empty when the notes make no sound.
std::vector<std::int16_t> SynthesiseEffect(const EffectScore& score,
                                           const std::vector<Instrument>& instruments);

}  // namespace modgen
