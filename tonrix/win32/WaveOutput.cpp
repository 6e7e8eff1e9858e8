// The Windows library's output: winmm's waveOut, a few short buffers in flight, each mixed by
// the library's thread only once the one before it has played, so an effect waits for no more
// than the buffers already queued.
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <array>
#include <cstring>
#include <memory>

#include "tonrix/Output.h"

namespace tonrix {
namespace {

// Four buffers of 512 frames (11.6 ms): an effect is handed over within 12 ms of its call and
// heard within 47 ms, and a wake-up up to 35 ms late (a loaded machine) still finds music queued.
constexpr int kBuffers = 4;
constexpr int kBufferFrames = 512;
static_assert(kBufferFrames <= kPeriodFrames);
// How often a write that waits for a buffer looks whether the library is shutting down.
constexpr DWORD kStopCheckMs = 10;

class WaveOutput : public Output {
 public:
  WaveOutput() = default;
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;
  ~WaveOutput() override {
    if (device_ != nullptr) {
      waveOutReset(device_);
      for (WAVEHDR& header : headers_)
        if (header.dwFlags & WHDR_PREPARED)
          waveOutUnprepareHeader(device_, &header, sizeof(WAVEHDR));
      waveOutClose(device_);
    }
    if (bufferDone_ != nullptr) CloseHandle(bufferDone_);
  }

  bool Open() {
    bufferDone_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (bufferDone_ == nullptr) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      device_ = nullptr;
      return false;
    }
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      WAVEHDR& header = headers_[i];
      header.lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
      header.dwBufferLength = static_cast<DWORD>(sizeof(buffers_[i]));
      if (waveOutPrepareHeader(device_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    }
    return true;
  }

  // Refilling is short and must not lag behind a busy game.
  void OnAudioThread() override { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST); }

  int PeriodFrames() const override { return kBufferFrames; }

  // The wait for a played buffer ends at once.
  void Wake() override { SetEvent(bufferDone_); }

  // The buffers play in the order they were written: the next one is free once it has played.
  // Waiting after the write, not before it, lets the caller mix the next frames just in time.
  bool Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop) override {
    if (count != kBufferFrames) return false;  // the buffers are prepared at that length
    WAVEHDR& header = headers_[next_];
    if (queued_[next_] && !(header.dwFlags & WHDR_DONE)) return false;
    std::memcpy(header.lpData, frames, header.dwBufferLength);
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(device_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    queued_[next_] = true;
    next_ = (next_ + 1) % headers_.size();
    while (queued_[next_] && !(headers_[next_].dwFlags & WHDR_DONE)) {
      if (stop.load()) return true;
      WaitForSingleObject(bufferDone_, kStopCheckMs);
    }
    return true;
  }

 private:
  HWAVEOUT device_ = nullptr;
  HANDLE bufferDone_ = nullptr;  // set by waveOut whenever a buffer has played
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::array<std::int16_t, kBufferFrames * 2>, kBuffers> buffers_{};
  std::array<bool, kBuffers> queued_{};
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<Output> OpenOutput(Source&) {
  auto output = std::make_unique<WaveOutput>();
  if (!output->Open()) return nullptr;
  return output;
}

}  // namespace tonrix
