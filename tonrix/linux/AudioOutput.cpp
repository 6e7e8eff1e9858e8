#include "tonrix/linux/AudioOutput.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tonrix {
namespace {

// How often a write that waits for room looks whether the library is shutting down.
constexpr int kStopCheckMs = 10;

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Every Linux output is written to by the library's thread.
class AudioOutput : public Output {
 public:
  // Named so that a look at the process (top, the benchmark's trace) finds it.
  void OnAudioThread() override { pthread_setname_np(pthread_self(), "tonrix-audio"); }
};

// The outputs that are no device sleep the time the frames take to play after each write: a
// relative sleep of the same length each time, as SDL's own dummy driver does, cut short when
// the library stops (an event descriptor that Wake makes readable).
class PacedOutput : public AudioOutput {
 public:
  PacedOutput() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~PacedOutput() override {
    if (wake_ >= 0) ::close(wake_);
  }
  PacedOutput(const PacedOutput&) = delete;
  PacedOutput& operator=(const PacedOutput&) = delete;
  void Wake() override {
    const std::uint64_t one = 1;
    if (wake_ >= 0) [[maybe_unused]]
      ssize_t n = ::write(wake_, &one, sizeof one);
  }

 protected:
  void SleepFor(int frames) const {
    const long long ns = 1000000000LL * frames / kRate;
    timespec t{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    // Without the descriptor (-1) the wait is a plain sleep.
    pollfd p{wake_, POLLIN, 0};
    while (ppoll(&p, 1, &t, nullptr) < 0 && errno == EINTR) {
    }
  }

 private:
  int wake_;
};

class DummyOutput : public PacedOutput {
 public:
  bool Write(const std::int16_t*, int count, const std::atomic<bool>&) override {
    SleepFor(count);
    return true;
  }
};

class FileOutput : public PacedOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  ~FileOutput() override { ::close(fd_); }
  bool Write(const std::int16_t* frames, int count, const std::atomic<bool>&) override {
    const auto* at = reinterpret_cast<const char*>(frames);
    std::size_t left = static_cast<std::size_t>(count) * 2 * sizeof(std::int16_t);
    while (left > 0) {
      const ssize_t n = ::write(fd_, at, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    SleepFor(count);
    return true;
  }

 private:
  int fd_;
};

class AlsaOutput : public AudioOutput {
 public:
  explicit AlsaOutput(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaOutput() override {
    snd_pcm_drop(pcm_);  // what is still queued is not waited for
    snd_pcm_close(pcm_);
  }
  bool Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop) override {
    while (count > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
      if (n == -EAGAIN) {
        // Full: waited for in short steps, so a device that stalls (a sound server gone
        // quiet) cannot hold the game's exit.
        if (stop.load()) return true;
        snd_pcm_wait(pcm_, kStopCheckMs);
        continue;
      }
      if (n < 0) {
        // An underrun (a busy machine) or a suspend is played through; a device that went
        // away is not.
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
        continue;
      }
      frames += n * 2;
      count -= static_cast<int>(n);
    }
    return true;
  }

 private:
  snd_pcm_t* pcm_;
};

// 16-bit stereo at kRate, ALSA converting where the device wants otherwise, in two periods of
// about kPeriodFrames as SDL set up its device.
bool SetUp(snd_pcm_t* pcm) {
  snd_pcm_hw_params_t* hw = nullptr;
  if (snd_pcm_hw_params_malloc(&hw) < 0) return false;
  snd_pcm_uframes_t period = kPeriodFrames, buffer = 2 * kPeriodFrames;
  const bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
                  snd_pcm_hw_params_set_rate_resample(pcm, hw, 1) >= 0 &&
                  snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
                  snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
                  snd_pcm_hw_params_set_channels(pcm, hw, 2) >= 0 &&
                  snd_pcm_hw_params_set_rate(pcm, hw, kRate, 0) >= 0 &&
                  snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr) >= 0 &&
                  snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer) >= 0 &&
                  snd_pcm_hw_params(pcm, hw) >= 0;
  snd_pcm_hw_params_free(hw);
  return ok;
}

std::unique_ptr<Output> OpenAlsa(const std::string& device) {
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so that a device in use elsewhere fails the open instead of holding it.
  const int opened = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  // The configuration ALSA read to find the device is no longer needed.
  snd_config_update_free_global();
  if (opened < 0) return nullptr;
  if (!SetUp(pcm)) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaOutput>(pcm);
}

}  // namespace

AudioChoice ChooseAudio(const char* vorpaAudio, const char* sdlDriver, const char* sdlFile) {
  using Kind = AudioChoice::Kind;
  if (vorpaAudio != nullptr && *vorpaAudio != '\0') {
    const std::string v = vorpaAudio;
    if (v == "alsa") return {Kind::Alsa, "default"};
    if (StartsWith(vorpaAudio, "alsa:") && v.size() > 5) return {Kind::Alsa, v.substr(5)};
    if (v == "dummy") return {Kind::Dummy, ""};
    if (StartsWith(vorpaAudio, "file:") && v.size() > 5) return {Kind::File, v.substr(5)};
    return {Kind::Unknown, v};
  }
  if (sdlDriver == nullptr || *sdlDriver == '\0') return {Kind::Alsa, "default"};
  // SDL takes a list and uses the first driver that works; its sound servers are reached
  // through ALSA's default device, which on such a desktop is the server itself.
  static constexpr const char* kThroughAlsa[] = {"alsa",  "pulseaudio", "pulse", "pipewire", "jack",
                                                 "sndio", "dsp",        "esd",   "arts",     "nas"};
  const std::string list = sdlDriver;
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t to = list.find(',', from);
    if (to == std::string::npos) to = list.size();
    const std::string name = list.substr(from, to - from);
    from = to + 1;
    if (name == "dummy") return {Kind::Dummy, ""};
    if (name == "disk")
      return {Kind::File, sdlFile != nullptr && *sdlFile != '\0' ? sdlFile : "sdlaudio.raw"};
    for (const char* known : kThroughAlsa)
      if (name == known) return {Kind::Alsa, "default"};
  }
  // A driver SDL does not have either: SDL's audio would not start.
  return {Kind::Unknown, list};
}

std::unique_ptr<Output> OpenAudio(const AudioChoice& choice) {
  switch (choice.kind) {
    case AudioChoice::Kind::Alsa: return OpenAlsa(choice.target);
    case AudioChoice::Kind::Dummy: return std::make_unique<DummyOutput>();
    case AudioChoice::Kind::File: {
      const int fd =
          ::open(choice.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
      if (fd < 0) return nullptr;
      return std::make_unique<FileOutput>(fd);
    }
    case AudioChoice::Kind::Unknown: break;
  }
  return nullptr;
}

std::unique_ptr<Output> OpenOutput(Source&) {
  return OpenAudio(ChooseAudio(std::getenv("VORPA_AUDIO"), std::getenv("SDL_AUDIODRIVER"),
                               std::getenv("SDL_DISKAUDIOFILE")));
}

}  // namespace tonrix
