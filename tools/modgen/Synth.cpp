/*
 * Turns a Voice into finished sample data. Render sends drums down one path and every other wave
 * down another: tonal voices draw a loop of whole cycles first and then lay it end to end under
 * the envelope, while drums are computed sample by sample from a gliding sine and noise. Both work
 * in doubles at the playback rate of a note and leave the scaling to signed bytes to ToBytes.
 * Nothing is kept between calls, so the same voice gives the same data.
 */
#include "tools/modgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace modgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmigaClock = 3546894.6;  // PAL
constexpr int kMiddleNote = 12;            // C-2

// One period of the raw waveform, phase 0..1.
double Shape(Wave wave, double phase, double duty) {
  switch (wave) {
    case Wave::Pulse: return phase < duty ? 1.0 : -1.0;
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Sine: return std::sin(2 * kPi * phase);
    case Wave::Organ:
      return (std::sin(2 * kPi * phase) + 0.5 * std::sin(4 * kPi * phase) +
              0.25 * std::sin(6 * kPi * phase)) / 1.5;
    // Render sends drums to RenderDrum, so this case only falls through to silence.
    case Wave::Drum: break;
  }
  return 0;
}

// Low-passes a looped stretch in place, wrapping round, so the loop stays seamless.
void SoftenLoop(std::vector<double>& loop, double soft) {
  if (soft <= 0 || loop.empty()) return;
  // The cap keeps some input flowing: with keep at 1, y would stay at its initial 0 and wipe out
  // the loop.
  double keep = std::clamp(soft / 100.0, 0.0, 0.95);
  double y = 0;
  // y carries over from the end of one pass into the start of the next, which is what joins the
  // seam. Repeating the filter also makes it steeper.
  for (int pass = 0; pass < 8; ++pass)
    for (double& v : loop) v = y = keep * y + (1 - keep) * v;
}

std::vector<int8_t> ToBytes(const std::vector<double>& wave) {
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  std::vector<int8_t> out(wave.size());
  // The loudest value lands on 126 or -126 whatever the mix was, so loudness between voices comes
  // from Sample::volume. An all-zero wave gets scale 0 instead of a division by zero.
  double scale = peak > 0 ? 126.0 / peak : 0;
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int8_t>(std::lround(wave[i] * scale));
  return out;
}

// Envelope level at time t (ms): a straight rise, then a curved fall to the sustain level.
double Envelope(const Voice& v, double t) {
  // With attack 0 this test fails from t = 0 on, so the division never sees a zero.
  if (t < v.attack) return t / v.attack;
  double s = v.sustain / 100.0;
  double d = (t - v.attack) / std::max(v.decay, 1.0);
  if (d >= 1) return s;
  // Halfway through the decay with sustain 50 this gives 0.5 + 0.5 * 0.25 = 0.625.
  return s + (1 - s) * (1 - d) * (1 - d);
}

Sample RenderTonal(const Voice& v) {
  // A power of two shares no bit with the number below it (32 & 31 is 0). OctaveShift counts in
  // halvings and doublings and relies on this.
  if (v.cycle < 8 || v.cycle > 256 || (v.cycle & (v.cycle - 1)) != 0)
    throw std::runtime_error(v.name + ": cycle must be a power of two from 8 to 256");
  double rate = PlaybackRate(kMiddleNote);
  int cycles = std::max(1, static_cast<int>(std::lround(v.loopCycles)));
  // The second oscillator runs cycles + 1 periods in the same loop, so the beat closes exactly
  // once per loop. Cycle 32 with detune 8 gives 256 samples holding 8 periods against 9.
  if (v.detune > 0) cycles = std::max(cycles, v.detune);
  int loopLen = v.cycle * cycles;

  // The loop: the waveform over `cycles` periods, with its sweeps and beating closed.
  std::vector<double> loop(static_cast<size_t>(loopLen));
  for (int i = 0; i < loopLen; ++i) {
    double along = static_cast<double>(i) / loopLen;
    double duty = v.duty / 100.0;
    // One full sine turn per loop brings the width back to where it began. The swing is half of
    // pwm each way: duty 50 with pwm 40 moves between 30 and 70 percent.
    if (v.pwm > 0) duty += v.pwm / 100.0 * 0.5 * std::sin(2 * kPi * along);
    duty = std::clamp(duty, 0.05, 0.95);
    double phase = static_cast<double>(i % v.cycle) / v.cycle;
    double value = Shape(v.wave, phase, duty);
    if (v.detune > 0) {
      double phase2 = std::fmod(along * (cycles + 1), 1.0);
      value = 0.5 * (value + Shape(v.wave, phase2, duty));
    }
    loop[static_cast<size_t>(i)] = value;
  }
  SoftenLoop(loop, v.soft);
  // A narrow pulse sits off centre; centred, a note starts and stops without a thump.
  double mean = 0;
  for (double x : loop) mean += x;
  mean /= loopLen;
  for (double& x : loop) x -= mean;

  double sounding = v.attack + v.decay;
  int body = static_cast<int>(std::ceil(sounding / 1000.0 * rate));
  bool loops = v.sustain > 0;
  // Rounds the envelope up to whole loops and adds one more to repeat. With a body of 1000 and a
  // loop of 32 that is 33 loops, 1056 samples, looping from 1024.
  int total = loops ? ((body + loopLen - 1) / loopLen + 1) * loopLen : body;
  // Sample lengths are counted in 16-bit words, hence the even total; the minimum of 2 covers the
  // first word cleared below.
  total = std::max(2, total + (total & 1));
  if (total > 0x1FFFE) throw std::runtime_error(v.name + ": sample too long");

  std::vector<double> wave(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    double t = i * 1000.0 / rate;
    // The last loop is held flat at the sustain level, since any slope in it would be heard as a
    // step at each repeat.
    double level = loops && i >= total - loopLen ? v.sustain / 100.0 : Envelope(v, t);
    if (!loops) level = t < v.attack ? t / v.attack
                                     : std::pow(std::max(0.0, 1 - (t - v.attack) / v.decay), 2);
    wave[static_cast<size_t>(i)] = loop[static_cast<size_t>(i % loopLen)] * level;
  }

  Sample s;
  s.name = v.name;
  s.volume = v.volume;
  s.data = ToBytes(wave);
  s.data[0] = s.data[1] = 0;  // players idle on the first word of a one-shot
  if (loops) {
    s.loopStart = total - loopLen;
    s.loopLength = loopLen;
  }
  return s;
}

