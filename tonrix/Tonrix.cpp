#include "tonrix/Tonrix.h"

#include <SDL.h>
#include <xmp.h>

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "toolkit/RegularFile.h"

namespace {

constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a new tune starts without a noticeable lag.
constexpr Uint16 kBufferFrames = 1024;
// Amiga channels are panned hard left and right; a narrower image is kinder on headphones.
constexpr int kStereoMix = 40;
// Far more than any module of the game; a bigger file is no module to play.
constexpr std::size_t kMaxModuleBytes = 16u << 20;

struct Player {
  SDL_AudioDeviceID device = 0;
  // Read and played only inside the audio callback; swapped under the device lock.
  xmp_context playing = nullptr;
};

Player player;
// The game calls from one thread, but nothing stops a second caller: keep calls apart.
std::mutex calls;

void FillAudio(void* userData, Uint8* stream, int bytes) {
  auto* self = static_cast<Player*>(userData);
  if (self->playing == nullptr || xmp_play_buffer(self->playing, stream, bytes, 0) != 0)
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

void FreeContext(xmp_context context) {
  if (context == nullptr) return;
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
}

// The whole file, read by us rather than the library so that only a regular file is opened:
// a FIFO of that name would hold the game inside the load. Empty when it cannot be read.
std::vector<unsigned char> ReadModuleFile(const char* fileName) {
  std::vector<unsigned char> bytes;
  const int fd = tk::OpenRegularFile(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxModuleBytes) {
      bytes.clear();
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

// Loaded and started here, on the caller's thread, so the callback only ever plays.
xmp_context LoadModule(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  std::vector<unsigned char> bytes = ReadModuleFile(fileName);
  if (bytes.empty()) return nullptr;
  xmp_context context = xmp_create_context();
  if (context == nullptr) return nullptr;
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return nullptr;
  }
  if (xmp_start_player(context, kRate, 0) != 0) {
    xmp_release_module(context);
    xmp_free_context(context);
    return nullptr;
  }
  xmp_set_player(context, XMP_PLAYER_MIX, kStereoMix);
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  return context;
}

// Puts next in place of what plays and hands back the old one, to be freed outside the lock.
xmp_context Swap(xmp_context next) {
  SDL_LockAudioDevice(player.device);
  xmp_context old = player.playing;
  player.playing = next;
  SDL_UnlockAudioDevice(player.device);
  return old;
}

}  // namespace

unsigned char initTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player.device != 0) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = FillAudio;
  wanted.userdata = &player;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts if the device wants another format, so the player
  // always mixes 16-bit stereo at 44.1 kHz.
  player.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (player.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(player.device, 0);
  return 1;
}

void playModule(const char* fileName) {
  std::lock_guard<std::mutex> guard(calls);
  if (player.device == 0) return;
  FreeContext(Swap(LoadModule(fileName)));
}

void shutdownTonrix() {
  std::lock_guard<std::mutex> guard(calls);
  if (player.device == 0) return;
  SDL_CloseAudioDevice(player.device);  // waits for a running callback to finish
  player.device = 0;
  FreeContext(player.playing);
  player.playing = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
