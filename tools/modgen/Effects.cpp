/*
 * Reads the effects text into a book of voices and notes, and writes C++ source that holds either
 * the rendered samples or the book itself. While reading, each effect is played once as a trial,
 * so that a silent one is refused with its line. Notes hold an instrument's index in the order of
 * definition, and the voices, the rendered instruments and the written source all keep that order.
 * An instrument must therefore stand before the effects that use it.
 */
#include "tools/modgen/Effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/modgen/Score.h"
#include "tools/modgen/Synth.h"

namespace modgen {
namespace {

// Walks the words from left to right with a running position in frames. '@' and step= hold for the
// words after them, while peak= counts for the whole effect wherever it stands.
EffectScore ReadEffect(const Statement& st, const std::map<std::string, int>& named,
                       const std::vector<Instrument>& instruments) {
  if (st.words.size() < 2) throw ScoreError(st.line, "effect needs a name");
  EffectScore score;
  score.name = st.words[1];
  // The name becomes part of a C++ identifier and a string literal in the written source, so only
  // lower-case letters pass.
  if (!std::all_of(score.name.begin(), score.name.end(),
                   [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }))
    throw ScoreError(st.line, "'" + score.name + "' cannot name an effect");
  double stepMs = 30;
  int current = -1;
  std::size_t at = 0;
  for (std::size_t i = 2; i < st.words.size(); ++i) {
    std::string w = st.words[i];
    if (w[0] == '@') {
      auto it = named.find(w.substr(1));
      if (it == named.end()) throw ScoreError(st.line, "unknown instrument '" + w + "'");
      current = it->second;
      continue;
    }
    if (auto eq = w.find('='); eq != std::string::npos) {
      const std::string key = w.substr(0, eq);
      const double value = ParseNumber(w.substr(eq + 1), st.line, key);
      if (key == "step" && value >= 1)
        stepMs = value;
      else if (key == "peak" && value > 0 && value <= kMaxPeak)
        score.peak = value;
      else
        throw ScoreError(st.line, "'" + w + "': step=1.. or peak=1.." + std::to_string(kMaxPeak));
      continue;
    }
    int steps = 1;
    if (auto colon = w.find(':'); colon != std::string::npos) {
      // A fraction is cut off: ":2.9" plays 2 steps, and ":0.5" becomes 0 and is refused.
      steps = static_cast<int>(ParseNumber(w.substr(colon + 1), st.line, "a length"));
      if (steps < 1) throw ScoreError(st.line, "'" + w + "': a length is 1 or more");
      w.erase(colon);
    }
    // With step=25, "G5:2" lasts 2 * 25 * 44100 / 1000 = 2205 frames. Each word is rounded by
    // itself, so a single step of 1102.5 frames becomes 1103.
    const auto frames = static_cast<std::size_t>(std::lround(steps * stepMs * kEffectRate / 1000));
    // The length is already cut off, so "r:4" is a rest too; it adds no note and only moves the
    // position on.
    if (w != "r") {
      if (current < 0) throw ScoreError(st.line, "effect '" + score.name + "' plays before '@'");
      const Voice& voice = instruments[static_cast<std::size_t>(current)].voice;
      // A drum keeps the note its voice was defined with.
      int note = voice.note;
      if (voice.wave == Wave::Drum) {
        if (w != "x") throw ScoreError(st.line, "a drum plays 'x', got '" + w + "'");
      } else {
        auto pitch = ParsePitch(w);
        if (!pitch) throw ScoreError(st.line, "expected a note, 'r' or 'x', got '" + w + "'");
        // ParsePitch counts from C0 and sample notes from an octave higher, hence the 1. C2 is 24
        // and gives note 12 when the voice's octave shift is 0.
        note = *pitch - 12 * (1 + OctaveShift(voice));
        if (note < 0 || note >= kNotes)
          throw ScoreError(st.line, "'" + w + "' is outside the range of '" + voice.name + "'");
      }
      score.notes.push_back({current, note, at, frames});
    }
    at += frames;
  }
  // The position after the last word, so rests at the end lengthen the effect although no note
  // covers them.
  score.length = at;
  if (SynthesiseEffect(score, instruments).empty())
    throw ScoreError(st.line, "effect '" + score.name + "' is silent");
  return score;
}

// A double as C++ reads it back to the same value.
std::string Exact(double value) {
  // 17 significant digits bring any finite double back unchanged; the longest such text, sign and
  // exponent included, takes 24 characters and fits.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Wave's enumerators by their values.
constexpr const char* kWaveNames[] = {"Pulse", "Triangle", "Saw", "Sine", "Organ", "Drum"};

// Indexes by the enumerator's value, so a change to Wave's order or members must be made in
// kWaveNames as well.
const char* WaveName(Wave wave) { return kWaveNames[static_cast<std::size_t>(wave)]; }

}  // namespace

// The rendered instruments serve the trial playing only and are dropped at the end; the book keeps
// just voices and notes.
EffectBook ReadEffects(const std::string& text) {
  EffectBook book;
  std::map<std::string, int> named;
  std::vector<Instrument> instruments;
  for (const Statement& st : SplitStatements(text)) {
    if (st.words[0] == "instrument") {
      Voice voice = ParseInstrument(st);
      if (named.count(voice.name)) throw ScoreError(st.line, "'" + voice.name + "' is named twice");
      // Taken before the pushes below, so the index is the voice's place in both lists, which must
      // grow together.
      named[voice.name] = static_cast<int>(instruments.size());
      book.voices.push_back(voice);
      instruments.push_back({voice, Render(voice)});
    } else if (st.words[0] == "effect") {
      EffectScore score = ReadEffect(st, named, instruments);
      // Two effects of one name would define the same array twice in the written source.
      for (const EffectScore& e : book.scores)
        if (e.name == score.name) throw ScoreError(st.line, "'" + e.name + "' is named twice");
      book.scores.push_back(std::move(score));
    } else {
      throw ScoreError(st.line, "unknown statement '" + st.words[0] + "'");
    }
  }
  return book;
}

// The book holds no samples, so the voices are drawn again here, in the same order as the notes'
// indices expect.
std::vector<Effect> ComposeEffects(const std::string& text) {
  const EffectBook book = ReadEffects(text);
  const std::vector<Instrument> instruments = RenderInstruments(book.voices);
  std::vector<Effect> effects;
  for (const EffectScore& score : book.scores)
    effects.push_back({score.name, SynthesiseEffect(score, instruments)});
  return effects;
}

// Each effect gets an array k_<name>, and the table after them points into these arrays, so the
// arrays must be written first.
std::string EffectsSource(const std::vector<Effect>& effects, const std::string& space) {
  std::ostringstream out;
  out << "// Written by modgen from game/assets/sounds/effects.txt.\n"
      << "#include \"tonrix/Sounds.h\"\n\nnamespace " << space << " {\nnamespace {\n";
  for (const Effect& e : effects) {
    out << "constexpr std::int16_t k_" << e.name << "[] = {";
    for (std::size_t i = 0; i < e.frames.size(); ++i)
      out << (i % 16 == 0 ? "\n" : " ") << e.frames[i] << ",";
    out << "\n};\n";
  }
  out << "constexpr tonrix::Sound kTable[] = {\n";
  for (const Effect& e : effects)
    out << "    {\"" << e.name << "\", k_" << e.name << ", " << e.frames.size() << "},\n";
  out << "};\n}  // namespace\n\nconst tonrix::Sound* Sounds() { return kTable; }\n"
      << "int SoundCount() { return " << effects.size() << "; }\n\n}  // namespace " << space
      << "\n";
  return out.str();
}

// Writes the voices and scores as brace initialisers for the program that makes the samples
// itself.
std::string EffectBookSource(const EffectBook& book) {
  std::ostringstream out;
  out << "// Written by modgen from game/assets/sounds/effects.txt.\n"
      << "#include \"tonrix/EffectBook.h\"\n\nnamespace tonrix {\n\n"
      << "std::vector<modgen::Voice> EffectVoices() {\n  using modgen::Wave;\n  return {\n";
  for (const Voice& v : book.voices) {
    // The values are given by position, so their order must follow Voice's members; a new member
    // needs its value at the matching place here.
    out << "      {\"" << v.name << "\", Wave::" << WaveName(v.wave) << ", " << v.volume << ", "
        << v.cycle << ", " << Exact(v.duty) << ", " << Exact(v.pwm) << ", " << v.detune << ", "
        << Exact(v.soft) << ", " << Exact(v.attack) << ", " << Exact(v.decay) << ", "
        << Exact(v.sustain) << ", " << Exact(v.loopCycles) << ", " << Exact(v.toneFrom) << ", "
        << Exact(v.toneTo) << ", " << Exact(v.sweep) << ", " << Exact(v.noise) << ", "
        << Exact(v.bright) << ", " << Exact(v.length) << ", " << Exact(v.punch) << ", " << v.note
        << "},\n";
  }
  out << "  };\n}\n\nstd::vector<modgen::EffectScore> EffectScores() {\n  return {\n";
  for (const EffectScore& s : book.scores) {
    // Likewise in the order of EffectScore's members, with each note in the order of EffectNote's.
    // The comma after the last note is legal in a braced list.
    out << "      {\"" << s.name << "\", " << Exact(s.peak) << ", " << s.length << ", {";
    for (const EffectNote& n : s.notes)
      out << "{" << n.instrument << ", " << n.note << ", " << n.at << ", " << n.frames << "}, ";
    out << "}},\n";
  }
  out << "  };\n}\n\n}  // namespace tonrix\n";
  return out.str();
}

}  // namespace modgen
