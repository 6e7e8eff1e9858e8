// Placeholder: not built yet.
#include "game/play/Particles.h"

namespace vorpa {

std::int32_t Random(TGameState& s, std::int32_t n) { (void)s, (void)n; return 0; }
void SpawnParticle(TGameState& s, std::int32_t x, std::int32_t y, std::int32_t angle, std::uint8_t red, std::uint8_t green, std::uint8_t blue, double speed, double drag, double alpha, double fade) { (void)s, (void)x, (void)y, (void)angle, (void)red, (void)green, (void)blue, (void)speed, (void)drag, (void)alpha, (void)fade; }
void SpawnBurst(TGameState& s, std::int32_t count, std::int32_t x, std::int32_t y, std::int32_t angleLo, std::int32_t angleHi, std::uint8_t red, std::uint8_t green, std::uint8_t blue, double speed, double drag, double alpha, double fade) { (void)s, (void)count, (void)x, (void)y, (void)angleLo, (void)angleHi, (void)red, (void)green, (void)blue, (void)speed, (void)drag, (void)alpha, (void)fade; }
void RemoveParticle(TGameState& s, std::int32_t index) { (void)s, (void)index; }
void MoveParticles(TGameState& s) { (void)s; }
void DrawParticles(TGameState& s, tk::Canvas& window) { (void)s, (void)window; }
void BlendPixel(tk::Canvas& window, std::int32_t x, std::int32_t y, int red, int green, int blue, double alpha) { (void)window, (void)x, (void)y, (void)red, (void)green, (void)blue, (void)alpha; }

}  // namespace vorpa
