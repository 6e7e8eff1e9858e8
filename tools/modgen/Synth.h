// Instruments drawn as sample data: waveforms with their envelopes baked in, and drums.
#pragma once

#include <string>

#include "tools/modgen/Module.h"

namespace modgen {

enum class Wave { Pulse, Triangle, Saw, Sine, Organ, Drum };

struct Voice {
  std::string name;
  Wave wave = Wave::Pulse;
  int volume = 64;  // the sample's own volume, 0..64

  // Tonal voices: one cycle is `cycle` samples long (a power of two), so every voice plays
  // in tune with every other one; the envelope times hold at the middle octave.
  int cycle = 32;
  double duty = 50;      // pulse width, percent
  double pwm = 0;        // pulse width swept by this many percent over the loop
  int detune = 0;        // a second oscillator beating `1` cycle against `detune` cycles
  double soft = 0;       // 0..100: rounds the edges of the cycle off
  double attack = 2;     // ms
  double decay = 200;    // ms, down to the sustain level
  double sustain = 60;   // percent; 0: the sound dies away and does not loop
  double loopCycles = 1;

  // Drums: a tone gliding from toneFrom to toneTo Hz plus filtered noise, decaying.
  double toneFrom = 0, toneTo = 0, sweep = 40;  // Hz, Hz, ms
  double noise = 0;     // percent of noise in the mix
  double bright = 50;   // 0: dull rumble .. 100: hiss
  double length = 200;  // ms until silence
  double punch = 0;     // percent: a short click at the start of the hit
  int note = 33;        // the note the drum is drawn for
};

// Sample playback rate at a note: the Amiga's clock over its period.
double PlaybackRate(int note);
// How many octaves above the tracker's own numbering a tonal voice sounds.
int OctaveShift(const Voice& voice);

Sample Render(const Voice& voice);

}  // namespace modgen
