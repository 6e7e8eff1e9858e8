#include "tonrix/Sounds.h"

#include <string>
#include <vector>

#include "tonrix/EffectBook.h"

namespace tonrix {
namespace {

struct Made {
  std::vector<std::string> names;
  std::vector<std::vector<std::int16_t>> frames;
  std::vector<Sound> table;
};

Made* Make() {
  auto* m = new Made;
  const std::vector<modgen::EffectScore> scores = EffectScores();
  const std::vector<modgen::Instrument> instruments = modgen::RenderInstruments(EffectVoices());
  m->names.reserve(scores.size());
  m->frames.reserve(scores.size());
  for (const modgen::EffectScore& score : scores) {
    m->names.push_back(score.name);
    m->frames.push_back(modgen::SynthesiseEffect(score, instruments));
  }
  for (std::size_t i = 0; i < scores.size(); ++i) {
    m->table.push_back(
        {m->names[i].c_str(), m->frames[i].data(), static_cast<int>(m->frames[i].size())});
  }
  return m;  // kept for the program's life, as a table of constants would be
}

// Made by the first caller; a caller meanwhile waits for it.
const Made& TheMade() {
  static const Made* const made = Make();
  return *made;
}

}  // namespace

void MakeSounds() { TheMade(); }

const Sound* Sounds() { return TheMade().table.data(); }

int SoundCount() { return static_cast<int>(TheMade().table.size()); }

}  // namespace tonrix
