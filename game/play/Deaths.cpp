#include "game/play/Effects.h"
#include "game/play/Play.h"

namespace vorpa {

void TPlay::KillPlayer(std::uint8_t p, DeathCause cause) {
  MessageX = kClientWidth;
  // -1 can only be met here in a two-player game whose other player lost the last life; that
  // game is over all the same.
  MessageText = Lives > 0 ? OopsMessage : GameOverMessage;
  DeathEffect(*this, cause, PlayerX[p], PlayerY[p]);
  Music.playSound("death");
  if (Lives <= 0) Music.playSound("gameover");
  Dead[p] = true;
  if (Lives > kGameOver) Lives = static_cast<std::int8_t>(Lives - 1);
  Repaints.Level(*this);
  // The whole level shows the dead player; paint its cells over again.
  const int col = PlayerX[p] / kCellSize;
  const int row = PlayerY[p] / kCellSize;
  Repaints.Cell(*this, col, row);
  Repaints.Cell(*this, col + 1, row + 1);
  Repaints.Cell(*this, col - 1, row - 1);
  Repaints.AroundPlayers(*this);
}

bool TPlay::AllPlayersDead() const { return TwoPlayers ? Dead[1] && Dead[2] : Dead[1]; }

}  // namespace vorpa
