// The editor's undo and redo: the grids before each change, in a ring of fixed size, so that
// the oldest steps give way and nothing is allocated while editing.
#pragma once

#include <array>

#include "game/play/GameState.h"

namespace vorpa {

class TEditHistory {
 public:
  static constexpr int kSteps = 100;

  void Clear() { undo_ = redo_ = 0; }
  // before: the grid as it was before a change; the steps undone so far are dropped.
  void Record(const TGrid& before);
  // Swaps grid with the state before the last change (Undo) or after the last undone one
  // (Redo); false when there is none.
  bool Undo(TGrid& grid);
  bool Redo(TGrid& grid);

 private:
  TGrid& Slot(int i) { return ring_[static_cast<std::size_t>((first_ + i) % kSteps)]; }

  std::array<TGrid, kSteps> ring_{};
  int first_ = 0;  // the ring's slot of the oldest step
  int undo_ = 0;   // steps that can be undone, from first_ on
  int redo_ = 0;   // steps undone that can be redone, after them
};

}  // namespace vorpa
