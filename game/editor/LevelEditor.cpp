#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "toolkit/Keys.h"

namespace vorpa {
namespace {

// The player with raised arms is image 8, so tile code c shows as image c + 8.
constexpr int kCursorImageBase = 8;
constexpr int kLastEditorTile = 29;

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

bool MayLeave(TForm1& f) {
  if (!f.EditorMode || !f.Unsaved) return true;
  char text[64];
  tk::Application& app = f.App();
  switch (app.MessageBox(&f, LevelText("Save changes to level ", f.Level, "?", text), app.Title(),
                         tk::MsgIcon::Question, tk::MsgButtons::YesNoCancel)) {
    case tk::MsgResult::Yes:
      // A save that failed has been reported; the changes stay, and so does the editor.
      if (!f.SaveLevelWhereWritable()) return false;
      f.Unsaved = false;
      TLevelEditor::SetEditorCaption(f);
      return true;
    case tk::MsgResult::No: return true;
    default: return false;
  }
}

// The cursor's cell, the one left behind losing the cursor at once.
void MoveCursor(TForm1& f, int col, int row) {
  if (col != f.CursorCol || row != f.CursorRow) f.RedrawCell(f.CursorCol, f.CursorRow);
  f.CursorCol = col;
  f.CursorRow = row;
}

void ShowWholeBackBuffer(TForm1& f) {
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  f.WindowCanvas().CopyRect(client, f.BackBuffer.canvas, client);
}

}  // namespace

TLevelEditor& LevelEditor() {
  static TLevelEditor editor;
  return editor;
}

void TLevelEditor::AddCommands(TForm1& f) {
  TForm1* form = &f;
  f.pmEdit.Add("Savecurrentlevel1", "&Save current level",
               [form] { Savecurrentlevel1Click(*form); });
  f.pmEdit.Add("Restorecurrentlevel1", "&Restore current level",
               [form] { Restorecurrentlevel1Click(*form); });
  f.pmEdit.Add("Clear1", "&Clear...", [form] { Clear1Click(*form); });
  f.pmEdit.Add("NextLevel1", "Next Level", [form] { NextLevel1Click(*form); }, {'X', true});
  f.pmEdit.Add("PrevLevel1", "Prev Level", [form] { PrevLevel1Click(*form); }, {'Z', true});
}

void TLevelEditor::Open(TForm1& f, int p) {
  f.Timer1.SetEnabled(false);
  f.SetContextMenu(&f.pmEdit);
  f.EditorMode = true;
  f.PlayerX[p] = kInEditor;  // out of the play area: touches nothing, is not seen
  f.Timer2.SetEnabled(true);
  // No SetupLevel: the markers stay in the grid and are shown as what they stand for.
  f.LoadLevel();
  f.Unsaved = false;
  f.FormPaint();
  SetEditorCaption(f);
}

void TLevelEditor::KeyDown(TForm1& f, std::uint16_t key) {
  // SPACE and + choose the next tile, - the one before, round the list.
  if (key == tk::vk::Space || key == tk::vk::Add) {
    f.EditorTile = f.EditorTile + 1 > kLastEditorTile ? 0 : f.EditorTile + 1;
  } else if (key == tk::vk::Subtract) {
    f.EditorTile = f.EditorTile - 1 < 0 ? kLastEditorTile : f.EditorTile - 1;
  }
}

void TLevelEditor::SetEditorCaption(TForm1& f) {
  char text[64];
  f.SetCaption(LevelText("Editing level ", f.Level, f.Unsaved ? "*" : "", text));
}

void TLevelEditor::PlaceTile(TForm1& f, int col, int row, std::uint8_t code) {
  if (!InGrid(col, row)) return;
  bool changed = false;
  if (code == Start) {
    // One Start a level: the one there was moves here.
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if ((c == col && r == row) || f.Grid[static_cast<std::size_t>(CellIndex(c, r))] != Start)
          continue;
        f.Grid[static_cast<std::size_t>(CellIndex(c, r))] = Empty;
        f.RedrawCell(c, r);
        changed = true;
      }
    }
  }
  std::uint8_t& cell = f.Grid[static_cast<std::size_t>(CellIndex(col, row))];
  if (cell != code) {
    cell = code;
    f.RedrawCell(col, row);
    changed = true;
  }
  if (!changed) return;
  ShowWholeBackBuffer(f);
  if (!f.Unsaved) {
    f.Unsaved = true;
    SetEditorCaption(f);
  }
}

