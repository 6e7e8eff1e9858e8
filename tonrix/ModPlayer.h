// A four-channel ProTracker module player: parses the file's bytes and mixes 16-bit stereo.
// The player makes no system calls, so the same one runs in the Windows and browser builds and
// in tests; ReadModuleFile, the one file read, serves every build's library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonrix {

// Far more than any module of the game; a bigger file is no module to play.
inline constexpr std::size_t kMaxModuleBytes = 16u << 20;

// The whole of a module file (a name in the current folder, or a path), read by us rather than
// a library so that only a regular file is opened: a FIFO or device of that name would hold the
// caller inside the read. Empty when it cannot be read, is empty or is too big.
std::vector<std::uint8_t> ReadModuleFile(const char* fileName);

class ModPlayer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 4;
  static constexpr int kRows = 64;
  static constexpr int kSamples = 31;

  // Takes a copy of what it needs. False, and silence from then on, when the bytes are not a
  // complete 31-sample, 4-channel module.
  bool Load(const std::uint8_t* data, std::size_t size);
  bool Loaded() const { return loaded_; }

  // Interleaved left/right frames, looping forever; zeros when nothing is loaded.
  // Allocates nothing.
  void Render(std::int16_t* out, int frames);

  // How far apart the channels sound: 100 is the Amiga's hard left and right, 0 is mono.
  void SetStereoMix(int percent);

  // Where the song is: order position and row of the row now playing.
  int Position() const { return position_; }
  int Row() const { return row_; }
  int SongLength() const { return songLength_; }
  // How often the song has come back to a row it already played.
  int Loops() const { return loops_; }
  // Frames mixed before the first return; -1 until it has happened.
  long long FramesBeforeLoop() const { return framesBeforeLoop_; }
  // The order position the first return went to.
  int LoopPosition() const { return loopPosition_; }

 private:
  struct Note {
    std::uint16_t period = 0;
    std::uint8_t sample = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
  };
  struct Sample {
    std::vector<std::int8_t> data;
    int length = 0;      // bytes that play
    int loopStart = 0;   // bytes
    int loopLength = 0;  // bytes; 0 when the sample plays once
    int volume = 0;      // 0..64
    int finetune = 0;    // -8..7
  };
  struct Channel {
    const Sample* sample = nullptr;
    int sampleNumber = 0;
    bool playing = false;
    double position = 0;  // in sample bytes
    int period = 0;       // the note's period, changed by slides
    int outPeriod = 0;    // this tick's period, with arpeggio and vibrato
    int volume = 0;
    int outVolume = 0;
    int effect = 0, param = 0;
    int lastEffect = 0;  // the effect of the row before
    int portaTarget = 0, portaSpeed = 0;
    int vibratoSpeed = 0, vibratoDepth = 0, vibratoPos = 0;
    int tremoloSpeed = 0, tremoloDepth = 0, tremoloPos = 0;
    int offsetMemory = 0;
    int loopRow = 0, loopCount = 0;
    Note delayed;  // a note held back by EDx
    float gainLeft = 0, gainRight = 0;  // the channel's place in the stereo image
    // What the mixer applies now, and where a fade is taking it.
    float mixLeft = 0, mixRight = 0, targetLeft = 0, targetRight = 0;
    float rampLeft = 0, rampRight = 0;
    int rampFrames = 0;
  };

  void Reset();
  void StartRow();
  void TickEffects();
  void EndRow();
  void Trigger(Channel& ch, const Note& note);
  void TakeSample(Channel& ch, int number);
  void Cut(Channel& ch);
  int NotePeriod(int period, const Sample* sample) const;
  void GoTo(int position, int row, bool counts);
  double FramesPerTick() const { return kRate * 2.5 / tempo_; }

  bool loaded_ = false;
  std::array<Sample, kSamples + 1> samples_{};  // slot 0 stays empty
  std::vector<Note> patterns_;                   // pattern, row, channel
  std::array<std::uint8_t, 128> order_{};
  int songLength_ = 0;

  std::array<Channel, kChannels> channels_{};
  int stereoMix_ = 100;
  int speed_ = 6, tempo_ = 125;
  int position_ = 0, row_ = 0, tick_ = 0;
  int patternDelay_ = 0;
  int jumpPosition_ = -1, breakRow_ = -1;
  bool loopBack_ = false;
  double framesLeftInTick_ = 0;
  long long framesPlayed_ = 0;
  int loops_ = 0;
  long long framesBeforeLoop_ = -1;
  int loopPosition_ = -1;
  std::array<std::array<bool, kRows>, 128> visited_{};
};

}  // namespace tonrix
