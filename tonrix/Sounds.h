// The game's sound effects: mono frames at kRate, made once by modgen's own synthesis from the
// notes modgen wrote from game/assets/sounds/effects.txt at build time.
#pragma once

#include <cstdint>

namespace tonrix {

struct Sound {
  const char* name;
  const std::int16_t* frames;
  int count;
};

// Makes the samples the first time it is called, on whichever thread calls first (the audio
// side, before it mixes its first period); later calls, and a call made meanwhile, find them made.
void MakeSounds();

// The table, made first when it is not yet.
const Sound* Sounds();
int SoundCount();

}  // namespace tonrix
