#include "game/play/Effects.h"
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::KillPlayer(std::uint8_t p, DeathCause cause) {
  MessageX = kClientWidth;
  // -1 can only be met here in a two-player game whose other player lost the last life; that
  // game is over all the same.
  Label1.SetCaption(Lives > 0 ? "Oops! Take care..." : "Game Over");
  DeathEffect(*this, cause, PlayerX[p], PlayerY[p]);
  Music.playSound("death");
  if (Lives <= 0) Music.playSound("gameover");
  Dead[p] = true;
  if (Lives > kGameOver) Lives = static_cast<std::int8_t>(Lives - 1);
  FormPaint();
  // FormPaint drew the dead player; paint its cells over again.
  const int col = PlayerX[p] / kCellSize;
  const int row = PlayerY[p] / kCellSize;
  RedrawCell(col, row);
  RedrawCell(col + 1, row + 1);
  RedrawCell(col - 1, row - 1);
  RedrawAroundPlayers();
}

bool TForm1::AllPlayersDead() const {
  return TwoPlayers ? Dead[1] && Dead[2] : Dead[1];
}

}  // namespace vorpa
