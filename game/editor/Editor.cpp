// The level editor: it takes over the game window at an exit while EditorEnabled is set, blinks
// the chosen tile at the cell under the mouse, and steps, saves and restores levels from pmEdit.
#include <charconv>
#include <string_view>

#include "game/play/MainUnit.h"

namespace vorpa {
namespace {

// The player with raised arms is image 8, so tile code c shows as image c + 8.
constexpr int kCursorImageBase = 8;

bool InGrid(int col, int row) { return col >= 0 && col < kCols && row >= 0 && row < kRows; }

}  // namespace

void TForm1::OpenEditor(int p) {
  Timer1.SetEnabled(false);
  SetContextMenu(&pmEdit);
  EditorMode = true;
  PlayerX[p] = kInEditor;  // out of the play area: touches nothing, is not seen
  Timer2.SetEnabled(true);
  // No SetupLevel: the markers stay in the grid and are shown as what they stand for.
  LoadLevel();
  FormPaint();
  SetEditorCaption();
}

void TForm1::SetEditorCaption() {
  constexpr std::string_view prefix = "Editing level ";
  char text[prefix.size() + 3];
  prefix.copy(text, prefix.size());
  char* end = std::to_chars(text + prefix.size(), text + sizeof text, Level).ptr;
  SetCaption({text, static_cast<std::size_t>(end - text)});
}

void TForm1::FormMouseMove(tk::ShiftState shift, int x, int y) {
  (void)shift;
  if (!EditorMode) return;
  const int col = x / kCellSize, row = y / kCellSize;
  // The cell left behind loses the cursor at once; the new one shows it from the next blink.
  if (col != CursorCol || row != CursorRow) RedrawCell(CursorCol, CursorRow);
  CursorCol = col;
  CursorRow = row;
}

void TForm1::FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y) {
  // The chosen tile is only ever shown, never placed.
  (void)button, (void)shift, (void)x, (void)y;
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
  // A failed save is reported; the editor stays open for another try.
  SaveLevelWhereWritable();
}

void TForm1::Restorecurrentlevel1Click() {
  if (App().MessageBox(this, "Sure?", "Restore", tk::MsgIcon::None, tk::MsgButtons::YesNo) ==
      tk::MsgResult::No) {
    return;
  }
  // No paint here: the box going away repaints the window, and the cursor cell its next blink.
  LoadLevel();
}

void TForm1::Clear1Click() {
  if (InGrid(CursorCol, CursorRow))
    Grid[static_cast<std::size_t>(CellIndex(CursorCol, CursorRow))] = Empty;
}

void TForm1::NextLevel1Click() {
  // Emptied first, so a level beyond the end of the file shows as an empty one.
  Grid.fill(Empty);
  Level = static_cast<std::uint8_t>(Level + 1);
  LoadLevel();
  FormPaint();
  SetEditorCaption();
}

void TForm1::PrevLevel1Click() {
  if (Level == 1) return;
  Level = static_cast<std::uint8_t>(Level - 1);
  LoadLevel();
  FormPaint();
  SetEditorCaption();
}

}  // namespace vorpa