bool TLevelEditor::MayLeaveLevel(TForm1& f) { return MayLeave(f); }

void TLevelEditor::MouseMove(TForm1& f, tk::ShiftState shift, int x, int y) {
  if (!f.EditorMode) return;
  const int col = x / kCellSize, row = y / kCellSize;
  if (shift.left && (col != f.CursorCol || row != f.CursorRow)) {
    // Every cell on the way, however fast the mouse went: a line of cells from the last one.
    const std::uint8_t code = DrawnCode(shift, f.EditorTile);
    if (InGrid(f.CursorCol, f.CursorRow)) {
      const int dc = col - f.CursorCol, dr = row - f.CursorRow;
      const int steps = std::max(dc < 0 ? -dc : dc, dr < 0 ? -dr : dr);
      for (int i = 1; i < steps; ++i) {
        // Rounded to the nearest cell, half away from zero.
        const int c = f.CursorCol + (2 * dc * i + (dc < 0 ? -steps : steps)) / (2 * steps);
        const int r = f.CursorRow + (2 * dr * i + (dr < 0 ? -steps : steps)) / (2 * steps);
        PlaceTile(f, c, r, code);
      }
    }
    PlaceTile(f, col, row, code);
  }
  // The new cell shows the cursor from the next blink.
  MoveCursor(f, col, row);
}

void TLevelEditor::MouseDown(TForm1& f, tk::MouseButton button, tk::ShiftState shift, int x,
                             int y) {
  // The right button opens the menu (the toolkit does that); the left one draws.
  if (!f.EditorMode || button != tk::MouseButton::Left) return;
  const int col = x / kCellSize, row = y / kCellSize;
  MoveCursor(f, col, row);
  PlaceTile(f, col, row, DrawnCode(shift, f.EditorTile));
}

void TLevelEditor::Blink(TForm1& f) {
  f.RedrawCell(f.CursorCol, f.CursorRow);
  // Off the grid (no mouse movement since the last load) the image lands outside the picture.
  if (f.Timer2.Tag == 0)
    f.DrawImage(f.EditorTile + kCursorImageBase, f.CursorCol * kCellSize, f.CursorRow * kCellSize);
  ShowWholeBackBuffer(f);
  f.Timer2.Tag = 1 - f.Timer2.Tag;
}

void TLevelEditor::Savecurrentlevel1Click(TForm1& f) {
  // A failed save has been reported; the editor stays open for another try.
  if (f.SaveLevelWhereWritable() && f.Unsaved) {
    f.Unsaved = false;
    SetEditorCaption(f);
  }
}

void TLevelEditor::Restorecurrentlevel1Click(TForm1& f) {
  if (f.App().MessageBox(&f, "Sure?", "Restore", tk::MsgIcon::None, tk::MsgButtons::YesNo) ==
      tk::MsgResult::No) {
    return;
  }
  // No paint here: the box going away repaints the window, and the cursor cell its next blink.
  f.LoadLevel();
  if (f.Unsaved) {
    f.Unsaved = false;
    SetEditorCaption(f);
  }
}

void TLevelEditor::Clear1Click(TForm1& f) {
  if (!InGrid(f.CursorCol, f.CursorRow)) return;
  std::uint8_t& cell = f.Grid[static_cast<std::size_t>(CellIndex(f.CursorCol, f.CursorRow))];
  // The cleared cell shows at the next blink; the caption tells of the change at once.
  if (cell == Empty) return;
  cell = Empty;
  if (!f.Unsaved) {
    f.Unsaved = true;
    SetEditorCaption(f);
  }
}

void TLevelEditor::NextLevel1Click(TForm1& f) {
  if (!MayLeave(f)) return;
  f.Unsaved = false;
  // Emptied first, so a level beyond the end of the file shows as an empty one.
  f.Grid.fill(Empty);
  f.Level = static_cast<std::uint8_t>(f.Level + 1);
  f.LoadLevel();
  f.FormPaint();
  SetEditorCaption(f);
}

void TLevelEditor::PrevLevel1Click(TForm1& f) {
  if (f.Level == 1) return;
  if (!MayLeave(f)) return;
  f.Unsaved = false;
  f.Level = static_cast<std::uint8_t>(f.Level - 1);
  f.LoadLevel();
  f.FormPaint();
  SetEditorCaption(f);
}

}  // namespace vorpa
