// The level editor: it takes over the game window at an exit while EditorEnabled is set, blinks
// the chosen tile at the cell under the mouse, draws it with the left button, and steps, saves
// and restores levels from pmEdit.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "game/play/MainUnit.h"

namespace vorpa {
namespace {

// The player with raised arms is image 8, so tile code c shows as image c + 8.
constexpr int kCursorImageBase = 8;

bool InGrid(int col, int row) { return col >= 0 && col < kCols && row >= 0 && row < kRows; }

// What the left button draws: the chosen tile, or with Shift the Start, which no tile number
// stands for.
std::uint8_t DrawnCode(tk::ShiftState shift, int editorTile) {
  return shift.shift ? std::uint8_t{Start} : static_cast<std::uint8_t>(editorTile);
}

// "Editing level " and the number, with "*" while there are unsaved changes.
std::string_view LevelText(std::string_view prefix, int level, std::string_view suffix,
                           char (&buffer)[64]) {
  prefix.copy(buffer, prefix.size());
  char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, level).ptr;
  end += suffix.copy(end, suffix.size());
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

void TForm1::OpenEditor(int p) {
  Timer1.SetEnabled(false);
  SetContextMenu(&pmEdit);
  EditorMode = true;
  PlayerX[p] = kInEditor;  // out of the play area: touches nothing, is not seen
  Timer2.SetEnabled(true);
  // No SetupLevel: the markers stay in the grid and are shown as what they stand for.
  LoadLevel();
  Unsaved = false;
  FormPaint();
  SetEditorCaption();
}

void TForm1::SetEditorCaption() {
  char text[64];
  SetCaption(LevelText("Editing level ", Level, Unsaved ? "*" : "", text));
}

void TForm1::PlaceTile(int col, int row, std::uint8_t code) {
  if (!InGrid(col, row)) return;
  bool changed = false;
  if (code == Start) {
    // One Start a level: the one there was moves here.
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if ((c == col && r == row) || Grid[static_cast<std::size_t>(CellIndex(c, r))] != Start)
          continue;
        Grid[static_cast<std::size_t>(CellIndex(c, r))] = Empty;
        RedrawCell(c, r);
        changed = true;
      }
    }
  }
  std::uint8_t& cell = Grid[static_cast<std::size_t>(CellIndex(col, row))];
  if (cell != code) {
    cell = code;
    RedrawCell(col, row);
    changed = true;
  }
  if (!changed) return;
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  WindowCanvas().CopyRect(client, BackBuffer.canvas, client);
  if (!Unsaved) {
    Unsaved = true;
    SetEditorCaption();
  }
}

bool TForm1::EditorMayLeaveLevel() {
  if (!EditorMode || !Unsaved) return true;
  char text[64];
  switch (App().MessageBox(this, LevelText("Save changes to level ", Level, "?", text),
                           App().Title(), tk::MsgIcon::Question, tk::MsgButtons::YesNoCancel)) {
    case tk::MsgResult::Yes:
      // A save that failed has been reported; the changes stay, and so does the editor.
      if (!SaveLevelWhereWritable()) return false;
      Unsaved = false;
      SetEditorCaption();
      return true;
    case tk::MsgResult::No:
      return true;
    default:
      return false;
  }
}

void TForm1::FormMouseMove(tk::ShiftState shift, int x, int y) {
  if (!EditorMode) return;
  const int col = x / kCellSize, row = y / kCellSize;
  if (shift.left && (col != CursorCol || row != CursorRow)) {
    // Every cell on the way, however fast the mouse went: a line of cells from the last one.
    const std::uint8_t code = DrawnCode(shift, EditorTile);
    if (InGrid(CursorCol, CursorRow)) {
      const int dc = col - CursorCol, dr = row - CursorRow;
      const int steps = std::max(dc < 0 ? -dc : dc, dr < 0 ? -dr : dr);
      for (int i = 1; i < steps; ++i) {
        // Rounded to the nearest cell, half away from zero.
        const int c = CursorCol + (2 * dc * i + (dc < 0 ? -steps : steps)) / (2 * steps);
        const int r = CursorRow + (2 * dr * i + (dr < 0 ? -steps : steps)) / (2 * steps);
        PlaceTile(c, r, code);
      }
    }
    PlaceTile(col, row, code);
  }
  // The cell left behind loses the cursor at once; the new one shows it from the next blink.
  if (col != CursorCol || row != CursorRow) RedrawCell(CursorCol, CursorRow);
  CursorCol = col;
  CursorRow = row;
}

void TForm1::FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y) {
  // The right button opens the menu (the toolkit does that); the left one draws.
  if (!EditorMode || button != tk::MouseButton::Left) return;
  const int col = x / kCellSize, row = y / kCellSize;
  if (col != CursorCol || row != CursorRow) RedrawCell(CursorCol, CursorRow);
  CursorCol = col;
  CursorRow = row;
  PlaceTile(col, row, DrawnCode(shift, EditorTile));
}

void TForm1::Timer2Timer() {
  RedrawCell(CursorCol, CursorRow);
  // Off the grid (no mouse movement since the last load) the image lands outside the picture.
  if (Timer2.Tag == 0)
    DrawImage(EditorTile + kCursorImageBase, CursorCol * kCellSize, CursorRow * kCellSize);
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  WindowCanvas().CopyRect(client, BackBuffer.canvas, client);
  Timer2.Tag = 1 - Timer2.Tag;
}

void TForm1::Savecurrentlevel1Click() {
  // A failed save has been reported; the editor stays open for another try.
  if (SaveLevelWhereWritable() && Unsaved) {
    Unsaved = false;
    SetEditorCaption();
  }
}

void TForm1::Restorecurrentlevel1Click() {
  if (App().MessageBox(this, "Sure?", "Restore", tk::MsgIcon::None, tk::MsgButtons::YesNo) ==
      tk::MsgResult::No) {
    return;
  }
  // No paint here: the box going away repaints the window, and the cursor cell its next blink.
  LoadLevel();
  if (Unsaved) {
    Unsaved = false;
    SetEditorCaption();
  }
}

void TForm1::Clear1Click() {
  if (!InGrid(CursorCol, CursorRow)) return;
  std::uint8_t& cell = Grid[static_cast<std::size_t>(CellIndex(CursorCol, CursorRow))];
  // The cleared cell shows at the next blink; the caption tells of the change at once.
  if (cell == Empty) return;
  cell = Empty;
  if (!Unsaved) {
    Unsaved = true;
    SetEditorCaption();
  }
}

void TForm1::NextLevel1Click() {
  if (!EditorMayLeaveLevel()) return;
  Unsaved = false;
  // Emptied first, so a level beyond the end of the file shows as an empty one.
  Grid.fill(Empty);
  Level = static_cast<std::uint8_t>(Level + 1);
  LoadLevel();
  FormPaint();
  SetEditorCaption();
}

void TForm1::PrevLevel1Click() {
  if (Level == 1) return;
  if (!EditorMayLeaveLevel()) return;
  Unsaved = false;
  Level = static_cast<std::uint8_t>(Level - 1);
  LoadLevel();
  FormPaint();
  SetEditorCaption();
}

}  // namespace vorpa
