// The busiest level the game can meet: 100 walking enemies on platforms, a spinning fireball,
// a bullet in flight, two walking players and the particle store full.
#pragma once

#include "game/play/MainUnit.h"

namespace vorpa::testing {

inline void FillParticles(TGameState& s) {
  s.ParticleCount = kMaxParticles;
  for (int i = 1; i <= kMaxParticles; ++i) {
    TParticle& p = s.Particles[i];
    p.X = 20 + (i * 37) % 440;
    p.Y = 20 + (i * 53) % 320;
    p.DirX = (i % 7) / 7.0 - 0.5;
    p.DirY = (i % 5) / 5.0 - 0.5;
    p.Red = static_cast<std::uint8_t>(i * 3);
    p.Green = static_cast<std::uint8_t>(i * 5);
    p.Blue = static_cast<std::uint8_t>(i * 11);
    p.Speed = 1.0;
    p.Drag = 0.99;
    p.Alpha = 1.0;
    p.Fade = 0.001;
    p.Gravity = kNormalGravity;
  }
}

// Lays the level out in Grid, sets it up and paints it; the window runs (title hidden, active).
// warmUp ticks let the enemies settle on their platforms before the particles and the
// players are placed.
inline void BuildBusyLevel(TForm1& form, int warmUp = 40) {
  form.BackBuffer.bitmap.Resize(kClientWidth, kClientHeight);
  form.BackBuffer.Width = kClientWidth;
  form.BackBuffer.Height = kClientHeight;
  form.Grid.fill(Empty);
  auto set = [&](int col, int row, std::uint8_t code) {
    form.Grid[static_cast<std::size_t>(CellIndex(col, row))] = code;
  };
  for (int col = 0; col < kCols; ++col) {
    set(col, 14, Brick);
    set(col, 12, Brick);  // closed, so no enemy comes down to the players
    for (int row : {3, 6, 9})
      if (col != 9 && col != 10) set(col, row, Brick);
    // 100 walkers: rows 1 and 2 above the first platform, 5, 8 and 11 above the others.
    for (int row : {1, 2, 5, 8, 11}) set(col, row, (col + row) % 2 ? BlobSpawn : CartSpawn);
  }
  set(6, 13, Gem);
  set(15, 13, Gem);
  set(16, 7, Pivot);
  set(3, 0, Cannon);
  form.SetupLevel();
  form.Lives = 12;
  form.TwoPlayers = true;
  form.Score[1] = 1234;
  form.Score[2] = 56789;
  form.TitleVisible = false;
  form.App().SetActiveForm(&form);
  form.FormPaint();
  for (int i = 0; i < warmUp; ++i) form.Timer1Timer();

  // Two walking players on the floor, away from the enemies, the bullet and the fireball.
  for (int p = 1; p <= 2; ++p) {
    form.Dead[p] = false;
    form.PlayerX[p] = 130 + 150 * p;
    form.PlayerY[p] = 13 * 24;
    form.Walk[p] = p;
    form.Facing[p] = p == 1 ? 0 : 4;
    form.JumpPhase[p] = 0;
  }
  form.BulletX = 400;
  form.BulletY = 10;
  FillParticles(form);
  form.FormPaint();
}

}  // namespace vorpa::testing
