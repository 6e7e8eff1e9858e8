#include "tools/modgen/Effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/modgen/Score.h"
#include "tools/modgen/Synth.h"

namespace modgen {
namespace {

// A note stopped before its sample ends fades this long rather than clicking.
constexpr double kFadeMs = 3;

struct Instrument {
  Voice voice;
  Sample sample;
};

// Plays the instrument's sample at the note's rate into out, from `at` for `frames` frames.
void PlayNote(const Instrument& in, int note, std::vector<double>& out, std::size_t at,
              std::size_t frames) {
  const double step = PlaybackRate(note) / kEffectRate;
  const auto& data = in.sample.data;
  const double end = static_cast<double>(data.size());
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

Effect ComposeEffect(const Statement& st, const std::map<std::string, Instrument>& instruments) {
  if (st.words.size() < 2) throw ScoreError(st.line, "effect needs a name");
  Effect effect;
  effect.name = st.words[1];
  if (!std::all_of(effect.name.begin(), effect.name.end(),
                   [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }))
    throw ScoreError(st.line, "'" + effect.name + "' cannot name an effect");
  double stepMs = 30, peak = 50;
  const Instrument* current = nullptr;
  std::vector<double> wave;
  std::size_t at = 0;
  for (std::size_t i = 2; i < st.words.size(); ++i) {
    std::string w = st.words[i];
    if (w[0] == '@') {
      auto it = instruments.find(w.substr(1));
      if (it == instruments.end()) throw ScoreError(st.line, "unknown instrument '" + w + "'");
      current = &it->second;
      continue;
    }
    if (auto eq = w.find('='); eq != std::string::npos) {
      const std::string key = w.substr(0, eq);
      const double value = ParseNumber(w.substr(eq + 1), st.line, key);
      if (key == "step" && value >= 1)
        stepMs = value;
      else if (key == "peak" && value > 0 && value <= kMaxPeak)
        peak = value;
      else
        throw ScoreError(st.line, "'" + w + "': step=1.. or peak=1.." + std::to_string(kMaxPeak));
      continue;
    }
    int steps = 1;
    if (auto colon = w.find(':'); colon != std::string::npos) {
      steps = static_cast<int>(ParseNumber(w.substr(colon + 1), st.line, "a length"));
      if (steps < 1) throw ScoreError(st.line, "'" + w + "': a length is 1 or more");
      w.erase(colon);
    }
    const auto frames = static_cast<std::size_t>(std::lround(steps * stepMs * kEffectRate / 1000));
    if (w != "r") {
      if (current == nullptr)
        throw ScoreError(st.line, "effect '" + effect.name + "' plays before '@'");
      const Voice& voice = current->voice;
      int note = voice.note;
      if (voice.wave == Wave::Drum) {
        if (w != "x") throw ScoreError(st.line, "a drum plays 'x', got '" + w + "'");
      } else {
        auto pitch = ParsePitch(w);
        if (!pitch) throw ScoreError(st.line, "expected a note, 'r' or 'x', got '" + w + "'");
        note = *pitch - 12 * (1 + OctaveShift(voice));
        if (note < 0 || note >= kNotes)
          throw ScoreError(st.line, "'" + w + "' is outside the range of '" + voice.name + "'");
      }
      PlayNote(*current, note, wave, at, frames);
    }
    at += frames;
  }
  wave.resize(std::max(wave.size(), at));
  double loudest = 0;
  for (double v : wave) loudest = std::max(loudest, std::abs(v));
  if (loudest == 0) throw ScoreError(st.line, "effect '" + effect.name + "' is silent");
  const double scale = peak / 100.0 * 32767 / loudest;
  effect.frames.reserve(wave.size());
  for (double v : wave) effect.frames.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
  return effect;
}

}  // namespace

std::vector<Effect> ComposeEffects(const std::string& text) {
  std::map<std::string, Instrument> instruments;
  std::vector<Effect> effects;
  for (const Statement& st : SplitStatements(text)) {
    if (st.words[0] == "instrument") {
      Voice voice = ParseInstrument(st);
      if (instruments.count(voice.name))
        throw ScoreError(st.line, "'" + voice.name + "' is named twice");
      Sample sample = Render(voice);
      instruments[voice.name] = {voice, sample};
    } else if (st.words[0] == "effect") {
      Effect effect = ComposeEffect(st, instruments);
      for (const Effect& e : effects)
        if (e.name == effect.name) throw ScoreError(st.line, "'" + e.name + "' is named twice");
      effects.push_back(std::move(effect));
    } else {
      throw ScoreError(st.line, "unknown statement '" + st.words[0] + "'");
    }
  }
  return effects;
}

std::string EffectsSource(const std::vector<Effect>& effects) {
  std::ostringstream out;
  out << "// Written by modgen from game/assets/sounds/effects.txt.\n"
      << "#include \"tonrix/Sounds.h\"\n\nnamespace tonrix {\nnamespace {\n";
  for (const Effect& e : effects) {
    out << "constexpr std::int16_t k_" << e.name << "[] = {";
    for (std::size_t i = 0; i < e.frames.size(); ++i)
      out << (i % 16 == 0 ? "\n" : " ") << e.frames[i] << ",";
    out << "\n};\n";
  }
  out << "constexpr Sound kTable[] = {\n";
  for (const Effect& e : effects)
    out << "    {\"" << e.name << "\", k_" << e.name << ", " << e.frames.size() << "},\n";
  out << "};\n}  // namespace\n\nconst Sound* Sounds() { return kTable; }\n"
      << "int SoundCount() { return " << effects.size() << "; }\n\n}  // namespace tonrix\n";
  return out.str();
}

}  // namespace modgen
