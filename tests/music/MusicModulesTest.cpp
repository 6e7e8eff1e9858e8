// The game's six modules as a player meets them: standard four-channel files, over a minute
// long, audible all the way through, without clipping, and looping back where they should.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kModules[] = {"title.mod",  "music1.mod", "music2.mod",
                                "music3.mod", "music4.mod", "music5.mod"};
constexpr int kRate = 22050;

std::string PathOf(const char* name) { return std::string(VORPA_GAME_DIR) + "/" + name; }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] << 8 | b[at + 1]; }

// One pass through a module until it loops, as 16-bit stereo.
struct Pass {
  std::vector<int16_t> pcm;
  int durationMs = 0;
  int positions = 0;
  int loopsBackTo = -1;  // the position playing right after the loop
  double rowMs = 0;      // at the start
};

Pass Play(const char* name) {
  Pass pass;
  xmp_context c = xmp_create_context();
  if (xmp_load_module(c, PathOf(name).c_str()) != 0) {
    xmp_free_context(c);
    return pass;
  }
  xmp_module_info mi;
  xmp_get_module_info(c, &mi);
  pass.durationMs = mi.seq_data[0].duration;
  pass.positions = mi.mod->len;
  xmp_start_player(c, kRate, 0);
  xmp_frame_info fi{};
  for (int frame = 0; xmp_play_frame(c) == 0; ++frame) {
    xmp_get_frame_info(c, &fi);
    if (frame == 0) pass.rowMs = fi.frame_time / 1000.0 * fi.speed;
    if (fi.loop_count > 0) {
      pass.loopsBackTo = fi.pos;
      break;
    }
    const auto* buf = static_cast<const int16_t*>(fi.buffer);
    pass.pcm.insert(pass.pcm.end(), buf, buf + fi.buffer_size / 2);
    if (pass.pcm.size() > static_cast<size_t>(kRate) * 2 * 400) break;
  }
  xmp_end_player(c);
  xmp_release_module(c);
  xmp_free_context(c);
  return pass;
}

TEST(MusicModules, AreStandardFourChannelFilesThatLibxmpLoads) {
  for (const char* name : kModules) {
    std::vector<uint8_t> bytes = ReadFile(PathOf(name));
    ASSERT_GT(bytes.size(), 1084u) << name;
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.") << name;
    // The layout other players rely on: 31 headers, the order, the patterns, the samples.
    size_t samples = 0;
    for (int s = 0; s < 31; ++s) samples += 2u * static_cast<size_t>(Word(bytes, 20 + 30 * s + 22));
    int length = bytes[950];
    ASSERT_GE(length, 1);
    int patterns = 1 + *std::max_element(bytes.begin() + 952, bytes.begin() + 952 + 128);
    EXPECT_EQ(bytes.size(), 1084u + 1024u * static_cast<size_t>(patterns) + samples) << name;

    xmp_context c = xmp_create_context();
    ASSERT_EQ(xmp_load_module(c, PathOf(name).c_str()), 0) << name;
    xmp_module_info mi;
    xmp_get_module_info(c, &mi);
    EXPECT_EQ(mi.mod->chn, 4) << name;
    EXPECT_NE(std::string(mi.mod->type).find("M.K."), std::string::npos) << mi.mod->type;
    EXPECT_GE(mi.seq_data[0].duration, 60000) << name << " runs at least a minute before it loops";
    xmp_release_module(c);
    xmp_free_context(c);
  }
}

TEST(MusicModules, SoundAllTheWayThroughWithoutClippingAndLoopBack) {
  for (const char* name : kModules) {
    Pass pass = Play(name);
    ASSERT_FALSE(pass.pcm.empty()) << name;
    // The rendered pass is as long as the module says.
    double seconds = static_cast<double>(pass.pcm.size()) / 2 / kRate;
    EXPECT_NEAR(seconds, pass.durationMs / 1000.0, 0.5) << name;

    // No stretch of two seconds goes quiet (-40 dBFS), and none clips for long.
    const size_t window = 2 * kRate * 2;
    double quietest = 1e9;
    size_t run = 0, longestClip = 0;
    for (size_t start = 0; start + window <= pass.pcm.size(); start += window) {
      double sum = 0;
      for (size_t i = start; i < start + window; ++i) sum += double(pass.pcm[i]) * pass.pcm[i];
      quietest = std::min(quietest, std::sqrt(sum / window));
    }
    for (int16_t s : pass.pcm) {
      run = std::abs(int(s)) >= 32767 ? run + 1 : 0;
      longestClip = std::max(longestClip, run);
    }
    EXPECT_GT(20 * std::log10(quietest / 32768), -40) << name;
    EXPECT_LT(longestClip, 8u) << name;

    // It goes on after its last position at a position of its own, not at the end.
    EXPECT_GE(pass.loopsBackTo, 0) << name;
    EXPECT_LT(pass.loopsBackTo, pass.positions - 1) << name;
  }
}

TEST(MusicModules, LaterLevelsPlayNoSlower) {
  double previous = 1e9;
  for (const char* name : {"music1.mod", "music2.mod", "music3.mod", "music4.mod", "music5.mod"}) {
    Pass pass = Play(name);
    ASSERT_GT(pass.rowMs, 0) << name;
    EXPECT_LE(pass.rowMs, previous + 0.01) << name << " is slower than the tune before it";
    previous = pass.rowMs;
  }
}

}  // namespace
