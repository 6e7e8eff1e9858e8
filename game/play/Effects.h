// Every particle effect of the game, with its parameters and its order of random draws.
#pragma once

#include <cstdint>

#include "game/play/GameState.h"

namespace vorpa {

// A gem taken by a player at (px, py): straight lines, no gravity.
void GemBurst(TGameState& s, int px, int py);
// A red gem taken by a player at (px, py).
void RedGemBurst(TGameState& s, int px, int py);
// The cannon bullet at (bx, by) hit a brick: a spray off the wall's right face.
void BrickHitBurst(TGameState& s, int bx, int by);
// The ten sparks of one tick of the fireball whose sprite is at (fx, fy).
void FireballSparks(TGameState& s, int fx, int fy);
// The five particles of one steel cell that a switch removed.
void SteelBurst(TGameState& s, int col, int row);
// What a player at (px, py) leaves when it dies of cause; ParticleGravity is 0.3 afterwards.
void DeathEffect(TGameState& s, DeathCause cause, int px, int py);

}  // namespace vorpa
