// What the rule steps leave to repaint, in the order they left it: the steps only record, the
// drawing (Drawing.cpp) carries it out.
#pragma once

#include <array>
#include <cstdint>

#include "game/play/GameState.h"

namespace vorpa {

// The whole level as a step left it: the grid and both players' pictures at that moment.
struct TLevelPicture {
  struct Sprite {
    std::int32_t image = 0, x = 0, y = 0;
  };
  TGrid grid{};
  PerPlayer<Sprite> players;
  bool secondPlayer = false;
  bool paused = false;
};

struct TRepaint {
  enum Kind : std::uint8_t { Cell, Image };
  Kind kind = Cell;
  std::int16_t what = 0;  // the cell's code as the step saw it, or the image's index
  std::int32_t x = 0;     // the cell's column and row, or the image's place
  std::int32_t y = 0;
};

class TRepaints {
 public:
  // The most one tick records: per player a fall, a walk and a jump around both players, the
  // doors the last gem opens, its switch cell, a change of level and two deaths (one before and
  // one after a new life taken with its stick); the steel a switch removes; the bullet's four
  // cells and picture; per enemy a fall around it, its picture and a step; the fireball's cells
  // and picture. A whole-level repaint only makes the list shorter.
  static constexpr int kAround = 9;
  static constexpr int kPerPlayer =
      3 * 2 * kAround + kRows + 1 + 2 * kAround + 2 * (3 + 2 * kAround);
  static constexpr int kRoom =
      2 * kPerPlayer + kCells + 5 + kMaxEnemies * (kAround + 3) + kAround + 1;

  // A cell with the code it holds now; nothing for a cell off the grid.
  void Cell(const TGameState& s, int col, int row);
  // The nine cells around the pixel (x, y).
  void Around(const TGameState& s, int x, int y);
  // Around both players, also in a one-player game and for a dead player.
  void AroundPlayers(const TGameState& s);
  void Image(int index, int x, int y);
  // The whole level as it is now: what was recorded before is painted over, so it goes.
  void Level(const TGameState& s);
  void Clear() {
    count_ = 0;
    level_ = false;
  }

  // A whole-level repaint comes before every entry.
  const TLevelPicture* LevelFirst() const { return level_ ? &picture_ : nullptr; }
  const TRepaint* begin() const { return items_.data(); }
  const TRepaint* end() const { return items_.data() + count_; }

 private:
  void Add(const TRepaint& r);

  std::array<TRepaint, kRoom> items_{};
  int count_ = 0;
  bool level_ = false;
  TLevelPicture picture_{};
};

// The level as the state shows it now.
TLevelPicture LevelPictureOf(const TGameState& s);

}  // namespace vorpa
