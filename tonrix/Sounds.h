// The game's sound effects: mono frames at kRate, made by modgen from
// game/assets/sounds/effects.txt at build time.
#pragma once

#include <cstdint>

namespace tonrix {

struct Sound {
  const char* name;
  const std::int16_t* frames;
  int count;
};

const Sound* Sounds();
int SoundCount();

}  // namespace tonrix
