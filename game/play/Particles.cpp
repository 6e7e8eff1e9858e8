#include "game/play/Particles.h"

#include <cmath>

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

int BlendChannel(int old, int colour, double alpha) {
  const double v = old * (1 - alpha) + colour * alpha;
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v);
}

// One blend straight on the picture's pixels: the particles make thousands a tick.
inline void Blend(tk::Surface& window, int x, int y, int red, int green, int blue, double alpha) {
  if (!window.Contains(x, y)) return;
  tk::Color& p = window.Row(y)[x];
  const tk::Color old = p;
  p = tk::Rgb(BlendChannel(tk::RedOf(old), red, alpha), BlendChannel(tk::GreenOf(old), green, alpha),
              BlendChannel(tk::BlueOf(old), blue, alpha));
}

}  // namespace

void DrawParticles(TGameState& s, tk::Canvas& window) {
  tk::Surface& target = window.Target();
  for (std::int32_t i = 1; i <= s.ParticleCount; ++i) {
    const TParticle& q = s.Particles[i];
    const int x = PixelOf(q.X);
    const int y = PixelOf(q.Y);
    Blend(target, x, y, q.Red, q.Green, q.Blue, q.Alpha);
    if (q.Alpha > 0.5) {
      const double rim = 0.4 * q.Alpha;
      Blend(target, x - 1, y, q.Red, q.Green, q.Blue, rim);
      Blend(target, x + 1, y, q.Red, q.Green, q.Blue, rim);
      Blend(target, x, y - 1, q.Red, q.Green, q.Blue, rim);
      Blend(target, x, y + 1, q.Red, q.Green, q.Blue, rim);
    }
  }
}

void BlendPixel(tk::Canvas& window, std::int32_t x, std::int32_t y, int red, int green, int blue,
                double alpha) {
  Blend(window.Target(), x, y, red, green, blue, alpha);
}

}  // namespace vorpa
