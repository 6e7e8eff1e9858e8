#include "game/play/Particles.h"

#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vorpa {

std::int32_t Random(TGameState& s, std::int32_t n) {
  s.RandSeed = s.RandSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(s.RandSeed) * static_cast<std::uint32_t>(n);
  return static_cast<std::int32_t>(product >> 32);
}

void SpawnParticle(TGameState& s, std::int32_t x, std::int32_t y, std::int32_t angle,
                   std::uint8_t red, std::uint8_t green, std::uint8_t blue, double speed,
                   double drag, double alpha, double fade) {
  if (s.ParticleCount >= kMaxParticles) return;
  s.ParticleCount += 1;
  TParticle& q = s.Particles[s.ParticleCount];
  q.X = x;
  q.Y = y;
  // The game's angles use 3.14 for pi, and so must every effect to look the same.
  const double theta = angle * 3.14 / 180;
  q.DirX = std::cos(theta);
  q.DirY = std::sin(theta);
  q.Red = red;
  q.Green = green;
  q.Blue = blue;
  q.Speed = speed;
  q.Drag = drag;
  q.Alpha = alpha;
  q.Fade = fade;
  q.Gravity = s.ParticleGravity;
}

void SpawnBurst(TGameState& s, std::int32_t count, std::int32_t x, std::int32_t y,
                std::int32_t angleLo, std::int32_t angleHi, std::uint8_t red, std::uint8_t green,
                std::uint8_t blue, double speed, double drag, double alpha, double fade) {
  for (std::int32_t i = 0; i < count; ++i) {
    // Drawn even when the store is full, so the sequence of draws never depends on it.
    const std::int32_t angle = angleLo + Random(s, angleHi - angleLo);
    SpawnParticle(s, x, y, angle, red, green, blue, speed, drag, alpha, fade);
  }
}

void RemoveParticle(TGameState& s, std::int32_t index) {
  if (index < 1 || index > s.ParticleCount) return;
  for (std::int32_t i = index; i < s.ParticleCount; ++i) s.Particles[i] = s.Particles[i + 1];
  s.ParticleCount -= 1;
}

void MoveParticles(TGameState& s) {
  // The survivors are packed down in one pass: the same order and the same store as removing
  // each expired particle in turn, without shifting the rest once per expiry.
  std::int32_t kept = 0;
  const std::int32_t count = s.ParticleCount;
  for (std::int32_t i = 1; i <= count; ++i) {
    TParticle& q = s.Particles[i];
    q.X = q.X + q.DirX * q.Speed;
    q.Y = q.Y + q.DirY * q.Speed;
    q.DirY = q.DirY + q.Gravity;
    q.Speed = q.Speed - q.Drag;
    if (q.Speed < 0) q.Speed = 0;
    q.Alpha = q.Alpha - q.Fade;
    if (q.Alpha >= q.Fade) {
      ++kept;
      if (kept != i) s.Particles[kept] = q;
    }
  }
  s.ParticleCount = kept;
}

