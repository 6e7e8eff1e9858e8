#include "game/play/Repaints.h"

#include <cassert>

namespace vorpa {

TLevelPicture LevelPictureOf(const TGameState& s) {
  TLevelPicture picture;
  picture.grid = s.Grid;
  for (int p = 1; p <= 2; ++p)
    picture.players[p] = {s.AnimStep[p] + s.Facing[p], s.PlayerX[p], s.PlayerY[p]};
  picture.secondPlayer = s.TwoPlayers;
  picture.paused = s.Paused;
  return picture;
}

void TRepaints::Add(const TRepaint& r) {
  // kRoom holds everything one tick can record; a fuller list is a fault of the steps.
  assert(count_ < kRoom);
  if (count_ < kRoom) items_[static_cast<std::size_t>(count_++)] = r;
}

void TRepaints::Cell(const TGameState& s, int col, int row) {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return;
  Add({TRepaint::Cell, s.Grid[static_cast<std::size_t>(CellIndex(col, row))], col, row});
}

void TRepaints::Around(const TGameState& s, int x, int y) {
  // C++ division truncates toward zero, as the game's cell arithmetic does: -6 is in column 0.
  const int col = x / kCellSize, row = y / kCellSize;
  Cell(s, col, row);
  Cell(s, col - 1, row - 1);
  Cell(s, col, row - 1);
  Cell(s, col + 1, row - 1);
  Cell(s, col - 1, row + 1);
  Cell(s, col, row + 1);
  Cell(s, col + 1, row + 1);
  Cell(s, col - 1, row);
  Cell(s, col + 1, row);
}

void TRepaints::AroundPlayers(const TGameState& s) {
  Around(s, s.PlayerX[1], s.PlayerY[1]);
  Around(s, s.PlayerX[2], s.PlayerY[2]);
}

void TRepaints::Image(int index, int x, int y) {
  Add({TRepaint::Image, static_cast<std::int16_t>(index), x, y});
}

void TRepaints::Level(const TGameState& s) {
  Clear();
  level_ = true;
  picture_ = LevelPictureOf(s);
}

}  // namespace vorpa
