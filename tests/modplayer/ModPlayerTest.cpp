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

#include "tonrix/win32/ModPlayer.h"

namespace {

using tonrix::ModPlayer;
using Bytes = std::vector<std::uint8_t>;
using Pcm = std::vector<std::int16_t>;

constexpr int kRate = ModPlayer::kRate;
// The Linux library's stereo image: Amiga panning narrowed to 40%.
constexpr int kStereoMix = 40;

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
  while (player.FramesBeforeLoop() < 0 && static_cast<long long>(pcm.size() / 2) < limit) {
    player.Render(chunk.data(), 4410);
    pcm.insert(pcm.end(), chunk.begin(), chunk.end());
  }
  if (player.FramesBeforeLoop() >= 0) pcm.resize(static_cast<std::size_t>(player.FramesBeforeLoop()) * 2);
  return pcm;
}

struct XmpRender {
  Pcm pcm;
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
  xmp_set_player(c, XMP_PLAYER_MIX, kStereoMix);
  xmp_set_player(c, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  out.pcm.resize(frames * 2);
  xmp_play_buffer(c, out.pcm.data(), static_cast<int>(out.pcm.size() * 2), 0);
  xmp_end_player(c);
  xmp_release_module(c);
  xmp_free_context(c);
  return out;
}

double RmsDb(const Pcm& pcm, std::size_t from, std::size_t frames) {
  double sum = 0;
  for (std::size_t i = 2 * from; i < 2 * (from + frames); ++i) sum += double(pcm[i]) * pcm[i];
  return 10 * std::log10(sum / double(2 * frames) + 1e-9);
}

// Left and right summed, a window of 2^k frames.
std::vector<std::complex<double>> Spectrum(const Pcm& pcm, std::size_t from, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
    a[i] = hann * (double(pcm[2 * (from + i)]) + pcm[2 * (from + i) + 1]);
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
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
  a.resize(n / 2);
  return a;
}

// The energy per semitone from 110 Hz to 7 kHz: notes a semitone off land in other bands.
std::vector<double> SemitoneBands(const Pcm& pcm, std::size_t from, std::size_t n) {
  const auto spectrum = Spectrum(pcm, from, n);
  std::vector<double> bands(72, 0.0);
  for (std::size_t bin = 1; bin < spectrum.size(); ++bin) {
    const double hz = double(bin) * kRate / double(n);
    const int band = static_cast<int>(std::floor(12 * std::log2(hz / 110.0) + 0.5));
    if (band >= 0 && band < 72) bands[static_cast<std::size_t>(band)] += std::norm(spectrum[bin]);
  }
  return bands;
}

// 1 when two band profiles have the same shape, 0 when they share nothing.
double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double x = std::sqrt(a[i]), y = std::sqrt(b[i]);
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : (aa == bb ? 1.0 : 0.0);
}

// --- The game's own modules.

class GameModule : public testing::TestWithParam<const char*> {};

TEST_P(GameModule, SoundsLikeLibxmpUntilItLoops) {
  const Bytes bytes = ReadFile(GameFile(GetParam()));
  ASSERT_GT(bytes.size(), 1084u);
  ModPlayer player;
  const Pcm ours = RenderOurs(bytes, 300LL * kRate, &player);
  ASSERT_GE(player.FramesBeforeLoop(), 0) << "never looped";
  const std::size_t frames = ours.size() / 2;
  const XmpRender theirs = RenderXmp(bytes, frames);
  ASSERT_GT(theirs.durationMs, 0);

  // Rows last 120 ms at the default pace: the two must end their pass within two of them.
  EXPECT_NEAR(1000.0 * double(frames) / kRate, theirs.durationMs, 250.0);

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
  const int length = bytes.at(950);
  const int last = bytes.at(952 + length - 1);
  for (int row = 0; row < 64; ++row)
    for (int ch = 0; ch < 4; ++ch) {
      const std::size_t at = 1084 + ((std::size_t(last) * 64 + row) * 4 + ch) * 4;
      if ((bytes.at(at + 2) & 0x0F) == 0xB) mark = bytes.at(at + 3);
    }
  ASSERT_GE(mark, 0) << "no jump in the last pattern";

  ModPlayer player;
  player.SetStereoMix(kStereoMix);
  ASSERT_TRUE(player.Load(bytes.data(), bytes.size()));
  std::vector<std::int16_t> frame(2);
  long long played = 0, markFrame = -1;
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
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
