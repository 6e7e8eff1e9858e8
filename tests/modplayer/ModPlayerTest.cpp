// The Windows music library's own module player, heard against libxmp (what the Linux library
// plays): the game's six modules and small made-up ones must last as long before they loop,
// sound as loud and carry the same pitches; bad files give silence; the loop goes back to its
// mark.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tonrix/ModPlayer.h"

namespace {

using tonrix::ModPlayer;
using Bytes = std::vector<std::uint8_t>;
using Pcm = std::vector<std::int16_t>;

constexpr int kRate = ModPlayer::kRate;
// The Linux library's stereo image: Amiga panning narrowed to 40%.
constexpr int kStereoMix = 40;

// A missing file gives an empty vector, which the size checks in the tests catch and the case
// named missing relies on.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string GameFile(const std::string& name) { return std::string(VORPA_GAME_DIR) + "/" + name; }

// Our player from the start until it first loops (or `limit` frames), as the library plays.
Pcm RenderOurs(const Bytes& bytes, long long limit, ModPlayer* keep = nullptr) {
  ModPlayer local;
  ModPlayer& player = keep ? *keep : local;
  player.SetStereoMix(kStereoMix);
  Pcm pcm;
  if (!player.Load(bytes.data(), bytes.size())) return pcm;
  std::vector<std::int16_t> chunk(2 * 4410);
  // FramesBeforeLoop stays negative until the song loops. The limit is in frames, two samples
  // each, and is looked at once per chunk, so the result may run a little past it.
  while (player.FramesBeforeLoop() < 0 && static_cast<long long>(pcm.size() / 2) < limit) {
    player.Render(chunk.data(), 4410);
    pcm.insert(pcm.end(), chunk.begin(), chunk.end());
  }
  // The last chunk usually runs past the loop. With a loop at frame 10000, three chunks give 13230
  // frames and 10000 of them, 20000 samples, are kept.
  if (player.FramesBeforeLoop() >= 0) pcm.resize(static_cast<std::size_t>(player.FramesBeforeLoop()) * 2);
  return pcm;
}

struct XmpRender {
  Pcm pcm;
  // Still -1 when libxmp refuses the module; the callers assert a duration above 0 before they
  // touch the samples.
  int durationMs = -1;
};

// libxmp as the Linux library sets it up, for `frames` frames.
XmpRender RenderXmp(const Bytes& bytes, std::size_t frames) {
  XmpRender out;
  xmp_context c = xmp_create_context();
  Bytes copy = bytes;
  if (xmp_load_module_from_memory(c, copy.data(), static_cast<long>(copy.size())) != 0) {
    xmp_free_context(c);
    return out;
  }
  xmp_module_info mi;
  xmp_get_module_info(c, &mi);
  out.durationMs = mi.seq_data[0].duration;
  xmp_start_player(c, kRate, 0);
  // libxmp takes these settings only for a player that has been started, so they come after
  // xmp_start_player.
  xmp_set_player(c, XMP_PLAYER_MIX, kStereoMix);
  xmp_set_player(c, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  out.pcm.resize(frames * 2);
  // The size is in bytes, two for each sample. A loop count of 0 turns off the check for loops, so
  // the buffer is filled even when libxmp ends its pass a little earlier.
  xmp_play_buffer(c, out.pcm.data(), static_cast<int>(out.pcm.size() * 2), 0);
  xmp_end_player(c);
  xmp_release_module(c);
  xmp_free_context(c);
  return out;
}

// Ours until it first loops (within `limit` frames), and libxmp for as long: the pass they
// play lasts as long as libxmp says, within toleranceMs.
struct BothRenders {
  Pcm ours;
  XmpRender theirs;
  std::size_t frames = 0;
};
void RenderBoth(const Bytes& bytes, long long limit, double toleranceMs, BothRenders& out) {
  ModPlayer player;
  out.ours = RenderOurs(bytes, limit, &player);
  ASSERT_GE(player.FramesBeforeLoop(), 0) << "never looped";
  out.frames = out.ours.size() / 2;
  out.theirs = RenderXmp(bytes, out.frames);
  ASSERT_GT(out.theirs.durationMs, 0);
  EXPECT_NEAR(1000.0 * double(out.frames) / kRate, out.theirs.durationMs, toleranceMs);
}

double RmsDb(const Pcm& pcm, std::size_t from, std::size_t frames) {
  double sum = 0;
  for (std::size_t i = 2 * from; i < 2 * (from + frames); ++i) sum += double(pcm[i]) * pcm[i];
  // Samples of a steady 1000 give 60 dB. The tiny addend keeps the logarithm finite and puts
  // silence at -90 dB.
  return 10 * std::log10(sum / double(2 * frames) + 1e-9);
}

// Left and right summed, a window of 2^k frames.
std::vector<std::complex<double>> Spectrum(const Pcm& pcm, std::size_t from, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The Hann window fades both ends to nothing, so that a tone that does not fit the window a
    // whole number of times does not spill over into far bands.
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
    a[i] = hann * (double(pcm[2 * (from + i)]) + pcm[2 * (from + i) + 1]);
  }
  // Puts the samples in bit-reversed order, which the steps below need; n must be a power of two.
  // For n = 8, entry 1 changes places with entry 4, and i < j keeps a pair from being swapped
  // back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins transforms of half the length into longer ones, 2, 4, 8 up to n, in place; wk turns by
  // one step for each k.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  // The input is real, so the upper half mirrors the lower and is dropped.
  a.resize(n / 2);
  return a;
}

// The energy per semitone from 110 Hz to 7 kHz: notes a semitone off land in other bands.
std::vector<double> SemitoneBands(const Pcm& pcm, std::size_t from, std::size_t n) {
  const auto spectrum = Spectrum(pcm, from, n);
  std::vector<double> bands(72, 0.0);
  for (std::size_t bin = 1; bin < spectrum.size(); ++bin) {
    const double hz = double(bin) * kRate / double(n);
    // Adding 0.5 before the floor centres each band on its note: 220 Hz gives 12, and 226 Hz still
    // does.
    const int band = static_cast<int>(std::floor(12 * std::log2(hz / 110.0) + 0.5));
    if (band >= 0 && band < 72) bands[static_cast<std::size_t>(band)] += std::norm(spectrum[bin]);
  }
  return bands;
}

// 1 when two band profiles have the same shape, 0 when they share nothing.
double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Roots turn energy into amplitude, so one loud band does not drown the quieter ones. The
    // division at the end takes the overall level out: {4, 0} and {9, 0} give 6 / 6 = 1.
    const double x = std::sqrt(a[i]), y = std::sqrt(b[i]);
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  // Two silent windows count as alike, a silent one against a sounding one as 0.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : (aa == bb ? 1.0 : 0.0);
}

