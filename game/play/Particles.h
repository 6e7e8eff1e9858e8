// The particle store, its motion and drawing, and the game's one random source.
#pragma once

#include <cstdint>

#include "game/play/GameState.h"
#include "toolkit/Canvas.h"

namespace vorpa {

// seed := seed * 134775813 + 1 (mod 2^32); result (seed * n) div 2^32.
std::int32_t Random(TGameState& s, std::int32_t n);

void SpawnParticle(TGameState& s, std::int32_t x, std::int32_t y, std::int32_t angle,
                   std::uint8_t red, std::uint8_t green, std::uint8_t blue, double speed,
                   double drag, double alpha, double fade);
void SpawnBurst(TGameState& s, std::int32_t count, std::int32_t x, std::int32_t y,
                std::int32_t angleLo, std::int32_t angleHi, std::uint8_t red, std::uint8_t green,
                std::uint8_t blue, double speed, double drag, double alpha, double fade);
void RemoveParticle(TGameState& s, std::int32_t index);
void MoveParticles(TGameState& s);
// Where a particle was blended: its pixel, and whether its four neighbours too.
struct BlendMark {
  std::int32_t x, y;
  bool cross;
};
// Which code blends: the widest the processor runs, the one every build of this processor
// family has, or the portable one. All give the same pixels.
enum class BlendCode { Widest, Baseline, Portable };
// Blends every live particle onto the window; marks, when given, get one entry a particle.
void DrawParticles(TGameState& s, tk::Canvas& window, BlendMark* marks = nullptr,
                   BlendCode code = BlendCode::Widest);
void BlendPixel(tk::Canvas& window, std::int32_t x, std::int32_t y, int red, int green, int blue,
                double alpha);

}  // namespace vorpa