Sample RenderDrum(const Voice& v) {
  double rate = PlaybackRate(v.note);
  int total = static_cast<int>(std::ceil(v.length / 1000.0 * rate));
  // At least 4, so that the first and last words cleared at the end both exist.
  total = std::max(4, total + (total & 1));
  if (total > 0x1FFFE) throw std::runtime_error(v.name + ": sample too long");

  // Seeding from the name keeps a drum's noise the same on every run while letting differently
  // named drums differ.
  uint32_t seed = 0x1234567u;
  for (char c : v.name) seed = seed * 31 + static_cast<uint8_t>(c);
  double low = 0, high = 0, phase = 0;
  // Noise colour: dull noise is low-passed, bright noise keeps only what a low-pass removes.
  double cut = 0.05 + 0.9 * std::clamp(v.bright / 100.0, 0.0, 1.0);
  std::vector<double> wave(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    double t = i * 1000.0 / rate;
    // After `sweep` ms about 37% of the way is left: 160 to 50 Hz with sweep 25 stands near 90 Hz
    // at 25 ms.
    double glide = std::exp(-t / std::max(v.sweep, 1.0));
    double freq = v.toneTo + (v.toneFrom - v.toneTo) * glide;
    // Adding up the phase keeps the sine continuous while its frequency changes.
    phase += freq / rate;
    double tone = std::sin(2 * kPi * phase);

    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits of the generator, mapped to -1 up to just below 1.
    double white = static_cast<double>(seed >> 8) / (1 << 23) - 1.0;
    low += (1 - cut) * (white - low);
    high = white - low;
    double colored = v.bright >= 50 ? (v.bright >= 90 ? high : 0.5 * (high + white)) : low * 2;

    double mix = v.noise / 100.0;
    double value = (1 - mix) * tone + mix * colored;
    double fade = std::max(0.0, 1 - t / v.length);
    // A cubic fade, down to 0.125 at half length, with a 0.5 ms ramp so that the hit does not
    // start on a jump.
    double level = std::pow(fade, 3) * std::min(1.0, t / 0.5);
    if (v.punch > 0 && t < 3) value += v.punch / 100.0 * (1 - t / 3);
    wave[static_cast<size_t>(i)] = value * level;
  }
  Sample s;
  s.name = v.name;
  s.volume = v.volume;
  s.data = ToBytes(wave);
  s.data[0] = s.data[1] = 0;
  s.data[s.data.size() - 1] = s.data[s.data.size() - 2] = 0;
  return s;
}

}  // namespace

double PlaybackRate(int note) { return kAmigaClock / AmigaPeriod(note); }

int OctaveShift(const Voice& voice) {
  // A 32-sample cycle at C-2 sounds near middle C (C4): two octaves above its name.
  int shift = 2;
  // Each doubling of the cycle lowers the sound by an octave: 64 gives 1, 16 gives 3.
  for (int c = voice.cycle; c > 32; c /= 2) --shift;
  for (int c = voice.cycle; c < 32; c *= 2) ++shift;
  return shift;
}

Sample Render(const Voice& voice) {
  return voice.wave == Wave::Drum ? RenderDrum(voice) : RenderTonal(voice);
}

}  // namespace modgen
