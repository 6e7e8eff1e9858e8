// Where the Linux library's mixed frames go: an ALSA device, or, for tests and measurements on
// machines without sound, nowhere or a file, at the pace a device would take them.
#pragma once

#include <memory>
#include <string>

#include "tonrix/Output.h"

namespace tonrix {

// What the environment asks for. VORPA_AUDIO: "alsa" or "alsa:DEVICE", "dummy", "file:PATH";
// without it, SDL's own names are understood: SDL_AUDIODRIVER=dummy, or =disk with
// SDL_DISKAUDIOFILE (default sdlaudio.raw); any other driver SDL would pick means ALSA.
struct AudioChoice {
  enum class Kind { Alsa, Dummy, File, Unknown };
  Kind kind = Kind::Alsa;
  std::string target;  // the ALSA device or the file; the unknown value for Unknown
};
AudioChoice ChooseAudio(const char* vorpaAudio, const char* sdlDriver, const char* sdlFile);

// Opened as chosen: 16-bit stereo at kRate in periods of kPeriodFrames. nullptr when there is
// no such device or file, or when the choice names no output. OpenOutput opens what the
// environment chooses.
std::unique_ptr<Output> OpenAudio(const AudioChoice& choice);

}  // namespace tonrix
