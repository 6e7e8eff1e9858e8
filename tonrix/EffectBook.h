// The sound effects' instruments and notes, written by modgen from
// game/assets/sounds/effects.txt at build time; tonrix/Sounds.cpp makes the samples from them.
#pragma once

#include <vector>

#include "tools/modgen/EffectSynth.h"

namespace tonrix {

std::vector<modgen::Voice> EffectVoices();
std::vector<modgen::EffectScore> EffectScores();

}  // namespace tonrix
