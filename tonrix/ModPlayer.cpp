/*
 * Plays four-channel MOD music by unpacking a module's bytes into notes and samples and rendering
 * them as 16-bit stereo frames. Render drives the playback: it cuts the output into ticks, runs
 * StartRow on a row's first tick, TickEffects on the later ones and EndRow when the row is over,
 * and mixes the channels in between. The effects leave what is to be heard in each channel's
 * outPeriod and outVolume, which the mixing loop reads. Until Load succeeds, Render gives silence.
 * Nothing here locks, so Load, Reset and Render must not overlap on one player.
 */
#include "tonrix/ModPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "toolkit/FileIo.h"
#include "toolkit/RegularFile.h"

namespace tonrix {

namespace {

// 20 bytes of title, 31 sample headers of 30 bytes (up to 950), the song length and one more byte,
// 128 order entries from 952, and the 4-byte tag at 1080.
constexpr std::size_t kHeaderSize = 1084;
constexpr std::size_t kPatternBytes = ModPlayer::kRows * ModPlayer::kChannels * 4;
// Half the Amiga's PAL clock: a period of P plays a sample at kPaulaClock / P bytes a second.
constexpr double kPaulaClock = 3546895.0;
// These bound the slides only (effects 1, 2, E1 and E2). A note's own period and an arpeggio's are
// not held to them.
constexpr int kPeriodMin = 113, kPeriodMax = 856;
// From one channel at full volume (sample * volume, about +-8192) to the 16-bit output: the
// same level libxmp gives the Linux library, so both builds sound equally loud.
constexpr float kMasterGain = 2.0f;
// About 2 ms: long enough to take the click out of a volume step, short enough to keep attacks.
constexpr int kRampFrames = 96;

// Half a wave, peaking at 255 in entry 16. Wave takes the other half from the same entries with
// the sign turned.
constexpr std::array<int, 32> kSine = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                       224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                       212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

// Words in the file are big-endian, whatever the machine.
int Word(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

bool FourChannelTag(const std::uint8_t* tag) {
  for (const char* known : {"M.K.", "M!K.", "FLT4", "4CHN"})
    if (std::memcmp(tag, known, 4) == 0) return true;
  return false;
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The vibrato and tremolo wave: a sine over 64 steps, `depth` 128ths of its peak.
int Wave(int pos, int depth) {
  // At pos 16 a depth of 8 gives 255 * 8 / 128 = 15; pos 48 reads the same entry and gives -15.
  const int delta = kSine[static_cast<std::size_t>(pos & 31)] * depth / 128;
  return (pos & 32) ? -delta : delta;
}

// A period moved by whole semitones (positive: higher).
int Transpose(int period, int semitones) {
  if (semitones == 0) return period;
  // Twelve semitones up halve the period: 428 becomes 214.
  return static_cast<int>(std::lround(period * std::pow(2.0, -semitones / 12.0)));
}

}  // namespace

// Every failure gives an empty vector, which Load then turns down as too short.
std::vector<std::uint8_t> ReadModuleFile(const char* fileName) {
  std::vector<std::uint8_t> bytes;
  if (fileName == nullptr || *fileName == '\0') return bytes;
  const int fd = tk::OpenRegularFile(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st {};
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (::fstat(fd, &st) == 0 && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= kMaxModuleBytes) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
#ifdef _WIN32
      const int n = ::_read(fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
#else
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
#endif
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file cut short while it was read is no module either.
    if (got != bytes.size()) bytes.clear();
  }
  ::close(fd);
  return bytes;
}

// The old song is dropped before the new bytes are checked, so a failed Load leaves a silent
// player, not the previous tune. The bytes are copied, so the caller may free data afterwards.
bool ModPlayer::Load(const std::uint8_t* data, std::size_t size) {
  loaded_ = false;
  patterns_.clear();
  for (Sample& s : samples_) s = Sample{};
  songLength_ = 0;
  Reset();
  if (data == nullptr || size < kHeaderSize || !FourChannelTag(data + 1080)) return false;

  const int length = data[950];
  if (length < 1 || length > 128) return false;
  int patternCount = 0;
  // All 128 entries count, even those past the song's length, because the file stores every
  // pattern up to the highest number and the samples begin after them. With 5 as the highest there
  // are 6 patterns of 1024 bytes, so the samples start at 1084 + 6144 = 7228.
  for (int i = 0; i < 128; ++i) {
    order_[static_cast<std::size_t>(i)] = data[952 + i];
    patternCount = std::max(patternCount, data[952 + i] + 1);
  }
  const std::size_t sampleData = kHeaderSize + static_cast<std::size_t>(patternCount) * kPatternBytes;
  if (size < sampleData) return false;

  patterns_.resize(static_cast<std::size_t>(patternCount) * kRows * kChannels);
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    // A sample number is split over the high halves of bytes 0 and 2. The bytes 01 AC 1C 20 read
    // as sample 1, period 0x1AC = 428, effect C with parameter 0x20, a volume of 32.
    const std::uint8_t* c = data + kHeaderSize + i * 4;
    Note& n = patterns_[i];
    n.sample = static_cast<std::uint8_t>((c[0] & 0xF0) | (c[2] >> 4));
    n.period = static_cast<std::uint16_t>(((c[0] & 0x0F) << 8) | c[1]);
    n.effect = static_cast<std::uint8_t>(c[2] & 0x0F);
    n.param = c[3];
    // The number later indexes samples_ unchecked, so one out of range becomes 0, which means no
    // sample given.
    if (n.sample > kSamples) n.sample = 0;
  }

  // A last sample cut short by the file's end keeps what is there, as trackers do.
  std::size_t at = sampleData;
  for (int i = 1; i <= kSamples; ++i) {
    const std::uint8_t* h = data + 20 + (i - 1) * 30;
    Sample& s = samples_[static_cast<std::size_t>(i)];
    const std::size_t declared = static_cast<std::size_t>(Word(h + 22)) * 2;
    const std::size_t present = at < size ? std::min(declared, size - at) : 0;
    if (present > 0) s.data.assign(data + at, data + at + present);
    // Moves on by the declared length, not by what was present, so that each sample is looked for
    // at its own place. Once past the end of the file, the remaining samples come out empty.
    at += declared;
    s.length = static_cast<int>(present);
    // A signed four-bit number: 7 stays 7, 8 becomes -8 and 15 becomes -1.
    s.finetune = (h[24] & 0x0F) >= 8 ? (h[24] & 0x0F) - 16 : (h[24] & 0x0F);
    s.volume = std::min<int>(h[25], 64);
    // A loop length of one word (2 bytes) is how the format says there is no loop. A loop running
    // past the data is cut to fit: in 1000 bytes, a start of 600 and a length of 600 leave 400.
    const int loopStart = Word(h + 26) * 2, loopLength = Word(h + 28) * 2;
    if (loopLength > 2 && loopStart < s.length) {
      s.loopStart = loopStart;
      s.loopLength = std::min(loopLength, s.length - loopStart);
      s.length = s.loopStart + s.loopLength;  // what lies past the loop never plays
    }
  }
  songLength_ = length;
  loaded_ = true;
  Reset();
  return true;
}

void ModPlayer::SetStereoMix(int percent) {
  stereoMix_ = Clamp(percent, 0, 100);
  for (int i = 0; i < kChannels; ++i) {
    // Amiga channels: left, right, right, left.
    const float side = (i == 0 || i == 3) ? -1.0f : 1.0f;
    // At 40 percent a left channel has pan -0.4, so its gains are 1.4 left and 0.6 right. The two
    // add up to kMasterGain at any setting.
    const float pan = side * static_cast<float>(stereoMix_) / 100.0f;
    Channel& ch = channels_[static_cast<std::size_t>(i)];
    ch.gainLeft = (1.0f - pan) * 0.5f * kMasterGain;
    ch.gainRight = (1.0f + pan) * 0.5f * kMasterGain;
  }
}

// Rewinds to the start of the song but keeps the module and the stereo setting. The channels are
// wiped first, which clears their gains, so SetStereoMix has to follow.
void ModPlayer::Reset() {
  for (Channel& ch : channels_) ch = Channel{};
  SetStereoMix(stereoMix_);
  speed_ = 6;
  tempo_ = 125;
  position_ = row_ = tick_ = 0;
  patternDelay_ = 0;
  jumpPosition_ = breakRow_ = -1;
  loopBack_ = false;
  framesLeftInTick_ = 0;
  framesPlayed_ = 0;
  loops_ = 0;
  framesBeforeLoop_ = -1;
  loopPosition_ = -1;
  for (auto& rows : visited_) rows.fill(false);
  // The first row is never entered through GoTo, so it is marked here. Otherwise a return to it
  // would not be noticed as a loop.
  visited_[0][0] = true;
}

int ModPlayer::NotePeriod(int period, const Sample* sample) const {
  if (sample == nullptr || sample->finetune == 0) return period;
  // Finetune counts eighths of a semitone, hence 96 to the octave. At -8 a period of 428 becomes
  // 453, a semitone lower.
  return static_cast<int>(std::lround(period * std::pow(2.0, -sample->finetune / 96.0)));
}

// Sets the volume at once but leaves ch.sample alone: a sample number without a note changes the
// loudness while the old sample sounds on, until Trigger starts the next note.
void ModPlayer::TakeSample(Channel& ch, int number) {
  ch.sampleNumber = number;
  ch.volume = samples_[static_cast<std::size_t>(number)].volume;
}

void ModPlayer::Trigger(Channel& ch, const Note& note) {
  if (note.sample != 0) TakeSample(ch, note.sample);
  if (note.period == 0) return;
  const Sample* sample = ch.sampleNumber != 0 ? &samples_[static_cast<std::size_t>(ch.sampleNumber)] : nullptr;
  // With a tone portamento the note is only the target to slide to. The sounding sample is not
  // restarted, though a sample number in the cell has already reset the volume.
  if (note.effect == 0x3 || note.effect == 0x5) {
    ch.portaTarget = NotePeriod(note.period, sample);
    return;
  }
  ch.sample = sample;
  ch.period = NotePeriod(note.period, sample);
  ch.position = 0;
  ch.vibratoPos = ch.tremoloPos = 0;
  ch.playing = sample != nullptr && sample->length > 0;
  // A new note rises from silence rather than starting with a click.
  ch.mixLeft = ch.mixRight = 0;
  // No real level is negative, so -1 makes Render see a change and start the ramp, even when the
  // volume equals the last note's.
  ch.targetLeft = ch.targetRight = -1;
  if (note.effect == 0x9) {
    // A parameter of 0 repeats the channel's last offset. The unit is 256 bytes, so 0x10 starts at
    // byte 4096; past the sample's end, the note starts at the loop or stays silent.
    if (note.param != 0) ch.offsetMemory = note.param;
    ch.position = ch.offsetMemory * 256.0;
    if (sample != nullptr && ch.position >= sample->length) {
      if (sample->loopLength > 0) ch.position = sample->loopStart;
      else ch.playing = false;
    }
  }
}

// A cut is meant to be sharp: no fade.
void ModPlayer::Cut(Channel& ch) {
  ch.volume = ch.outVolume = 0;
  // Mix and target levels are zeroed together, so Render finds nothing changed and starts no ramp.
  ch.mixLeft = ch.mixRight = ch.targetLeft = ch.targetRight = 0;
  ch.rampFrames = 0;
}

void ModPlayer::StartRow() {
  const std::size_t base =
      (static_cast<std::size_t>(order_[static_cast<std::size_t>(position_)]) * kRows +
       static_cast<std::size_t>(row_)) * kChannels;
  for (int i = 0; i < kChannels; ++i) {
    Channel& ch = channels_[static_cast<std::size_t>(i)];
    const Note& note = patterns_[base + static_cast<std::size_t>(i)];
    ch.effect = note.effect;
    ch.param = note.param;
    const int x = note.param >> 4, y = note.param & 0x0F;
    // A delayed note is put aside whole, sample volume included, and TickEffects triggers it on
    // tick y. If y is not below the speed, that tick never comes and the note is not played.
    const bool delayed = note.effect == 0xE && x == 0xD && y > 0;
    if (delayed) ch.delayed = note;
    else Trigger(ch, note);

    switch (note.effect) {
      case 0x3:
        if (note.param != 0) ch.portaSpeed = note.param;
        break;
      case 0x4:
        if (x != 0) ch.vibratoSpeed = x;
        if (y != 0) ch.vibratoDepth = y;
        break;
      case 0x7:
        if (x != 0) ch.tremoloSpeed = x;
        if (y != 0) ch.tremoloDepth = y;
        break;
      case 0xB:
        // Jumps and breaks are only noted here; EndRow carries them out, so the row still plays to
        // its end. If several channels give one, the last channel wins.
        jumpPosition_ = note.param;
        break;
      case 0xC:
        ch.volume = std::min<int>(note.param, 64);
        break;
      case 0xD: {
        // The parameter is two decimal digits, not a hex number: 0x32 means row 32.
        const int row = x * 10 + y;
        breakRow_ = row < kRows ? row : 0;
        break;
      }
      case 0xE:
        switch (x) {
          case 0x1: ch.period = std::max(ch.period - y, kPeriodMin); break;
          case 0x2: ch.period = std::min(ch.period + y, kPeriodMax); break;
          case 0x6:
            // E60 marks the row to return to, and E6y returns there y times. With E62 the count is
            // set to 2 and the song jumps back, then drops to 1 and it jumps again, then reaches 0
            // and it goes on: three passes in all.
            if (y == 0) {
              ch.loopRow = row_;
            } else if (ch.loopCount == 0 || --ch.loopCount > 0) {
              if (ch.loopCount == 0) ch.loopCount = y;
              breakRow_ = ch.loopRow;
              jumpPosition_ = position_;
              loopBack_ = true;
            }
            break;
          case 0xA: ch.volume = std::min(ch.volume + y, 64); break;
          case 0xB: ch.volume = std::max(ch.volume - y, 0); break;
          case 0xC:
            if (y == 0) Cut(ch);
            break;
          case 0xE: patternDelay_ = y; break;
          default: break;
        }
        break;
      case 0xF:
        // Below 0x20 the value is the ticks per row, from there up the tempo. A speed of 0 must
        // not get through, since Render divides by speed_.
        if (note.param != 0) {
          if (note.param < 0x20) speed_ = note.param;
          else tempo_ = note.param;
        }
        break;
      default: break;
    }
    // A vibrato or tremolo going on stays bent through the row's first tick, where its wave
    // stands still, instead of snapping back to the plain note for a tick.
    const bool vibratoGoesOn = (note.effect == 0x4 || note.effect == 0x6) && note.period == 0 &&
                               (ch.lastEffect == 0x4 || ch.lastEffect == 0x6);
    // A sample number resets the volume, so unlike a vibrato, a tremolo goes on only without one.
    const bool tremoloGoesOn = note.effect == 0x7 && note.period == 0 && note.sample == 0 &&
                               ch.lastEffect == 0x7;
    // The bends go into outPeriod and outVolume alone. period and volume keep the plain note, so a
    // wave never adds up from tick to tick.
    ch.outPeriod = ch.period + (vibratoGoesOn ? Wave(ch.vibratoPos, ch.vibratoDepth) : 0);
    ch.outVolume = tremoloGoesOn ? Clamp(ch.volume + Wave(ch.tremoloPos, ch.tremoloDepth * 2), 0, 64)
                                 : ch.volume;
    ch.lastEffect = note.effect;
  }
}

// Runs on every tick but a row's first, and expects tick_ to hold the tick within the row.
void ModPlayer::TickEffects() {
  for (Channel& ch : channels_) {
    const int x = ch.param >> 4, y = ch.param & 0x0F;
    auto volumeSlide = [&] { ch.volume = Clamp(x != 0 ? ch.volume + x : ch.volume - y, 0, 64); };
    auto tonePortamento = [&] {
      // No target has been set yet; without this the period would slide towards 0.
      if (ch.portaTarget == 0) return;
      if (ch.period < ch.portaTarget) ch.period = std::min(ch.period + ch.portaSpeed, ch.portaTarget);
      else ch.period = std::max(ch.period - ch.portaSpeed, ch.portaTarget);
    };
    auto vibrato = [&] {
      ch.outPeriod = ch.period + Wave(ch.vibratoPos, ch.vibratoDepth);
      ch.vibratoPos = (ch.vibratoPos + ch.vibratoSpeed) & 63;
    };
    ch.outPeriod = ch.period;
    switch (ch.effect) {
      case 0x0:
        if (ch.param != 0) {
          // The arpeggio goes round the plain note, x and y semitones up. With parameter 0x47
          // ticks 1, 2 and 3 play 4 up, 7 up and the plain note.
          const int step = tick_ % 3;
          ch.outPeriod = Transpose(ch.period, step == 0 ? 0 : step == 1 ? x : y);
        }
        break;
      case 0x1: ch.period = std::max(ch.period - ch.param, kPeriodMin); ch.outPeriod = ch.period; break;
      case 0x2: ch.period = std::min(ch.period + ch.param, kPeriodMax); ch.outPeriod = ch.period; break;
      case 0x3: tonePortamento(); ch.outPeriod = ch.period; break;
      case 0x4: vibrato(); break;
      case 0x5: tonePortamento(); ch.outPeriod = ch.period; volumeSlide(); break;
      case 0x6: vibrato(); volumeSlide(); break;
      case 0x7:
        ch.outVolume = Clamp(ch.volume + Wave(ch.tremoloPos, ch.tremoloDepth * 2), 0, 64);
        ch.tremoloPos = (ch.tremoloPos + ch.tremoloSpeed) & 63;
        // Skips the line after the switch, which would put the plain volume back over the
        // tremolo's.
        continue;
      case 0xA: volumeSlide(); break;
      case 0xE:
        if (x == 0x9 && y != 0 && tick_ % y == 0) ch.position = 0;
        if (x == 0xC && tick_ == y) Cut(ch);
        if (x == 0xD && tick_ == y) {
          Trigger(ch, ch.delayed);
          // outPeriod was taken before the switch, from the note that sounded until now, so it is
          // taken again.
          ch.outPeriod = ch.period;
        }
        break;
      default: break;
    }
    ch.outVolume = ch.volume;
  }
}

void ModPlayer::GoTo(int position, int row, bool counts) {
  if (position >= songLength_) position = 0;
  position_ = position;
  row_ = row;
  auto& seen = visited_[static_cast<std::size_t>(position)][static_cast<std::size_t>(row)];
  // Coming back to a row already played means the song has looped. The marks are then cleared so
  // that the next pass can be noticed too, while framesBeforeLoop_ and loopPosition_ keep the
  // first loop's values.
  if (counts && seen) {
    ++loops_;
    if (framesBeforeLoop_ < 0) {
      framesBeforeLoop_ = framesPlayed_;
      loopPosition_ = position;
    }
    for (auto& rows : visited_) rows.fill(false);
  }
  visited_[static_cast<std::size_t>(position)][static_cast<std::size_t>(row)] = true;
}

void ModPlayer::EndRow() {
  int position = position_, row = row_ + 1;
  // A jump picks the position and a break the row, so both together reach any row of any position.
  // A break alone goes to the next position, and GoTo wraps one past the song's end to 0.
  if (jumpPosition_ >= 0) {
    position = jumpPosition_;
    row = breakRow_ >= 0 ? breakRow_ : 0;
  } else if (breakRow_ >= 0) {
    position = position_ + 1;
    row = breakRow_;
  } else if (row >= kRows) {
    position = position_ + 1;
    row = 0;
  }
  // A pattern loop plays its rows again on purpose: that is no return of the song.
  const bool counts = !loopBack_;
  // The rows about to be repeated must lose their marks, or the second of them would count as a
  // loop of the song.
  if (loopBack_) visited_[static_cast<std::size_t>(position_)].fill(false);
  jumpPosition_ = breakRow_ = -1;
  loopBack_ = false;
  GoTo(position, row, counts);
}

void ModPlayer::Render(std::int16_t* out, int frames) {
  if (!loaded_) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), std::int16_t{0});
    return;
  }
  while (frames > 0) {
    if (framesLeftInTick_ <= 0) {
      // tick_ counts the ticks of the row, repeated ones of a pattern delay included. The
      // next row begins when its first tick does, so a pass ends after its last tick.
      if (tick_ >= speed_ * (1 + patternDelay_)) {
        tick_ = 0;
        patternDelay_ = 0;
        EndRow();
      }
      // With speed 6 and a pattern delay of 1 the row lasts 12 ticks. Tick 6 has inRow 0 and does
      // nothing, so the notes are not struck again, while ticks 7 to 11 run the effects as 1 to 5
      // did.
      const int inRow = tick_ % speed_;
      if (tick_ == 0) StartRow();
      else {
        const int saved = tick_;
        tick_ = inRow;
        if (inRow != 0) TickEffects();
        tick_ = saved;
      }
      ++tick_;
      // Added, not assigned: rounding a run up can leave a fraction of a frame owed, and carrying
      // it over keeps the tempo from drifting.
      framesLeftInTick_ += FramesPerTick();
    }
    // A run never crosses a tick, so periods and target volumes hold still within it.
    const int run = std::min(frames, static_cast<int>(std::ceil(framesLeftInTick_)));
    framesLeftInTick_ -= run;
    frames -= run;
    framesPlayed_ += run;

    std::array<double, kChannels> step{};
    for (int c = 0; c < kChannels; ++c) {
      Channel& ch = channels_[static_cast<std::size_t>(c)];
      const float volume = static_cast<float>(ch.outVolume);
      const float left = ch.gainLeft * volume, right = ch.gainRight * volume;
      if (left != ch.targetLeft || right != ch.targetRight) {
        // A new volume fades in over a few milliseconds instead of clicking.
        ch.targetLeft = left;
        ch.targetRight = right;
        ch.rampLeft = (left - ch.mixLeft) / kRampFrames;
        ch.rampRight = (right - ch.mixRight) / kRampFrames;
        ch.rampFrames = kRampFrames;
      }
      // Bytes of the sample to move on per frame. Period 428 plays about 8287 bytes a second, or
      // 0.19 a frame at 44100 Hz.
      step[static_cast<std::size_t>(c)] =
          ch.outPeriod > 0 ? kPaulaClock / (ch.outPeriod * static_cast<double>(kRate)) : 0.0;
    }
    for (int f = 0; f < run; ++f) {
      float left = 0, right = 0;
      for (int c = 0; c < kChannels; ++c) {
        Channel& ch = channels_[static_cast<std::size_t>(c)];
        if (!ch.playing || ch.sample == nullptr || ch.outPeriod <= 0) continue;
        const Sample& s = *ch.sample;
        const int i = static_cast<int>(ch.position);
        const float frac = static_cast<float>(ch.position - i);
        int next = i + 1;
        // The last byte blends into the loop's first, or into silence if there is no loop, so the
        // seam does not click.
        if (next >= s.length) next = s.loopLength > 0 ? s.loopStart : -1;
        const float a = s.data[static_cast<std::size_t>(i)];
        const float b = next >= 0 ? s.data[static_cast<std::size_t>(next)] : 0.0f;
        const float v = a + (b - a) * frac;
        if (ch.rampFrames > 0) {
          ch.mixLeft += ch.rampLeft;
          ch.mixRight += ch.rampRight;
          // Lands exactly on the target, whatever rounding the added steps have gathered.
          if (--ch.rampFrames == 0) ch.mixLeft = ch.targetLeft, ch.mixRight = ch.targetRight;
        }
        left += v * ch.mixLeft;
        right += v * ch.mixRight;
        ch.position += step[static_cast<std::size_t>(c)];
        if (ch.position >= s.length) {
          // Subtracting the loop length keeps the fraction, so the pitch stays true. The position
          // must end below s.length here, because the next frame reads s.data at it unchecked.
          if (s.loopLength > 0) {
            while (ch.position >= s.length) ch.position -= s.loopLength;
          } else {
            ch.playing = false;
          }
        }
      }
      *out++ = static_cast<std::int16_t>(Clamp(static_cast<int>(std::lround(left)), -32768, 32767));
      *out++ = static_cast<std::int16_t>(Clamp(static_cast<int>(std::lround(right)), -32768, 32767));
    }
  }
}

}  // namespace tonrix
