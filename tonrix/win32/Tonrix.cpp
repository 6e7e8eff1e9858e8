// The music library on Windows: our own module player mixing into winmm waveOut buffers,
// refilled by a thread of the library's own, so the game's thread never waits for sound.
#include "tonrix/Tonrix.h"

#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <vector>

#include "tonrix/ModPlayer.h"

namespace {

constexpr int kRate = tonrix::ModPlayer::kRate;
// About 23 ms each; four in flight keep Wine's and Windows' mixers fed without a long lag.
constexpr int kBufferFrames = 1024;
constexpr int kBuffers = 4;
// Amiga channels are panned hard left and right; a narrower image is kinder on headphones.
constexpr int kStereoMix = 40;

struct Output {
  HWAVEOUT device = nullptr;
  HANDLE bufferDone = nullptr;  // set by waveOut whenever a buffer has played
  HANDLE thread = nullptr;
  std::atomic<bool> stop{false};
  std::array<WAVEHDR, kBuffers> headers{};
  std::array<std::array<std::int16_t, kBufferFrames * 2>, kBuffers> buffers{};
  // Handed over by playModule, taken by the thread: neither side waits for the other.
  std::atomic<tonrix::ModPlayer*> incoming{nullptr};
  tonrix::ModPlayer* playing = nullptr;  // the thread's own
};

Output* output = nullptr;
// The game calls from one thread, but nothing stops a second caller: keep calls apart.
SRWLOCK calls = SRWLOCK_INIT;

struct CallGuard {
  CallGuard() { AcquireSRWLockExclusive(&calls); }
  ~CallGuard() { ReleaseSRWLockExclusive(&calls); }
};

void Fill(Output& out, WAVEHDR& header) {
  if (tonrix::ModPlayer* next = out.incoming.exchange(nullptr)) {
    delete out.playing;
    out.playing = next;
  }
  auto* samples = reinterpret_cast<std::int16_t*>(header.lpData);
  if (out.playing != nullptr) {
    out.playing->Render(samples, kBufferFrames);
  } else {
    for (int i = 0; i < kBufferFrames * 2; ++i) samples[i] = 0;
  }
  header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
  waveOutWrite(out.device, &header, sizeof(WAVEHDR));
}

DWORD WINAPI Refill(void* parameter) {
  Output& out = *static_cast<Output*>(parameter);
  for (WAVEHDR& header : out.headers) Fill(out, header);
  while (!out.stop.load()) {
    WaitForSingleObject(out.bufferDone, INFINITE);
    if (out.stop.load()) break;
    for (WAVEHDR& header : out.headers)
      if (header.dwFlags & WHDR_DONE) Fill(out, header);
  }
  return 0;
}

void Close(Output* out) {
  if (out->thread != nullptr) {
    out->stop.store(true);
    SetEvent(out->bufferDone);
    WaitForSingleObject(out->thread, INFINITE);
    CloseHandle(out->thread);
  }
  if (out->device != nullptr) {
    waveOutReset(out->device);
    for (WAVEHDR& header : out->headers)
      if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out->device, &header, sizeof(WAVEHDR));
    waveOutClose(out->device);
  }
  if (out->bufferDone != nullptr) CloseHandle(out->bufferDone);
  delete out->incoming.exchange(nullptr);
  delete out->playing;
  delete out;
}

}  // namespace

unsigned char initTonrix() {
  CallGuard guard;
  if (output != nullptr) return 1;
  auto* out = new Output;
  out->bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (out->bufferDone == nullptr ||
      waveOutOpen(&out->device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(out->bufferDone),
                  0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    out->device = nullptr;
    Close(out);
    return 0;
  }
  for (int i = 0; i < kBuffers; ++i) {
    WAVEHDR& header = out->headers[static_cast<std::size_t>(i)];
    header.lpData = reinterpret_cast<LPSTR>(out->buffers[static_cast<std::size_t>(i)].data());
    header.dwBufferLength = static_cast<DWORD>(sizeof(out->buffers[0]));
    if (waveOutPrepareHeader(out->device, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      Close(out);
      return 0;
    }
  }
  out->thread = CreateThread(nullptr, 0, Refill, out, 0, nullptr);
  if (out->thread == nullptr) {
    Close(out);
    return 0;
  }
  // Refilling is short and must not lag behind a busy game.
  SetThreadPriority(out->thread, THREAD_PRIORITY_HIGHEST);
  output = out;
  return 1;
}

void playModule(const char* fileName) {
  CallGuard guard;
  if (output == nullptr) return;
  // Read on the caller's thread, so the refilling thread only ever mixes.
  const std::vector<std::uint8_t> bytes = tonrix::ReadModuleFile(fileName);
  // An unreadable module still replaces what plays: silence, as the name asked for nothing.
  auto* player = new tonrix::ModPlayer;
  player->SetStereoMix(kStereoMix);
  player->Load(bytes.data(), bytes.size());
  delete output->incoming.exchange(player);
}

void shutdownTonrix() {
  CallGuard guard;
  if (output == nullptr) return;
  Close(output);
  output = nullptr;
}
