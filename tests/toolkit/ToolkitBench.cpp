// Speed of the drawing the game does every tick: the frame copy, masked sprites, the scrolling
// message and the score text.
#include <benchmark/benchmark.h>

#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/ImageList.h"
#include "toolkit/Text.h"

namespace {

void BM_FrameCopy(benchmark::State& state) {
  tk::Surface back(479, 359, tk::Rgb(1, 2, 3)), window(479, 359);
  tk::Canvas src(back), dst(window);
  for (auto _ : state) {
    dst.CopyRect({0, 0, 479, 359}, src, {0, 0, 479, 359});
    // Handing the pixel pointer on counts as a use of the result, so the compiler cannot drop the
    // copy as dead work.
    benchmark::DoNotOptimize(window.Pixels().data());
  }
  // Four bytes a pixel make 687,844 bytes a frame; the 64-bit iteration count stands first, so the
  // whole product is computed in 64 bits.
  state.SetBytesProcessed(state.iterations() * 479 * 359 * 4);
}
BENCHMARK(BM_FrameCopy);

void BM_MaskedSprite(benchmark::State& state) {
  tk::Surface sheet(96, 240, tk::Rgb(200, 10, 10));
  std::vector<std::uint8_t> transparent(96 * 240, 0);
  for (std::size_t i = 0; i < transparent.size(); i += 3) transparent[i] = 1;
  tk::ImageList img;
  img.Assign(sheet, transparent, 4, 38);
  tk::Surface back(479, 359);
  tk::Canvas c(back);
  int i = 0;
  for (auto _ : state) {
    // As 456 is 19 * 24, x runs 0, 24 ... 432 and starts over after 19 draws, while the index
    // starts over after 38; each index therefore meets the same x every time.
    img.Draw(c, (i * 24) % 456, 120, i % 38);
    ++i;
    benchmark::DoNotOptimize(back.Pixels().data());
  }
}
BENCHMARK(BM_MaskedSprite);

void BM_Text(benchmark::State& state, const char* face, int height, bool bold, const char* text) {
  tk::Font f;
  f.SetName(face);
  f.height = height;
  f.bold = bold;
  f.color = tk::kWhite;
  // Done ahead of the loop, so its cost stays out of the measured time.
  tk::PreloadFont(f);
  tk::Surface window(479, 359);
  for (auto _ : state) {
    tk::DrawText(window, 100, 167, f, text);
    benchmark::DoNotOptimize(window.Pixels().data());
  }
}
BENCHMARK_CAPTURE(BM_Text, message, "Arial", -21, true, "Press F1 to play again");
BENCHMARK_CAPTURE(BM_Text, score, "Courier", -12, false, "Score: 123456");

void BM_MeasureText(benchmark::State& state) {
  tk::Font f;
  f.SetName("Arial");
  f.height = -21;
  f.bold = true;
  tk::PreloadFont(f);
  for (auto _ : state) benchmark::DoNotOptimize(tk::MeasureText(f, "...and press SPACE"));
}
BENCHMARK(BM_MeasureText);

}  // namespace

BENCHMARK_MAIN();
