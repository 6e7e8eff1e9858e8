/*
 * Finds sound effects by name and mixes the sounding ones into the music's frames in place. Start
 * fills a voice; MixInto advances it frame by frame and frees it after its last one. There is no
 * lock here: Player holds its own around Start, SetVolumes and MixInto.
 */
#include "tonrix/Voices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonrix {

const Sound* FindSound(const char* name) {
  if (name == nullptr) return nullptr;
  const Sound* sounds = Sounds();
  for (int i = 0; i < SoundCount(); ++i)
    if (std::strcmp(sounds[i].name, name) == 0) return &sounds[i];
  return nullptr;
}

void Voices::Start(const Sound& sound) {
  // MixInto reads a frame before it compares the place with count, so an empty sound must not get
  // a voice.
  if (sound.count <= 0) return;
  // A free voice, else the one started longest ago.
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (v.sound == nullptr) {
      slot = &v;
      break;
    }
    if (v.started < slot->started) slot = &v;
  }
  *slot = {&sound, 0, ++starts_};
}

bool Voices::Sounding() const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [](const Voice& v) { return v.sound != nullptr; });
}

void Voices::SetVolumes(int music, int effects) {
  music_ = std::clamp(music, 0, kFullVolume);
  effects_ = std::clamp(effects, 0, kFullVolume);
}

void Voices::MixInto(std::int16_t* frames, int count) {
  // Full volume skips the arithmetic, so the frames stay exactly as the mixer made them.
  if (music_ < kFullVolume) {
    for (int i = 0; i < count * 2; ++i)
      frames[i] = static_cast<std::int16_t>(frames[i] * music_ / kFullVolume);
  }
  // Mixing goes on after the last effect until the gain is back at 1, so the music's level does
  // not jump.
  if (gain_ >= 1 && !Sounding()) return;
  const float release = 1.0F / kReleaseFrames;
  for (int i = 0; i < count; ++i) {
    int effects = 0;
    for (Voice& v : voices_) {
      if (v.sound == nullptr) continue;
      effects += v.sound->frames[v.at];
      if (++v.at == v.sound->count) v.sound = nullptr;
    }
    if (effects_ < kFullVolume) effects = effects * effects_ / kFullVolume;
    const int left = frames[2 * i] + effects;
    const int right = frames[2 * i + 1] + effects;
    const int loudest = std::max(std::abs(left), std::abs(right));
    gain_ = std::min(1.0F, gain_ + release);
    // A louder side of 40000 at gain 1 gives 0.8 and lands on 32000; sharing one gain keeps the
    // stereo balance.
    if (static_cast<float>(loudest) * gain_ > kCeiling)
      gain_ = static_cast<float>(kCeiling) / static_cast<float>(loudest);
    frames[2 * i] = static_cast<std::int16_t>(std::lround(static_cast<float>(left) * gain_));
    frames[2 * i + 1] = static_cast<std::int16_t>(std::lround(static_cast<float>(right) * gain_));
  }
}

}  // namespace tonrix
