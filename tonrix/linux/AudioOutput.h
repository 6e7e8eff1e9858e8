// Where the Linux library's mixed frames go: an ALSA device, or, for tests and measurements on
// machines without sound, nowhere or a file, at the pace a device would take them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tonrix {

inline constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a new tune starts without a noticeable lag.
inline constexpr int kPeriodFrames = 1024;

// What the environment asks for. VORPA_AUDIO: "alsa" or "alsa:DEVICE", "dummy", "file:PATH";
// without it, SDL's own names are understood: SDL_AUDIODRIVER=dummy, or =disk with
// SDL_DISKAUDIOFILE (default sdlaudio.raw); any other driver SDL would pick means ALSA.
struct AudioChoice {
  enum class Kind { Alsa, Dummy, File, Unknown };
  Kind kind = Kind::Alsa;
  std::string target;  // the ALSA device or the file; the unknown value for Unknown
};
AudioChoice ChooseAudio(const char* vorpaAudio, const char* sdlDriver, const char* sdlFile);

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays frames (interleaved left and right, 16-bit), returning when the device has room for
  // the next ones, or soon after stop is set (the rest of the frames then dropped). False when
  // the output can play no more.
  virtual bool Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop) = 0;
};

// Opened as chosen: 16-bit stereo at kRate in periods of kPeriodFrames. nullptr when there is
// no such device or file, or when the choice names no output.
std::unique_ptr<AudioOutput> OpenAudio(const AudioChoice& choice);

}  // namespace tonrix
