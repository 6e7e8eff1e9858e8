/*
 * Turns game events into particles: each effect works out a place, colour, angle and speed and
 * hands them to SpawnBurst or SpawnParticle. They share the state's ParticleGravity, which some
 * effects set before spawning and put back to kNormalGravity at the end, while the others use it
 * as they find it. Random draws come from the same state, so changing their number or order
 * changes every later draw.
 */
#include "game/play/Effects.h"

#include "game/play/Particles.h"

namespace vorpa {
namespace {

struct Rgb8 {
  std::uint8_t r, g, b;
};

// Two colours of 20 bursts of 10 each in all directions; the speed is drawn per burst.
void TwoColourBursts(TGameState& s, int x, int y, Rgb8 first, Rgb8 second, double speedDivisor,
                     double fade) {
  for (const Rgb8& c : {first, second}) {
    for (int burst = 0; burst < 20; ++burst) {
      // The added 50 keeps a burst from standing still: a divisor of 50 gives at least 1.0.
      const double speed = (Random(s, 100) + 50) / speedDivisor;
      SpawnBurst(s, 10, x, y, 0, 360, c.r, c.g, c.b, speed, 0.0, 1.0, fade);
    }
  }
}

// 30 bursts thrown upward from the floor line of the row that holds the player's top edge.
// The draws come in this order: red, green, blue, speed, x offset, then the angles.
void Splash(TGameState& s, int px, int py, int redBase, int redRange, int greenBase,
            int greenRange, int blueBase, int blueRange) {
  // Rounds down to the cell's top, then goes to its last pixel row: py 50 gives 48 + 23 = 71.
  const int y = (py / kCellSize) * kCellSize + 23;
  for (int burst = 0; burst < 30; ++burst) {
    const int red = redBase + Random(s, redRange);
    const int green = greenBase + Random(s, greenRange);
    const int blue = blueBase + Random(s, blueRange);
    const double speed = Random(s, 25) / 10.0;
    const int x = px + 4 + Random(s, 8);
    // The largest base and range passed in, 240 and 15, add up to 255, so the casts lose nothing.
    SpawnBurst(s, 10, x, y, -130, -40, static_cast<std::uint8_t>(red),
               static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), speed, 0.0, 1.0,
               0.05);
  }
}

}  // namespace

void GemBurst(TGameState& s, int px, int py) {
  s.ParticleGravity = 0.0;
  SpawnBurst(s, 10, px + 8, py + 12, 0, 360, 232, 0, 200, 1.0, 0.0, 1.0, 0.03);
  s.ParticleGravity = kNormalGravity;
}

void RedGemBurst(TGameState& s, int px, int py) {
  SpawnBurst(s, 20, px + 8, py + 12, 0, 360, 232, 10, 20, 1.0, 0.0, 1.0, 0.03);
}

void BrickHitBurst(TGameState& s, int bx, int by) {
  // The left edge of the next cell is the brick's right face: bx 50 gives 48 + 24 = 72.
  SpawnBurst(s, 10, (bx / kCellSize) * kCellSize + kCellSize, by, -70, 70, 200, 130, 60, 1.4, 0.1,
             1.0, 0.06);
}

void FireballSparks(TGameState& s, int fx, int fy) {
  for (int i = 0; i < 10; ++i) {
    // Drawn in separate statements because C++ leaves the evaluation order of call arguments open.
    const int ry = Random(s, 20);
    const int rx = Random(s, 20);
    SpawnParticle(s, fx + 2 + rx, fy + 2 + ry, 0, 250, 140, 0, 0.0, 1.0, 1.0, 0.1);
  }
}

void SteelBurst(TGameState& s, int col, int row) {
  for (int i = 0; i < 5; ++i) {
    const int ry = Random(s, 24);
    const int rx = Random(s, 24);
    const int angle = 80 + Random(s, 20);
    SpawnParticle(s, col * kCellSize + rx, row * kCellSize + ry, angle, 200, 200, 200, 1.0, 0.1,
                  1.0, 0.05);
  }
}

void DeathEffect(TGameState& s, DeathCause cause, int px, int py) {
  s.ParticleGravity = 0.0;
  if (cause == CauseHit) {
    TwoColourBursts(s, px + 12, py + 12, {255, 10, 20}, {150, 130, 120}, 50.0, 0.05);
  }
  // The opposite sign to normal gravity, so fire drifts up instead of falling.
  s.ParticleGravity = -0.05;
  if (cause == CauseFireball) {
    TwoColourBursts(s, px + 12, py + 12, {255, 70, 20}, {255, 200, 10}, 70.0, 0.01);
  }
  // Weaker than normal gravity, for both splashes. At most one cause matches, so the earlier
  // settings do not matter here.
  s.ParticleGravity = 0.1;
  if (cause == CauseWater) Splash(s, px, py, 210, 30, 210, 30, 210, 30);
  if (cause == CauseSlime) Splash(s, px, py, 180, 30, 240, 15, 200, 30);
  s.ParticleGravity = kNormalGravity;
}

}  // namespace vorpa