namespace {

// Truncation toward zero, for positions far outside the window too.
int PixelOf(double v) {
  if (!(v > -1e6 && v < 1e6)) return -1000000;
  return static_cast<int>(v);
}

// One blend's weights: old * keep + ink per channel, with ink = colour * alpha: the same
// products and sums, in the same order, as the blend written out per channel.
struct Ink {
  double keep;
  double red, green, blue;
};

Ink InkOf(int red, int green, int blue, double alpha) {
  return {1 - alpha, red * alpha, green * alpha, blue * alpha};
}

// The blends are written three ways: two channels a register (SSE2, every x86-64), four
// (AVX, chosen at run time where the processor has it) and one (the portable code). All three
// make the same IEEE products, sums and truncations, so every backend's pixels agree.
// A pixel's bytes are blue, green, red, 0: widened to four ints in that order.

// Not above 0 (NaN included) is 0; 255 and above is 255; the rest is truncated.
inline int Channel(int old, double keep, double ink) {
  double v = old * keep + ink;
  v = v > 0 ? v : 0.0;
  v = v < 255 ? v : 255.0;
  return static_cast<int>(v);
}

struct PortableBlends {
  static tk::Color Blended(tk::Color old, const Ink& ink) {
    return tk::Rgb(Channel(tk::RedOf(old), ink.keep, ink.red),
                   Channel(tk::GreenOf(old), ink.keep, ink.green),
                   Channel(tk::BlueOf(old), ink.keep, ink.blue));
  }
  static void BlendedPair(tk::Color& a, tk::Color& b, const Ink& ink) {
    a = Blended(a, ink);
    b = Blended(b, ink);
  }
};

#if defined(__SSE2__)
struct Sse2Blends {
  static __m128i Widened(tk::Color c) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero),
                              zero);
  }

  // The blend of the two ints in the low half of `two`, each as old * keep + add.
  static __m128i Channels(__m128i two, __m128d keep, __m128d add) {
    const __m128d v = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(two), keep), add);
    // Only values of 2^31 and above need a clamp: min(255, v) holds 255 and keeps a NaN,
    // which truncates to INT_MIN. The packs below saturate the negative ints to 0 and those
    // of 255 and above to 255, as the portable clamp does.
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_set1_pd(255.0), v));
  }

  // Blue, green in the low half of `blueGreen`, red in the low int of `red`, to a pixel.
  static tk::Color Packed(__m128i blueGreen, __m128i red) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ints = _mm_unpacklo_epi64(blueGreen, red);
    return static_cast<tk::Color>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(ints, zero), zero)));
  }

  static tk::Color Blended(tk::Color old, const Ink& ink) {
    const __m128i parts = Widened(old);
    const __m128d keep = _mm_set1_pd(ink.keep);
    const __m128i blueGreen = Channels(parts, keep, _mm_set_pd(ink.green, ink.blue));
    const __m128i redNone = Channels(_mm_srli_si128(parts, 8), keep, _mm_set_pd(0.0, ink.red));
    return Packed(blueGreen, redNone);
  }

  // Two pixels of one ink: their reds share a register.
  static void BlendedPair(tk::Color& a, tk::Color& b, const Ink& ink) {
    const __m128i partsA = Widened(a), partsB = Widened(b);
    const __m128d keep = _mm_set1_pd(ink.keep);
    const __m128d blueGreenInk = _mm_set_pd(ink.green, ink.blue);
    const __m128i blueGreenA = Channels(partsA, keep, blueGreenInk);
    const __m128i blueGreenB = Channels(partsB, keep, blueGreenInk);
    // red a, red b, then the zero fourth bytes.
    const __m128i reds = Channels(_mm_unpackhi_epi32(partsA, partsB), keep, _mm_set1_pd(ink.red));
    const __m128i redsApart = _mm_unpacklo_epi32(reds, _mm_setzero_si128());
    a = Packed(blueGreenA, redsApart);
    b = Packed(blueGreenB, _mm_srli_si128(redsApart, 8));
  }
};
using BaselineBlends = Sse2Blends;
#else
using BaselineBlends = PortableBlends;
#endif

// MinGW's 64-bit code does not align the stack for AVX's spills, so Windows keeps SSE2.
#if defined(__x86_64__) && defined(__SSE2__) && !defined(_WIN32) && \
    (defined(__GNUC__) || defined(__clang__))
#define VORPA_AVX_BLENDS 1
// A whole pixel a register; the fourth lane blends the pixel's fourth byte, as SSE2's does.
struct AvxBlends {
  __attribute__((target("avx"))) static tk::Color Blended(tk::Color old, const Ink& ink) {
    const __m128i bytes = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(old)));
    const __m256d v =
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(bytes), _mm256_set1_pd(ink.keep)),
                      _mm256_set_pd(0.0, ink.red, ink.green, ink.blue));
    const __m128i ints = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_set1_pd(255.0), v));
    const __m128i zero = _mm_setzero_si128();
    return static_cast<tk::Color>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(ints, zero), zero)));
  }
  __attribute__((target("avx"))) static void BlendedPair(tk::Color& a, tk::Color& b,
                                                         const Ink& ink) {
    a = Blended(a, ink);
    b = Blended(b, ink);
  }
};
#endif

