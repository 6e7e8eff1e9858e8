/*
 * Turns an effect's notes into one mono wave. Each voice is drawn to a sample once, and each note
 * then reads its instrument's sample at the speed its pitch asks for and adds itself to a shared
 * buffer of doubles. The wave is scaled to the wanted peak and rounded to 16 bits only once all
 * notes are in, so their relative loudness survives. Notes name instruments by index, so the
 * instruments must keep the voices' order.
 */
#include "tools/modgen/EffectSynth.h"

#include <algorithm>
#include <cmath>

namespace modgen {
namespace {

// A note stopped before its sample ends fades this long rather than clicking.
constexpr double kFadeMs = 3;

// Plays the instrument's sample at the note's rate into out, from `at` for `frames` frames.
void PlayNote(const Instrument& in, int note, std::vector<double>& out, std::size_t at,
              std::size_t frames) {
  const double step = PlaybackRate(note) / kEffectRate;
  const auto& data = in.sample.data;
  const double end = static_cast<double>(data.size());
  // 3 ms at 44100 Hz comes to 132 frames; a shorter note starts already partly faded.
  const std::size_t fade = static_cast<std::size_t>(kFadeMs * kEffectRate / 1000);
  double pos = 0;
  if (out.size() < at + frames) out.resize(at + frames);
  for (std::size_t i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (in.sample.loopLength == 0) break;
      pos -= in.sample.loopLength;
    }
    const auto index = static_cast<std::size_t>(pos);
    const double next = index + 1 < data.size() ? data[index + 1] : 0;
    const double frac = pos - static_cast<double>(index);
    double value = (data[index] * (1 - frac) + next * frac) / 127.0 * in.sample.volume / 64.0;
    if (frames - i < fade) value *= static_cast<double>(frames - i) / static_cast<double>(fade);
    out[at + i] += value;
    pos += step;
  }
}

}  // namespace

std::vector<Instrument> RenderInstruments(const std::vector<Voice>& voices) {
  std::vector<Instrument> instruments;
  instruments.reserve(voices.size());
  for (const Voice& voice : voices) instruments.push_back({voice, Render(voice)});
  return instruments;
}

std::vector<std::int16_t> SynthesiseEffect(const EffectScore& score,
                                           const std::vector<Instrument>& instruments) {
  std::vector<double> wave;
  for (const EffectNote& n : score.notes) {
    PlayNote(instruments[static_cast<std::size_t>(n.instrument)], n.note, wave, n.at, n.frames);
  }
  wave.resize(std::max(wave.size(), score.length));
  double loudest = 0;
  for (double v : wave) loudest = std::max(loudest, std::abs(v));
  std::vector<std::int16_t> frames;
  // Silence has no peak to scale to and would divide by zero below.
  if (loudest == 0) return frames;
  // With peak=40 the loudest sample lands at 0.4 * 32767, rounded to 13107.
  const double scale = score.peak / 100.0 * 32767 / loudest;
  frames.reserve(wave.size());
  for (double v : wave) frames.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
  return frames;
}

}  // namespace modgen
