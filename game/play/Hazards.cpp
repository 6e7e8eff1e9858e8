#include <cmath>

#include "game/play/Collision.h"
#include "game/play/Effects.h"
#include "game/play/MainUnit.h"

namespace vorpa {
namespace {

constexpr int kBulletImage = 16;
constexpr int kFireballImage = 36;
constexpr int kFireballRadius = 64;

// Whole degrees to radians the game's way: with 3.14, not pi.
double Radians(std::int32_t degrees) { return degrees * 3.14 / 180; }

}  // namespace

void TPlay::BulletStep() {
  if (BulletX <= kNoBullet) return;
  const int row = BulletY / kCellSize;
  int col = BulletX / kCellSize;
  Repaints.Cell(*this, col, row);
  Repaints.Cell(*this, col + 1, row);
  BulletX -= 12;
  Repaints.Image(kBulletImage, BulletX, BulletY);
  if (TouchesTile(BulletX, BulletY, 9, 3, Brick)) {
    col = BulletX / kCellSize;
    Repaints.Cell(*this, col, row);
    Repaints.Cell(*this, col + 1, row);
    BrickHitBurst(*this, BulletX, BulletY);
    Music.playSound("hit");
    BulletX = kNoBullet;
  }
}

void TPlay::EnemiesStep() {
  for (int k = 1; k <= EnemyCount; ++k) {
    TEnemy& e = Enemies[k];
    EnemyMeetsPlayers(e);
    // Dir is compared signed: below 2 are the walkers, and only they fall, down to far below
    // the grid.
    if (e.Dir < 2 && e.Y < kFarBelow) EnemyFalls(e);
    // Every enemy is drawn again where it ends the step (DrawHazardsAgain) before anything
    // reads BackBuffer, which leaves the step to record only what a move leaves of it behind:
    // its picture where it stood, unless the cells the move repaints hold it whole.
    const bool free = EnemyStepFree(e);
    if (free && !StepRepaintCovers(e)) Repaints.Image(e.Frame, e.X, e.Y);
    EnemyShown[k] = e.Frame;
    if (EnemyMoves(e, free)) {
      EnemyShown[k] = e.Frame;
      e.Frame += 1;
      if (e.Frame > e.LastFrame) e.Frame = e.FirstFrame;
    }
  }
}

void TPlay::EnemyMeetsPlayers(const TEnemy& e) {
  if (!Dead[1] && BoxesOverlap(e.X, e.Y, e.X + 24, e.Y + 24, PlayerX[1], PlayerY[1], PlayerX[1] + 9,
                               PlayerY[1] + 24)) {
    KillPlayer(1, CauseHit);
  }
  if (TwoPlayers && !Dead[2] &&
      BoxesOverlap(e.X, e.Y, e.X + 24, e.Y + 24, PlayerX[2], PlayerY[2], PlayerX[2] + 9,
                   PlayerY[2] + 24)) {
    KillPlayer(2, CauseHit);
  }
}

void TPlay::EnemyFalls(TEnemy& e) {
  // The probes 5 and 1 pixels down reaching the same rows of cells reach the same cells, and
  // so does every probe between them: one answers for all five, hit cell included.
  if (CellRowsReached(e.Y + 5, 24) == CellRowsReached(e.Y + 1, 24)) {
    if (!TouchesTile(e.X, e.Y + 5, 24, 24, Brick)) {
      Repaints.Around(*this, e.X, e.Y);
      e.Y += 5;
    }
    return;
  }
  for (int d = 5; d >= 1; --d) {
    if (!TouchesTile(e.X, e.Y + d, 24, 24, Brick)) {
      Repaints.Around(*this, e.X, e.Y);
      e.Y += d;
      break;
    }
  }
}

bool TPlay::EnemyStepFree(const TEnemy& e) {
  switch (e.Dir) {
    case 1: return !TouchesTile(e.X + 4, e.Y, 24, 24, Brick) && e.X + 24 <= kClientWidth;
    case 0: return !TouchesTile(e.X - 4, e.Y, 24, 24, Brick) && e.X > 0;
    // The probe is 2 pixels although the step is 4.
    case 2: return !TouchesTile(e.X, e.Y + 2, 24, 24, Brick) && e.Y + 24 <= kClientHeight;
    case 3: return !TouchesTile(e.X, e.Y - 4, 24, 24, Brick) && e.Y > 0;
    default: return false;  // standing
  }
}

bool TPlay::StepRepaintCovers(const TEnemy& e) {
  // A step sideways repaints the enemy's cell and the one to its right, a step up or down its
  // cell and the one below: aligned to the cells across the step, the picture lies in them.
  if (e.X < 0 || e.Y < 0) return false;
  if (e.Dir == 0 || e.Dir == 1) return e.Y % kCellSize == 0;
  if (e.Dir == 2 || e.Dir == 3) return e.X % kCellSize == 0;
  return false;
}

bool TPlay::EnemyMoves(TEnemy& e, bool free) {
  // The repaint and the edge tests use the place before the move.
  const int col = e.X / kCellSize;
  const int row = e.Y / kCellSize;
  switch (e.Dir) {
    case 1:
    case 0:
      if (!free) {
        e.Dir = e.Dir == 1 ? 0 : 1;
        return false;
      }
      Repaints.Cell(*this, col + 1, row);
      Repaints.Cell(*this, col, row);
      e.X += e.Dir == 1 ? 4 : -4;
      return true;
    case 2:
    case 3:
      if (!free) {
        e.Dir = e.Dir == 2 ? 3 : 2;
        return false;
      }
      Repaints.Cell(*this, col, row);
      Repaints.Cell(*this, col, row + 1);
      e.Y += e.Dir == 2 ? 4 : -4;
      return true;
    default:  // standing: no move, no animation
      return false;
  }
}

void TPlay::FireballStep() {
  if (PivotX <= -1) return;
  Repaints.Around(*this, FireballX, FireballY);
  const double a = Radians(SpinAngle);
  FireballX = static_cast<std::int32_t>(std::trunc(PivotX + kFireballRadius * std::sin(a))) - 12;
  FireballY = static_cast<std::int32_t>(std::trunc(PivotY + kFireballRadius * std::cos(a))) - 12;
  FireballSparks(*this, FireballX, FireballY);
  Repaints.Image(kFireballImage, FireballX, FireballY);
  // Grows without wrapping in any game one could sit through; unsigned keeps the far end defined.
  SpinAngle = static_cast<std::int32_t>(static_cast<std::uint32_t>(SpinAngle) + 10u);
}

void TForm1::DrawHazardsAgain() {
  // The steps repaint cells after drawing into them: a later enemy's or the fireball's repaint
  // can wipe an earlier enemy or the shell, which would then kill unseen. Drawing each again
  // at its place, in the same order, changes only the pixels that were wiped. The enemies'
  // step counts on this drawing and leaves its own out (EnemiesStep).
  if (BulletX > kNoBullet) DrawImage(kBulletImage, BulletX, BulletY);
  for (int k = 1; k <= EnemyCount; ++k) DrawImage(EnemyShown[k], Enemies[k].X, Enemies[k].Y);
  if (PivotX > -1) DrawImage(kFireballImage, FireballX, FireballY);
}

}  // namespace vorpa
