#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "game/editor/TileNames.h"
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

bool Holds(const TGrid& grid, std::initializer_list<std::uint8_t> codes) {
  return std::any_of(grid.begin(), grid.end(), [&](std::uint8_t c) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
  });
}

// A level that could never be finished as it stands is saved only when the user says so.
bool MaySaveAsItIs(TForm1& f) {
  static constexpr struct {
    std::initializer_list<std::uint8_t> codes;
    std::string_view lack;
  } kNeeds[] = {
      {{Start}, " has no Start (the players would start in the top left corner). Save anyway?"},
      {{Gem}, " has no gem (its doors would never open). Save anyway?"},
      {{DoorClosed, DoorOpen, Finish}, " has no door (it could never be left). Save anyway?"},
  };
  tk::Application& app = f.App();
  for (const auto& need : kNeeds) {
    if (Holds(f.Grid, need.codes)) continue;
    char text[128];
    if (app.MessageBox(&f, LevelText("Level ", f.Level, need.lack, text), app.Title(),
                       tk::MsgIcon::Question, tk::MsgButtons::YesNo) == tk::MsgResult::No) {
      return false;
    }
  }
  return true;
}

// The questions, then the save; false when nothing was saved.
bool SaveChecked(TForm1& f) { return MaySaveAsItIs(f) && f.SaveLevelWhereWritable(); }

void MarkUnsaved(TForm1& f) {
  if (f.Unsaved) return;
  f.Unsaved = true;
  TLevelEditor::SetEditorCaption(f);
}

// The cursor's cell, the one left behind losing the cursor at once.
void MoveCursor(TForm1& f, int col, int row) {
  if (col != f.CursorCol || row != f.CursorRow) f.RedrawCell(f.CursorCol, f.CursorRow);
  f.CursorCol = col;
  f.CursorRow = row;
}

// The chosen tile's name over the bottom of the level, on the window as the scores are.
void DrawTileName(TForm1& f) {
  char buffer[32];
  const std::string_view name = EditorTileName(f.EditorTile, buffer);
  tk::Canvas& window = f.WindowCanvas();
  window.font.SetName("Courier");
  window.font.SetSize(9);
  window.font.bold = false;
  window.font.italic = false;
  window.brush.style = tk::BrushStyle::Clear;
  const int x = (kClientWidth - window.TextWidth(name)) / 2;
  const int y = kClientHeight - window.TextHeight(name) - 6;
  window.font.color = tk::kBlack;
  window.TextOut(x + 1, y + 1, name);
  window.font.color = tk::kWhite;
  window.TextOut(x, y, name);
}

}  // namespace

std::string_view LevelText(std::string_view prefix, int level, std::string_view suffix,
                           char (&buffer)[128]) {
  prefix.copy(buffer, prefix.size());
  char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, level).ptr;
  end += suffix.copy(end, suffix.size());
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

TLevelEditor& LevelEditor() {
  static TLevelEditor editor;
  return editor;
}

void TLevelEditor::AddCommands(TForm1& f) {
  // A new window starts the editor afresh.
  history_.Clear();
  stepRecorded_ = false;
  nameBlinks_ = 0;
  TForm1* form = &f;
  f.pmEdit.Add("Savecurrentlevel1", "&Save current level",
               [form] { Savecurrentlevel1Click(*form); });
  f.pmEdit.Add("Restorecurrentlevel1", "&Restore current level",
               [this, form] { Restorecurrentlevel1Click(*form); });
  f.pmEdit.Add("Clear1", "&Clear...", [this, form] { Clear1Click(*form); });
  f.pmEdit.Add("NextLevel1", "Next Level", [this, form] { NextLevel1Click(*form); }, {'X', true});
  f.pmEdit.Add("PrevLevel1", "Prev Level", [this, form] { PrevLevel1Click(*form); }, {'Z', true});
  f.pmEdit.Add("Undo1", "&Undo", [this, form] { UndoClick(*form); }, {'U', true});
  f.pmEdit.Add("Redo1", "Re&do", [this, form] { RedoClick(*form); }, {'Y', true});
  f.pmEdit.Add("Walls1", "New level with &walls", [this, form] { WallsClick(*form); });
  tileMenu_ = std::make_shared<tk::PopupMenu>("pmTile");
  for (int tile = 0; tile <= kLastEditorTile; ++tile) {
    char buffer[32];
    tileMenu_->Add("Tile" + std::to_string(tile), std::string(EditorTileName(tile, buffer)),
                   [this, form, tile] { ChooseTile(*form, tile); });
  }
  f.pmEdit.Add("Tile1", "&Tile", nullptr).Submenu = tileMenu_;
  CheckChosenTile(f);
}