template <class Blends>
inline void Blend(tk::Surface& window, tk::Color* pixels, int x, int y, const Ink& ink) {
  if (!window.Contains(x, y)) return;
  tk::Color& p = pixels[static_cast<std::size_t>(y) * window.Width() + x];
  p = Blends::Blended(p, ink);
}

template <class Blends>
inline void DrawParticlesWith(TGameState& s, tk::Canvas& window, BlendMark* marks) {
  tk::Surface& target = window.Target();
  tk::Color* pixels = target.Pixels().data();
  const int width = target.Width(), height = target.Height();
  const auto inside = [&](int x, int y) {
    return x >= 1 && y >= 1 && x < width - 1 && y < height - 1;
  };
  for (std::int32_t i = 1; i <= s.ParticleCount; ++i) {
    const TParticle& q = s.Particles[i];
    const int x = PixelOf(q.X);
    const int y = PixelOf(q.Y);
    // The particles lie anywhere in the frame: the rows a few particles on are fetched while
    // this one is blended.
    constexpr int kAhead = 8;
    if (i + kAhead <= s.ParticleCount) {
      const TParticle& next = s.Particles[i + kAhead];
      const int nx = PixelOf(next.X), ny = PixelOf(next.Y);
      if (inside(nx, ny)) {
        const tk::Color* at = pixels + static_cast<std::size_t>(ny) * width + nx;
        __builtin_prefetch(at - width, 1);
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + width, 1);
      }
    }
    const Ink centre = InkOf(q.Red, q.Green, q.Blue, q.Alpha);
    if (marks != nullptr) marks[i - 1] = {x, y, q.Alpha > 0.5};
    if (!(q.Alpha > 0.5)) {
      Blend<Blends>(target, pixels, x, y, centre);
      continue;
    }
    const Ink rim = InkOf(q.Red, q.Green, q.Blue, 0.4 * q.Alpha);
    if (inside(x, y)) {
      // The cross lies inside: its five pixels are apart, so their order does not matter.
      tk::Color* p = pixels + static_cast<std::size_t>(y) * width + x;
      p[0] = Blends::Blended(p[0], centre);
      Blends::BlendedPair(p[-1], p[1], rim);
      Blends::BlendedPair(p[-width], p[width], rim);
      continue;
    }
    Blend<Blends>(target, pixels, x, y, centre);
    Blend<Blends>(target, pixels, x - 1, y, rim);
    Blend<Blends>(target, pixels, x + 1, y, rim);
    Blend<Blends>(target, pixels, x, y - 1, rim);
    Blend<Blends>(target, pixels, x, y + 1, rim);
  }
}

#if defined(VORPA_AVX_BLENDS)
// Flattened, so that the loop and its blends are compiled for AVX here and nowhere else.
__attribute__((target("avx"), flatten)) void DrawParticlesAvx(TGameState& s, tk::Canvas& window,
                                                              BlendMark* marks) {
  DrawParticlesWith<AvxBlends>(s, window, marks);
}

bool AvxRuns() {
  static const bool runs = __builtin_cpu_supports("avx");
  return runs;
}
#endif

}  // namespace

void DrawParticles(TGameState& s, tk::Canvas& window, BlendMark* marks, BlendCode code) {
#if defined(VORPA_AVX_BLENDS)
  if (code == BlendCode::Widest && AvxRuns()) {
    DrawParticlesAvx(s, window, marks);
    return;
  }
#endif
  if (code == BlendCode::Portable) {
    DrawParticlesWith<PortableBlends>(s, window, marks);
    return;
  }
  DrawParticlesWith<BaselineBlends>(s, window, marks);
}

void BlendPixel(tk::Canvas& window, std::int32_t x, std::int32_t y, int red, int green, int blue,
                double alpha) {
  tk::Surface& target = window.Target();
  Blend<BaselineBlends>(target, target.Pixels().data(), x, y, InkOf(red, green, blue, alpha));
}

}  // namespace vorpa