// --- The game's own modules.

class GameModule : public testing::TestWithParam<const char*> {};

TEST_P(GameModule, SoundsLikeLibxmpUntilItLoops) {
  const Bytes bytes = ReadFile(GameFile(GetParam()));
  ASSERT_GT(bytes.size(), 1084u);
  // Rows last 120 ms at the default pace: the two must end their pass within two of them.
  BothRenders both;
  ASSERT_NO_FATAL_FAILURE(RenderBoth(bytes, 300LL * kRate, 250.0, both));
  const auto& [ours, theirs, frames] = both;

  const std::size_t second = kRate;
  const std::size_t window = 32768;
  double worstDb = 0, worstSimilarity = 1;
  int worstDbAt = -1, worstSimilarityAt = -1;
  for (std::size_t s = 0; s + second <= frames; s += second) {
    const double db = RmsDb(ours, s, second) - RmsDb(theirs.pcm, s, second);
    if (std::fabs(db) > std::fabs(worstDb)) worstDb = db, worstDbAt = int(s / second);
    const double similar =
        Similarity(SemitoneBands(ours, s, window), SemitoneBands(theirs.pcm, s, window));
    if (similar < worstSimilarity) worstSimilarity = similar, worstSimilarityAt = int(s / second);
  }
  EXPECT_LT(std::fabs(worstDb), 1.5) << "loudness off by " << worstDb << " dB in second " << worstDbAt;
  EXPECT_GT(worstSimilarity, 0.9) << "pitches differ in second " << worstSimilarityAt;
}

