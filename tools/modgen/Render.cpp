// modrender: plays a module once through (and a few seconds past its loop point) into a WAV
// file and prints its length, loudness and clipping, to listen to and look at what modgen made.
//   modrender tune.mod tune.wav [seconds past the loop]
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Low byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void WriteWav(const char* path, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: "WAVE" is 4, the format chunk 24 and the data
  // chunk's header 8, which makes the 36.
  PutLe(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 2, 2);
  PutLe(out, kRate, 4);
  PutLe(out, kRate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, data, 4);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(data));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: modrender TUNE.mod OUT.wav [seconds past the loop]\n");
    return 2;
  }
  double extra = argc > 3 ? std::atof(argv[3]) : 0;
  xmp_context c = xmp_create_context();
  if (xmp_load_module(c, argv[1]) != 0) {
    std::fprintf(stderr, "modrender: cannot load %s\n", argv[1]);
    return 1;
  }
  xmp_module_info mi;
  xmp_get_module_info(c, &mi);
  xmp_start_player(c, kRate, 0);
  xmp_set_player(c, XMP_PLAYER_MIX, 40);
  xmp_set_player(c, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);

  std::vector<int16_t> pcm;
  // Counts single 16-bit values, left and right both, as pcm.size() does; 0 means that no loop has
  // been seen yet.
  size_t loopAt = 0;
  xmp_frame_info fi;
  while (xmp_play_frame(c) == 0) {
    xmp_get_frame_info(c, &fi);
    if (fi.loop_count > 0 && loopAt == 0) loopAt = pcm.size();
    // With 0 extra seconds this stops before the first looped frame is stored. 2 extra seconds are
    // 2 * 44100 * 2 = 176400 values.
    if (loopAt != 0 && pcm.size() - loopAt >= static_cast<size_t>(extra * kRate * 2)) break;
    const int16_t* buf = static_cast<const int16_t*>(fi.buffer);
    pcm.insert(pcm.end(), buf, buf + fi.buffer_size / 2);
    // Ends the recording just past ten minutes if the loop or the requested extra time has not
    // ended it.
    if (pcm.size() > static_cast<size_t>(kRate) * 2 * 600) break;
  }
  WriteWav(argv[2], pcm);

  double sum = 0;
  int peak = 0;
  size_t clipped = 0, run = 0, longest = 0;
  // The samples are interleaved, so a run of clipped values counts across both channels. Widening
  // to int before abs() matters because -32768 has no positive int16_t.
  for (int16_t s : pcm) {
    int a = std::abs(static_cast<int>(s));
    peak = std::max(peak, a);
    sum += static_cast<double>(s) * s;
    if (a >= 32767) ++clipped, longest = std::max(longest, ++run);
    else run = 0;
  }
  double rms = pcm.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.size()));
  std::printf("%s: \"%s\" %s, %d channels, length %.1f s, peak %.1f dBFS, rms %.1f dBFS, "
              "%zu clipped samples (longest run %zu)\n",
              argv[1], mi.mod->name, mi.mod->type, mi.mod->chn, mi.seq_data[0].duration / 1000.0,
              20 * std::log10(std::max(peak, 1) / 32768.0),
              20 * std::log10(std::max(rms, 1.0) / 32768.0), clipped, longest);
  xmp_end_player(c);

  // Each channel alone, to see how the parts sit against each other.
  std::printf("  channels alone, rms dBFS:");
  // Restarts the tune for each of four channels with the other three muted, and stops at the loop
  // so that each figure covers one pass. The divisor is at least 1 in case no frame was counted.
  for (int solo = 0; solo < 4; ++solo) {
    xmp_start_player(c, kRate, 0);
    for (int ch = 0; ch < 4; ++ch) xmp_channel_mute(c, ch, ch != solo);
    double sq = 0;
    size_t n = 0;
    while (xmp_play_frame(c) == 0) {
      xmp_get_frame_info(c, &fi);
      if (fi.loop_count > 0) break;
      const int16_t* buf = static_cast<const int16_t*>(fi.buffer);
      for (int i = 0; i < fi.buffer_size / 2; ++i) sq += double(buf[i]) * buf[i];
      n += static_cast<size_t>(fi.buffer_size / 2);
    }
    xmp_end_player(c);
    std::printf(" %.1f", 20 * std::log10(std::max(std::sqrt(sq / std::max<size_t>(n, 1)), 1.0) / 32768));
  }
  std::printf("\n");
  xmp_release_module(c);
  xmp_free_context(c);
  return 0;
}
