// The sound effects over the music, the same on every platform: up to kVoices at once, a
// further one taking the place of the oldest, mixed into the music's frames, each of the two
// at the player's volume.
#pragma once

#include <array>
#include <cstdint>

#include "tonrix/Sounds.h"

namespace tonrix {

inline constexpr int kVoices = 8;
inline constexpr int kFullVolume = 100;

// The effect of that name, or nullptr (also for nullptr).
const Sound* FindSound(const char* name);

class Voices {
 public:
  void Start(const Sound& sound);
  // 0 to kFullVolume each (clamped); at kFullVolume that part is mixed as it comes.
  void SetVolumes(int music, int effects);
  // Brings the music in frames (interleaved left and right) to its volume and adds what
  // sounds at the effects' volume. While anything sounds, a limiter keeps the sum inside the
  // 16 bits: it cuts the gain at once where the sum would clip and lets it back in over
  // kReleaseFrames. Music alone at full volume passes untouched. Allocates nothing.
  void MixInto(std::int16_t* frames, int count);
  bool Sounding() const;

  // Full scale less a little: the limiter's ceiling.
  static constexpr int kCeiling = 32000;
  static constexpr int kReleaseFrames = 2205;  // 50 ms

 private:
  struct Voice {
    const Sound* sound = nullptr;
    int at = 0;
    unsigned started = 0;  // which call started it: the smallest is the oldest
  };
  std::array<Voice, kVoices> voices_{};
  unsigned starts_ = 0;
  float gain_ = 1;
  int music_ = kFullVolume;
  int effects_ = kFullVolume;
};

}  // namespace tonrix
