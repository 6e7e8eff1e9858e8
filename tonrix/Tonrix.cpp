// The music library on Linux: libxmp mixes the module, and a thread of the library's own
// hands its periods to the output (ALSA, or what VORPA_AUDIO names), so the game's thread
// never waits for sound.
#include "tonrix/Tonrix.h"

#include <pthread.h>
#include <xmp.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tonrix/ModPlayer.h"
#include "tonrix/linux/AudioOutput.h"

namespace {

// Amiga channels are panned hard left and right; a narrower image is kinder on headphones.
constexpr int kStereoMix = 40;

struct Player {
  std::unique_ptr<tonrix::AudioOutput> output;
  std::thread thread;
  std::atomic<bool> stop{false};
  // Held by the thread while it mixes a period, and by playModule while it swaps the tune.
  std::mutex mixing;
  xmp_context playing = nullptr;
};

Player* player = nullptr;
// The game calls from one thread, but nothing stops a second caller: keep calls apart.
std::mutex calls;

void FreeContext(xmp_context context) {
  if (context == nullptr) return;
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
}

void Play(Player& self) {
  std::array<std::int16_t, tonrix::kPeriodFrames * 2> period{};
  while (!self.stop.load()) {
    {
      std::lock_guard<std::mutex> lock(self.mixing);
      if (self.playing == nullptr ||
          xmp_play_buffer(self.playing, period.data(), sizeof period, 0) != 0)
        period.fill(0);
    }
    // A device that can take no more leaves the game silent, as if it had no music.
    if (!self.output->Write(period.data(), tonrix::kPeriodFrames, self.stop)) return;
  }
}

// Loaded and started here, on the caller's thread, so the audio thread only ever plays.
xmp_context LoadModule(const char* fileName) {
  std::vector<std::uint8_t> bytes = tonrix::ReadModuleFile(fileName);
  if (bytes.empty()) return nullptr;
  xmp_context context = xmp_create_context();
  if (context == nullptr) return nullptr;
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return nullptr;
  }
  if (xmp_start_player(context, tonrix::kRate, 0) != 0) {
    xmp_release_module(context);
    xmp_free_context(context);
    return nullptr;
  }
  xmp_set_player(context, XMP_PLAYER_MIX, kStereoMix);
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  return context;
}

}  // namespace

unsigned char initTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player != nullptr) return 1;
  const tonrix::AudioChoice choice = tonrix::ChooseAudio(
      std::getenv("VORPA_AUDIO"), std::getenv("SDL_AUDIODRIVER"), std::getenv("SDL_DISKAUDIOFILE"));
  auto self = std::make_unique<Player>();
  self->output = tonrix::OpenAudio(choice);
  if (!self->output) return 0;
  try {
    self->thread = std::thread(Play, std::ref(*self));
  } catch (...) {
    return 0;
  }
  // Named so that a look at the process (top, the benchmark's trace) finds it.
  pthread_setname_np(self->thread.native_handle(), "tonrix-audio");
  player = self.release();
  return 1;
}

void playModule(const char* fileName) {
  std::lock_guard<std::mutex> guard(calls);
  if (player == nullptr) return;
  xmp_context next = LoadModule(fileName);
  xmp_context old = nullptr;
  {
    std::lock_guard<std::mutex> lock(player->mixing);
    old = player->playing;
    player->playing = next;
  }
  FreeContext(old);  // outside the lock: the audio thread need not wait for it
}

void shutdownTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player == nullptr) return;
  player->stop.store(true);
  player->thread.join();  // at most a period, or the output's wait for room
  FreeContext(player->playing);
  delete player;
  player = nullptr;
}
