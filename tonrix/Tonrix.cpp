// The music library's functions, the same on every platform: the platform's mixer loads
// a tune on the caller's thread, hands it to the audio side, and its output plays what the
// audio side mixes, the sound effects over it, so the game's thread never waits for sound.
#include "tonrix/Tonrix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "tonrix/Mixer.h"
#include "tonrix/ModPlayer.h"
#include "tonrix/Output.h"
#include "tonrix/Sounds.h"
#include "tonrix/Voices.h"

namespace {

class Player final : public tonrix::Source {
 public:
  // On the audio side: the tune that plays, or silence, and the effects over it.
  void Mix(std::int16_t* frames, int count) override {
    std::lock_guard<std::mutex> lock(mixing_);
    if (playing_) {
      playing_->Mix(frames, count);
    } else {
      std::fill_n(frames, count * 2, 0);
    }
    voices_.MixInto(frames, count);
  }

  // Heard from the next period the audio side mixes.
  void Start(const tonrix::Sound& sound) {
    std::lock_guard<std::mutex> lock(mixing_);
    voices_.Start(sound);
  }

  void SetVolumes(int music, int effects) {
    std::lock_guard<std::mutex> lock(mixing_);
    voices_.SetVolumes(music, effects);
  }

  // Returns the tune that played, to be freed by the caller outside the lock.
  std::unique_ptr<tonrix::Tune> Swap(std::unique_ptr<tonrix::Tune> next) {
    std::lock_guard<std::mutex> lock(mixing_);
    return std::exchange(playing_, std::move(next));
  }

  std::unique_ptr<tonrix::Output> output;
  std::thread thread;
  std::atomic<bool> stop{false};

 private:
  // Held by the audio side while it mixes, by playModule while it swaps the tune, by
  // playSound while it starts a voice and by setVolume.
  std::mutex mixing_;
  std::unique_ptr<tonrix::Tune> playing_;
  tonrix::Voices voices_;
};

void Play(Player& self) {
  self.output->OnAudioThread();
  // The effects' samples, made here rather than on the way to the game's first frame.
  tonrix::MakeSounds();
  std::array<std::int16_t, tonrix::kPeriodFrames * 2> period{};
  const int frames = std::min(self.output->PeriodFrames(), tonrix::kPeriodFrames);
  while (!self.stop.load()) {
    self.Mix(period.data(), frames);
    // A device that can take no more leaves the game silent, as if it had no music.
    if (!self.output->Write(period.data(), frames, self.stop)) return;
  }
}

Player* player = nullptr;
// The game calls from one thread, but nothing stops a second caller: keep calls apart.
std::mutex calls;

}  // namespace

unsigned char initTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player != nullptr) return 1;
  auto self = std::make_unique<Player>();
  self->output = tonrix::OpenOutput(*self);
  if (!self->output) return 0;
  if (!self->output->CallsForFrames()) {
    try {
      self->thread = std::thread(Play, std::ref(*self));
    } catch (...) {
      return 0;
    }
  }
  player = self.release();
  return 1;
}

void playModule(const char* fileName) {
  std::lock_guard<std::mutex> guard(calls);
  if (player == nullptr) return;
  // Read and loaded here, so the audio side only ever mixes; an unreadable module still
  // replaces what plays, with silence. The old tune is freed here too, outside the lock.
  const std::unique_ptr<tonrix::Tune> old =
      player->Swap(tonrix::LoadTune(tonrix::ReadModuleFile(fileName)));
}

void playSound(const char* name) {
  std::lock_guard<std::mutex> guard(calls);
  const tonrix::Sound* sound = tonrix::FindSound(name);
  if (player == nullptr || sound == nullptr) return;
  player->Start(*sound);
}

void setVolume(int music, int effects) {
  std::lock_guard<std::mutex> guard(calls);
  if (player == nullptr) return;
  player->SetVolumes(music, effects);
}

void shutdownTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player == nullptr) return;
  player->stop.store(true);
  player->output->Wake();
  if (player->thread.joinable()) player->thread.join();  // at most the mixing of a period
  player->output.reset();
  delete player;
  player = nullptr;
}