void TLevelEditor::Open(TForm1& f, int p) {
  f.Timer1.SetEnabled(false);
  f.SetContextMenu(&f.pmEdit);
  f.EditorMode = true;
  f.PlayerX[p] = kInEditor;  // out of the play area: touches nothing, is not seen
  f.Timer2.SetEnabled(true);
  if (f.TrialGrid) {
    // Back from a trial: the grid as it was edited, changes and history kept.
    EndTrial(f);
  } else {
    // No SetupLevel: the markers stay in the grid and are shown as what they stand for.
    f.LoadLevel();
    f.Unsaved = false;
    NewLevelShown();
  }
  f.FormPaint();
  SetEditorCaption(f);
}

void TLevelEditor::KeyDown(TForm1& f, std::uint16_t key) {
  // SPACE, + and PageDown choose the next tile, - and PageUp the one before, round the list.
  if (key == tk::vk::Space || key == tk::vk::Add || key == tk::vk::Next) {
    ChooseTile(f, f.EditorTile + 1 > kLastEditorTile ? 0 : f.EditorTile + 1);
  } else if (key == tk::vk::Subtract || key == tk::vk::Prior) {
    ChooseTile(f, f.EditorTile - 1 < 0 ? kLastEditorTile : f.EditorTile - 1);
  } else if (key == tk::vk::F9) {
    StartTrial(f);
  }
}

void TLevelEditor::ChooseTile(TForm1& f, int tile) {
  f.EditorTile = tile;
  CheckChosenTile(f);
  nameBlinks_ = kNameBlinks;
  if (f.EditorMode) DrawTileName(f);
}

void TLevelEditor::CheckChosenTile(const TForm1& f) {
  if (!tileMenu_) return;
  const int chosen = f.EditorTile;
  for (std::size_t i = 0; i < tileMenu_->Count(); ++i) {
    tileMenu_->Item(i).Checked = static_cast<int>(i) == chosen;
  }
}

void TLevelEditor::SetEditorCaption(TForm1& f) {
  char text[128];
  f.SetCaption(LevelText("Editing level ", f.Level, f.Unsaved ? "*" : "", text));
}

void TLevelEditor::BeforeChange(TForm1& f) {
  if (stepRecorded_) return;
  history_.Record(f.Grid);
  stepRecorded_ = true;
}

void TLevelEditor::ChangeDone(TForm1& f) {
  stepRecorded_ = false;
  MarkUnsaved(f);
}

void TLevelEditor::NewLevelShown() {
  // Undo goes back as far as the level was loaded, not into another one.
  history_.Clear();
  stepRecorded_ = false;
}

void TLevelEditor::ShowGrid(TForm1& f) {
  f.FormPaint();
  ShowWholeBackBuffer(f);
}

void TLevelEditor::ShowWholeBackBuffer(TForm1& f) {
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  f.WindowCanvas().CopyRect(client, f.BackBuffer.canvas, client);
  if (nameBlinks_ > 0) DrawTileName(f);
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
        BeforeChange(f);
        f.Grid[static_cast<std::size_t>(CellIndex(c, r))] = Empty;
        f.RedrawCell(c, r);
        changed = true;
      }
    }
  }
  std::uint8_t& cell = f.Grid[static_cast<std::size_t>(CellIndex(col, row))];
  if (cell != code) {
    BeforeChange(f);
    cell = code;
    f.RedrawCell(col, row);
    changed = true;
  }
  if (!changed) return;
  ShowWholeBackBuffer(f);
  MarkUnsaved(f);
}

bool TLevelEditor::MayLeaveLevel(TForm1& f) {
  // Leaving from a trial leaves the level as it was edited.
  if (f.TrialGrid) Open(f, 1);
  if (!f.EditorMode || !f.Unsaved) return true;
  char text[128];
  tk::Application& app = f.App();
  switch (app.MessageBox(&f, LevelText("Save changes to level ", f.Level, "?", text), app.Title(),
                         tk::MsgIcon::Question, tk::MsgButtons::YesNoCancel)) {
    case tk::MsgResult::Yes:
      // A save that failed has been reported; the changes stay, and so does the editor.
      if (!SaveChecked(f)) return false;
      f.Unsaved = false;
      SetEditorCaption(f);
      return true;
    case tk::MsgResult::No: return true;
    default: return false;
  }
}

