// Where the library's frames go, one seam per platform: ALSA (or a null or file output) on
// Linux, waveOut on Windows, Web Audio in the browser. Every output plays interleaved 16-bit
// stereo at kRate.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace tonrix {

inline constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a new tune starts without a noticeable lag.
inline constexpr int kPeriodFrames = 1024;

// The frames to play, mixed on the audio thread (or the page's audio callback) when asked for.
class Source {
 public:
  virtual void Mix(std::int16_t* frames, int count) = 0;

 protected:
  ~Source() = default;
};

class Output {
 public:
  virtual ~Output() = default;
  // True when the output asks the source for frames itself (the page's audio node); the
  // others are written to by a thread of the library's own.
  virtual bool CallsForFrames() const { return false; }
  // Run first on that thread: a name to find it by, or a priority that keeps it ahead of a
  // busy game.
  virtual void OnAudioThread() {}
  // The frames each Write takes, at most kPeriodFrames: a shorter period is heard sooner.
  virtual int PeriodFrames() const { return kPeriodFrames; }
  // Plays frames, returning when the device has room for the next ones, or soon after stop is
  // set (the rest of the frames then dropped). False when the output can play no more.
  virtual bool Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop) = 0;
  // Called from another thread once stop is set: a Write that waits returns now rather than
  // at the end of its wait.
  virtual void Wake() {}
};

// The platform's output, or nullptr when there is none. One that calls for frames takes them
// from source until it is destroyed.
std::unique_ptr<Output> OpenOutput(Source& source);

}  // namespace tonrix
