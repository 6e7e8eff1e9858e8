// What mixes a module into frames, one seam per platform: libxmp on Linux, our own ModPlayer on
// Windows and in the browser. A tune is loaded on the caller's thread and then only mixed, on
// the audio thread. Sound effects over the music would be further voices of the same mixer
// (libxmp's sample mixer, xmp_smix_*, plays them in the module's own output).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tonrix {

// Amiga channels are panned hard left and right; a narrower image is kinder on headphones.
inline constexpr int kStereoMix = 40;

class Tune {
 public:
  virtual ~Tune() = default;
  // The next frames (interleaved left and right), looping forever. Allocates nothing.
  virtual void Mix(std::int16_t* frames, int count) = 0;
};

// A module's bytes, ready to mix at kRate with kStereoMix; nullptr when they are no module the
// mixer can play, which then plays as silence.
std::unique_ptr<Tune> LoadTune(const std::vector<std::uint8_t>& bytes);

}  // namespace tonrix