void TLevelEditor::MouseMove(TForm1& f, tk::ShiftState shift, int x, int y) {
  if (!f.EditorMode) return;
  const int col = x / kCellSize, row = y / kCellSize;
  if (!shift.left) {
    // The button is up: a drag has ended, and its changes are one step.
    stepRecorded_ = false;
  } else if (col != f.CursorCol || row != f.CursorRow) {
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
  // A new step: the click, and the drag that may follow it.
  stepRecorded_ = false;
  PlaceTile(f, col, row, DrawnCode(shift, f.EditorTile));
}

void TLevelEditor::Blink(TForm1& f) {
  // Also after the tile was set from outside the editor (a script's set).
  CheckChosenTile(f);
  if (nameBlinks_ > 0) --nameBlinks_;
  f.RedrawCell(f.CursorCol, f.CursorRow);
  // Off the grid (no mouse movement since the last load) the image lands outside the picture.
  if (f.Timer2.Tag == 0)
    f.DrawImage(f.EditorTile + kCursorImageBase, f.CursorCol * kCellSize, f.CursorRow * kCellSize);
  ShowWholeBackBuffer(f);
  f.Timer2.Tag = 1 - f.Timer2.Tag;
}

void TLevelEditor::Savecurrentlevel1Click(TForm1& f) {
  // A failed save has been reported; the editor stays open for another try.
  if (SaveChecked(f) && f.Unsaved) {
    f.Unsaved = false;
    SetEditorCaption(f);
  }
}

void TLevelEditor::Restorecurrentlevel1Click(TForm1& f) {
  if (f.App().MessageBox(&f, "Sure?", "Restore", tk::MsgIcon::None, tk::MsgButtons::YesNo) ==
      tk::MsgResult::No) {
    return;
  }
  const TGrid before = f.Grid;
  // No paint here: the box going away repaints the window, and the cursor cell its next blink.
  f.LoadLevel();
  // Undone like any other change.
  if (f.Grid != before) {
    history_.Record(before);
    stepRecorded_ = false;
  }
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
  stepRecorded_ = false;
  BeforeChange(f);
  cell = Empty;
  ChangeDone(f);
}

void TLevelEditor::UndoClick(TForm1& f) {
  stepRecorded_ = false;
  if (!history_.Undo(f.Grid)) return;
  ShowGrid(f);
  ChangeDone(f);
}

void TLevelEditor::RedoClick(TForm1& f) {
  stepRecorded_ = false;
  if (!history_.Redo(f.Grid)) return;
  ShowGrid(f);
  ChangeDone(f);
}

void TLevelEditor::WallsClick(TForm1& f) {
  tk::Application& app = f.App();
  if (std::any_of(f.Grid.begin(), f.Grid.end(), [](std::uint8_t c) { return c != Empty; })) {
    char text[128];
    app.MessageBox(&f,
                   LevelText("Level ", f.Level,
                             " is not empty; the walls go round an empty level (Next Level past "
                             "the last one gives one).",
                             text),
                   app.Title(), tk::MsgIcon::Information, tk::MsgButtons::Ok);
    return;
  }
  stepRecorded_ = false;
  BeforeChange(f);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (r == 0 || r == kRows - 1 || c == 0 || c == kCols - 1) f.Grid[CellIndex(c, r)] = Brick;
    }
  }
  ShowGrid(f);
  ChangeDone(f);
}

void TLevelEditor::NextLevel1Click(TForm1& f) {
  if (!MayLeaveLevel(f)) return;
  f.Unsaved = false;
  // Emptied first, so a level beyond the end of the file shows as an empty one.
  f.Grid.fill(Empty);
  f.Level = static_cast<std::uint8_t>(f.Level + 1);
  f.LoadLevel();
  NewLevelShown();
  f.FormPaint();
  SetEditorCaption(f);
}

void TLevelEditor::PrevLevel1Click(TForm1& f) {
  if (f.Level == 1) return;
  if (!MayLeaveLevel(f)) return;
  f.Unsaved = false;
  f.Level = static_cast<std::uint8_t>(f.Level - 1);
  f.LoadLevel();
  NewLevelShown();
  f.FormPaint();
  SetEditorCaption(f);
}

}  // namespace vorpa
