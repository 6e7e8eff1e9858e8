#include "game/editor/EditHistory.h"

#include <utility>

namespace vorpa {

void TEditHistory::Record(const TGrid& before) {
  redo_ = 0;
  if (undo_ == kSteps) {
    first_ = (first_ + 1) % kSteps;
    --undo_;
  }
  Slot(undo_++) = before;
}

bool TEditHistory::Undo(TGrid& grid) {
  if (undo_ == 0) return false;
  // The slot keeps the grid as it is now, for a redo.
  std::swap(Slot(--undo_), grid);
  ++redo_;
  return true;
}

bool TEditHistory::Redo(TGrid& grid) {
  if (redo_ == 0) return false;
  std::swap(Slot(undo_++), grid);
  --redo_;
  return true;
}

}  // namespace vorpa