TEST_P(GameModule, LoopGoesBackToItsMarkAndPlaysTheSameAgain) {
  const Bytes bytes = ReadFile(GameFile(GetParam()));
  // The mark is the position the jump at the end names.
  int mark = -1;
  // Byte 950 holds the number of positions, and the pattern of each stands from byte 952 on. at()
  // throws on a file too short for this, which fails the test.
  const int length = bytes.at(950);
  const int last = bytes.at(952 + length - 1);
  for (int row = 0; row < 64; ++row)
    for (int ch = 0; ch < 4; ++ch) {
      // A cell takes 4 bytes, a row 4 cells and a pattern 64 rows: pattern 2, row 63, channel 0
      // lies at 1084 + 764 * 4 = 4140.
      const std::size_t at = 1084 + ((std::size_t(last) * 64 + row) * 4 + ch) * 4;
      // The effect number is the low half of the third byte, its parameter the fourth. For a jump,
      // 0xB, that is the position to go to.
      if ((bytes.at(at + 2) & 0x0F) == 0xB) mark = bytes.at(at + 3);
    }
  ASSERT_GE(mark, 0) << "no jump in the last pattern";

  ModPlayer player;
  player.SetStereoMix(kStereoMix);
  ASSERT_TRUE(player.Load(bytes.data(), bytes.size()));
  std::vector<std::int16_t> frame(2);
  long long played = 0, markFrame = -1;
  // Rendering one frame at a time gives the mark's frame exactly; larger steps would place it only
  // to the nearest step.
  while (player.Loops() == 0 && played < 300LL * kRate) {
    if (markFrame < 0 && player.Position() == mark) markFrame = played;
    player.Render(frame.data(), 1);
    ++played;
  }
  ASSERT_EQ(player.Loops(), 1);
  EXPECT_EQ(player.LoopPosition(), mark);
  EXPECT_EQ(player.Position(), mark);
  EXPECT_EQ(player.Row(), 0);
  ASSERT_GE(markFrame, 0);

  // The second pass from the mark sounds as the first did, and lasts as long.
  const long long pass = player.FramesBeforeLoop() - markFrame;
  ModPlayer again;
  again.SetStereoMix(kStereoMix);
  ASSERT_TRUE(again.Load(bytes.data(), bytes.size()));
  // With the loop at 100 s and the mark at 10 s, a pass from the mark is 90 s: 191 s are rendered,
  // and the second loop falls at 190 s. The spare second makes sure it is reached.
  Pcm all(static_cast<std::size_t>(player.FramesBeforeLoop() + pass + kRate) * 2);
  again.Render(all.data(), static_cast<int>(all.size() / 2));
  EXPECT_EQ(again.Loops(), 2);
  const std::size_t first = static_cast<std::size_t>(markFrame);
  const std::size_t secondPass = static_cast<std::size_t>(player.FramesBeforeLoop());
  for (std::size_t s = 0; s + kRate <= static_cast<std::size_t>(pass); s += 4 * kRate) {
    EXPECT_NEAR(RmsDb(all, first + s, kRate), RmsDb(all, secondPass + s, kRate), 0.5) << "second " << s / kRate;
    EXPECT_GT(Similarity(SemitoneBands(all, first + s, 32768), SemitoneBands(all, secondPass + s, 32768)), 0.98);
  }
}

INSTANTIATE_TEST_SUITE_P(AllSix, GameModule,
                         testing::Values("title.mod", "music1.mod", "music2.mod", "music3.mod",
                                         "music4.mod", "music5.mod"),
                         [](const auto& info) {
                           // Names of test cases may hold only letters, digits and underscores, so
                           // the ending with its dot goes.
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// --- Small made-up modules, one effect each, heard against libxmp.

struct Cell {
  // Fields left at 0 mean no new note, no new sample and no effect.
  int pattern = 0, row = 0, channel = 0;
  int period = 0, sample = 0, effect = 0, param = 0;
};

// Periods, not frequencies: half the period is an octave up.
constexpr int kC2 = 428, kC3 = 214, kG3 = 143;

// Two samples: 1 a looped sine of 32 bytes (a C-3 plays it at 518 Hz), 2 the same sine played
// once for 4096 bytes. The order is `order`; the song loops at its end.
Bytes MakeModule(const std::vector<int>& order, const std::vector<Cell>& cells) {
  int patterns = 0;
  for (int p : order) patterns = std::max(patterns, p + 1);
  Bytes b(1084 + std::size_t(patterns) * 1024, 0);
  std::vector<std::int8_t> looped(32), once(4096);
  for (std::size_t i = 0; i < once.size(); ++i) {
    const auto v = static_cast<std::int8_t>(std::lround(100 * std::sin(2 * M_PI * double(i % 32) / 32)));
    if (i < looped.size()) looped[i] = v;
    once[i] = v;
  }
  // Lengths are stored in words of two bytes, high byte first: 4096 bytes become 2048, 0x08 and
  // 0x00. Byte 25 is the volume, 64 being full. A loop length of 1 word means the sample plays
  // once.
  auto header = [&](int slot, std::size_t bytes, bool loops) {
    std::uint8_t* h = &b[20 + std::size_t(slot - 1) * 30];
    h[22] = std::uint8_t(bytes / 2 >> 8), h[23] = std::uint8_t(bytes / 2 & 0xFF);
    h[25] = 64;
    h[28] = 0, h[29] = loops ? std::uint8_t(bytes / 2) : 1;
  };
  header(1, looped.size(), true);
  header(2, once.size(), false);
  b[950] = std::uint8_t(order.size());
  b[951] = 127;
  for (std::size_t i = 0; i < order.size(); ++i) b[952 + i] = std::uint8_t(order[i]);
  std::copy_n("M.K.", 4, b.begin() + 1080);
  for (const Cell& c : cells) {
    std::uint8_t* at = &b[1084 + ((std::size_t(c.pattern) * 64 + std::size_t(c.row)) * 4 + std::size_t(c.channel)) * 4];
    // The sample number is split over bytes 0 and 2, and the period over bytes 0 and 1. Period 428
    // is 0x1AC, so with sample 1, effect 0xC and parameter 0x20 the cell is 01 AC 1C 20.
    at[0] = std::uint8_t((c.sample & 0xF0) | (c.period >> 8));
    at[1] = std::uint8_t(c.period & 0xFF);
    at[2] = std::uint8_t((c.sample & 0x0F) << 4 | c.effect);
    at[3] = std::uint8_t(c.param);
  }
  b.insert(b.end(), looped.begin(), looped.end());
  b.insert(b.end(), once.begin(), once.end());
  return b;
}

// A note and then the same effect on each of `rows` rows.
std::vector<Cell> NoteThen(int period, int sample, int effect, int param, int rows) {
  std::vector<Cell> cells{{0, 0, 0, period, sample, effect, param}};
  for (int r = 1; r < rows; ++r) cells.push_back({0, r, 0, 0, 0, effect, param});
  return cells;
}

std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int ZeroCrossings(const Pcm& pcm, std::size_t from, std::size_t frames) {
  int n = 0;
  for (std::size_t i = from + 1; i < from + frames; ++i) {
    // The channels are summed, so the pan does not matter. A 518 Hz tone crosses zero twice a
    // period, about 21 times in a block of 20 ms.
    const int a = pcm[2 * (i - 1)] + pcm[2 * (i - 1) + 1], b = pcm[2 * i] + pcm[2 * i + 1];
    n += (a < 0) != (b < 0);
  }
  return n;
}

struct EffectCase {
  const char* name;
  std::vector<int> order;
  std::vector<Cell> cells;
};

class Effect : public testing::TestWithParam<EffectCase> {};

TEST_P(Effect, SoundsLikeLibxmp) {
  const Bytes bytes = MakeModule(GetParam().order, GetParam().cells);
  BothRenders both;
  ASSERT_NO_FATAL_FAILURE(RenderBoth(bytes, 60LL * kRate, 30.0, both));
  const auto& [ours, theirs, frames] = both;

  // Blocks of 20 ms, a tick at the default pace: loudness and pitch tick by tick.
  // A block 20 dB below the loudest is a fading tail or silence: there both must be quiet.
  const std::size_t block = 882;
  double loudest = -90;
  for (std::size_t s = 0; s + block <= frames; s += block) loudest = std::max(loudest, RmsDb(theirs.pcm, s, block));
  int wrong = 0;
  for (std::size_t s = 0; s + block <= frames; s += block) {
    const double db = RmsDb(ours, s, block), theirDb = RmsDb(theirs.pcm, s, block);
    const int zc = ZeroCrossings(ours, s, block), theirZc = ZeroCrossings(theirs.pcm, s, block);
    const bool quiet = theirDb < loudest - 20;
    const bool same = quiet ? db < loudest - 15
                            : std::fabs(db - theirDb) < 1.5 && std::abs(zc - theirZc) <= 2 + theirZc / 20;
    if (!same && ++wrong <= 5)
      ADD_FAILURE() << "at " << s * 1000 / kRate << " ms: " << db << " dB, " << zc
                    << " zero crossings; libxmp " << theirDb << " dB, " << theirZc;
  }
}

// Cells read pattern, row, channel, period, sample, effect, parameter. {0, 16, 0, kG3, 1} starts a
// G-3 on row 16, which is 1.92 s in at 120 ms a row. In plain_notes, effect 0xC with 0 mutes a
// channel as the next one starts.
INSTANTIATE_TEST_SUITE_P(
    OneEach, Effect,
    testing::Values(
        // One tone at a time, so that zero crossings tell its pitch.
        EffectCase{"plain_notes",
                   {0},
                   {{0, 0, 0, kC3, 1}, {0, 16, 0, kG3, 1}, {0, 32, 0, 0, 0, 0xC, 0}, {0, 32, 1, kC2, 1},
                    {0, 48, 1, 0, 0, 0xC, 0}, {0, 48, 2, kC3, 2}}},
        EffectCase{"arpeggio", {0}, NoteThen(kC3, 1, 0x0, 0x47, 32)},
        EffectCase{"vibrato", {0}, NoteThen(kG3, 1, 0x4, 0x4F, 32)},
        EffectCase{"set_volume", {0}, NoteThen(kC3, 1, 0xC, 0x20, 1) + std::vector<Cell>{{0, 16, 0, 0, 0, 0xC, 0x08}}},
        EffectCase{"volume_slide", {0}, NoteThen(kC3, 1, 0xA, 0x02, 24) + std::vector<Cell>{{0, 32, 0, 0, 0, 0xA, 0x30}}},
        EffectCase{"portamento_up_and_down", {0}, NoteThen(kC2, 1, 0x1, 0x03, 16) + std::vector<Cell>{{0, 16, 0, 0, 0, 0x2, 0x02}}},
        EffectCase{"tone_portamento", {0}, NoteThen(kC2, 1, 0x0, 0, 1) + std::vector<Cell>{{0, 8, 0, kC3, 0, 0x3, 0x04}, {0, 9, 0, 0, 0, 0x3, 0}, {0, 10, 0, 0, 0, 0x3, 0}}},
        EffectCase{"speed_and_tempo",
                   {0},
                   {{0, 0, 0, kC3, 1, 0xF, 0x03}, {0, 0, 1, 0, 0, 0xF, 0xA0}, {0, 8, 0, kG3, 1}, {0, 16, 0, kC2, 1, 0xF, 0x50}}},
        EffectCase{"pattern_break", {0, 1}, {{0, 0, 0, kC3, 1}, {0, 8, 0, 0, 0, 0xD, 0x16}, {1, 16, 0, kG3, 1}, {1, 20, 0, 0, 0, 0xD, 0}}},
        EffectCase{"position_jump", {0, 1, 2}, {{0, 0, 0, kC3, 1}, {0, 4, 0, 0, 0, 0xB, 2}, {1, 0, 0, kC2, 1}, {2, 0, 0, kG3, 1}, {2, 8, 0, 0, 0, 0xB, 1}}},
        EffectCase{"sample_end_and_offset", {0}, {{0, 0, 0, kC3, 2}, {0, 16, 0, kC3, 2, 0x9, 0x08}}},
        EffectCase{"tremolo", {0}, NoteThen(kC3, 1, 0x7, 0x48, 32)},
        EffectCase{"vibrato_and_volume_slide", {0}, NoteThen(kG3, 1, 0x4, 0x4F, 2) + std::vector<Cell>{{0, 2, 0, 0, 0, 0x6, 0x02}, {0, 3, 0, 0, 0, 0x6, 0x02}}},
        EffectCase{"pattern_loop", {0}, {{0, 0, 0, kC3, 1, 0xE, 0x60}, {0, 4, 0, kG3, 1}, {0, 7, 0, 0, 0, 0xE, 0x62}, {0, 8, 0, kC2, 1, 0xD, 0}}},
        EffectCase{"note_cut_and_delay", {0}, {{0, 0, 0, kC3, 1, 0xE, 0xC3}, {0, 4, 0, kG3, 1, 0xE, 0xD2}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- Files that are no module, and what they leave.

struct BadFile {
  const char* name;
  // Taken by value, so a case can cut or change its own copy and leave the good module alone.
  Bytes (*make)(Bytes good);
};

class Broken : public testing::TestWithParam<BadFile> {};

TEST_P(Broken, GivesSilence) {
  const Bytes good = ReadFile(GameFile("title.mod"));
  // The cuts at 1000 and 2584 bytes must really shorten the file.
  ASSERT_GT(good.size(), 4096u);
  const Bytes bad = GetParam().make(good);
  ModPlayer player;
  // Whatever played before is replaced by the silence.
  ASSERT_TRUE(player.Load(good.data(), good.size()));
  EXPECT_FALSE(player.Load(bad.data(), bad.size()));
  EXPECT_FALSE(player.Loaded());
  // Filled with a value other than 0, so the test fails if Render leaves the buffer untouched.
  Pcm out(2 * 8192, 0x5555);
  player.Render(out.data(), 8192);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));
}

// One case a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, Broken,
    testing::Values(
        // Every case has the same type; these two make their file from nothing.
        // NOLINTNEXTLINE(performance-unnecessary-value-param)
        BadFile{"missing", [](Bytes) { return ReadFile(GameFile("no-such-tune.mod")); }},
        BadFile{"header_cut_short", [](Bytes b) { b.resize(1000); return b; }},
        BadFile{"patterns_cut_short", [](Bytes b) { b.resize(1084 + 1500); return b; }},
        BadFile{"not_four_channels", [](Bytes b) { std::copy_n("6CHN", 4, b.begin() + 1080); return b; }},
        BadFile{"no_positions", [](Bytes b) { b[950] = 0; return b; }},
        BadFile{"too_many_positions", [](Bytes b) { b[950] = 129; return b; }},
        // NOLINTNEXTLINE(performance-unnecessary-value-param)
        BadFile{"text", [](Bytes) { const std::string t(4000, 'x'); return Bytes(t.begin(), t.end()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModPlayer, PlaysWhatIsThereOfASampleCutShortByTheFilesEnd) {
  Bytes bytes = ReadFile(GameFile("title.mod"));
  ASSERT_GT(bytes.size(), 4096u);
  // Sample data ends the file, so the cut falls there and not in the patterns; this must still
  // load, unlike patterns_cut_short.
  bytes.resize(bytes.size() - 1000);
  ModPlayer player;
  player.SetStereoMix(kStereoMix);
  ASSERT_TRUE(player.Load(bytes.data(), bytes.size()));
  Pcm out(2 * 10 * std::size_t(kRate));
  player.Render(out.data(), 10 * kRate);
  // 50 dB is a root mean square of about 316, well above silence at -90.
  EXPECT_GT(RmsDb(out, 0, 10 * std::size_t(kRate)), 50.0);
}

TEST(ModPlayer, NothingLoadedIsSilence) {
  ModPlayer player;
  Pcm out(2 * 1000, 0x5555);
  player.Render(out.data(), 1000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));
  EXPECT_FALSE(player.Load(nullptr, 0));
}

}  // namespace
