// The level editor on the game window without a screen: opening, keys, cursor, blink and the
// menu commands against a level file in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/editor/LevelEditor.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/play/Fixtures.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

using test::HeadlessGame;
using test::MakeGrid;

// Two levels with markers in them: start, blob, pivot, open door and bricks.
const TGrid kLevel1 = MakeGrid({"#b..........P......#", "#..g...............#", ".", ".", ".", ".",
                                ".", ".", ".", ".", ".", ".", ".", "#@..........D......#",
                                "####################"});
const TGrid kLevel2 = MakeGrid({"##########", "#f......R#", "#@.....gE#", "##########"});

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TGrid Record(const std::vector<std::uint8_t>& file, int level) {
  TGrid g{};
  std::copy_n(file.begin() + (level - 1) * kCells, kCells, g.begin());
  return g;
}

std::vector<tk::Color> CellPixels(const tk::Surface& s, int col, int row) {
  return test::CellPixels(col, row, [&](int x, int y) { return s.Pixel(x, y); });
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    game.backend.OnMessageBox = [this](const tk::HeadlessBackend::MessageBoxRecord& r) {
      boxes.push_back(r);
    };
    game.Start({kLevel1, kLevel2});
    f.EditorEnabled = true;
  }

  // Opens the editor on a level as a player reaching its exit would.
  void OpenOn(int level) {
    f.Level = static_cast<std::uint8_t>(level);
    f.LoadLevel();
    f.SetupLevel();
    f.OpenEditor(1);
  }

  // What a cell looks like with its own tile (the start marker as the standing player), and
  // with an image drawn over that.
  std::vector<tk::Color> OwnCell(int col, int row, int overImage = -1) {
    tk::Picture cell;
    cell.bitmap.Resize(kCellSize, kCellSize);
    const int x = col * kCellSize, y = row * kCellSize;
    const tk::Rect from{x, y, x + kCellSize, y + kCellSize};
    cell.canvas.CopyRect({0, 0, kCellSize, kCellSize}, f.bImg.canvas, from);
    const std::uint8_t code = f.Grid[static_cast<std::size_t>(CellIndex(col, row))];
    if (code != Empty) f.Img.Draw(cell.canvas, 0, 0, code == Start ? 0 : code + 8);
    if (overImage >= 0) f.Img.Draw(cell.canvas, 0, 0, overImage);
    return CellPixels(cell.bitmap, 0, 0);
  }

  std::string DatPath() const { return game.dir.Path() + "/vorpa.dat"; }

  HeadlessGame game{test::PlayAlone(&LevelEditor())};
  TForm1& f = game.form;
  std::vector<tk::HeadlessBackend::MessageBoxRecord> boxes;
};

TEST_F(Editor, AnOpenDoorOpensItOnTheLevelJustCompletedWithItsMarkers) {
  game.Place(1, 12 * 24, 13 * 24);  // on the open door
  const int scoreBefore = f.Score[1];
  f.UpdatePlayer(1);

  EXPECT_TRUE(f.EditorMode);
  EXPECT_FALSE(f.Timer1.Enabled());
  EXPECT_TRUE(f.Timer2.Enabled());
  EXPECT_EQ(f.ContextMenu(), &f.pmEdit);
  EXPECT_EQ(f.PlayerX[1], kInEditor);
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Score[1], scoreBefore);
  EXPECT_EQ(f.Caption(), "Editing level 1");
  // Read again without set-up: the start, spawn and pivot markers are in the grid.
  EXPECT_EQ(f.Grid, kLevel1);
  // And shown: the start marker as the standing player, the blob marker as its first image.
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 13), OwnCell(1, 13));
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 0), OwnCell(1, 0));
  EXPECT_NE(OwnCell(1, 13), OwnCell(2, 13));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Editor, KeysCycleTheTileAndPlayKeysDoNothing) {
  OpenOn(1);
  struct Case {
    int tile;
    std::uint16_t key;
    int expected;
  };
  const Case cases[] = {
      {29, tk::vk::Add, 0},     {29, tk::vk::Space, 0},   {0, tk::vk::Subtract, 29},
      {5, tk::vk::Add, 6},      {5, tk::vk::Space, 6},    {5, tk::vk::Subtract, 4},
      {28, tk::vk::Add, 29},    {1, tk::vk::Subtract, 0}, {7, tk::vk::Right, 7},
      {7, tk::vk::F8, 7},       {7, tk::vk::Up, 7},       {7, tk::vk::Escape, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tile " << c.tile << " key " << c.key);
    f.EditorTile = c.tile;
    game.Key(c.key);
    EXPECT_EQ(f.EditorTile, c.expected);
  }
  EXPECT_EQ(f.Walk[1], 0);
  EXPECT_EQ(f.JumpPhase[1], 0);
  EXPECT_FALSE(f.FullScreen);
  EXPECT_TRUE(f.EditorMode);
}

TEST_F(Editor, F1LeavesTheEditorAndClosesTheWayBack) {
  OpenOn(2);
  f.EditorTile = 12;
  game.Key(tk::vk::F1);
  EXPECT_FALSE(f.EditorMode);
  EXPECT_FALSE(f.EditorEnabled);
  EXPECT_FALSE(f.Timer2.Enabled());
  EXPECT_TRUE(f.Timer1.Enabled());
  EXPECT_EQ(f.ContextMenu(), nullptr);
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Caption(), "Murel Vorpa");
  EXPECT_EQ(f.EditorTile, 12);  // kept for the next visit
}

TEST_F(Editor, TheMouseMovesTheCursorOnlyInTheEditor) {
  f.FormMouseMove({}, 100, 100);
  EXPECT_EQ(f.CursorCol, kNone);  // play ignores the mouse

  OpenOn(1);
  struct Case {
    int x, y, col, row;
  };
  const Case cases[] = {{0, 0, 0, 0}, {23, 23, 0, 0}, {24, 47, 1, 1}, {478, 358, 19, 14},
                        {-10, -30, 0, -1}};  // truncation toward zero
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    f.FormMouseMove({}, c.x, c.y);
    EXPECT_EQ(f.CursorCol, c.col);
    EXPECT_EQ(f.CursorRow, c.row);
  }
}

TEST_F(Editor, TheLeftButtonDrawsTheChosenTileAndShowsItAtOnce) {
  OpenOn(1);
  f.EditorTile = Brick;
  f.FormMouseDown(tk::MouseButton::Right, {}, 30, 30);
  EXPECT_EQ(f.Grid[CellIndex(1, 1)], Empty) << "the right button is the menu's";
  f.FormMouseDown(tk::MouseButton::Left, {}, 30, 30);
  EXPECT_EQ(f.Grid[CellIndex(1, 1)], Brick);
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 1), OwnCell(1, 1));
  EXPECT_TRUE(f.Unsaved);

  // Tile 0 draws Empty: the left button also rubs out.
  f.EditorTile = Empty;
  f.FormMouseDown(tk::MouseButton::Left, {}, 3 * 24 + 1, 1 * 24 + 1);
  EXPECT_EQ(f.Grid[CellIndex(3, 1)], Empty) << "the gem";
}

TEST_F(Editor, ADragFillsEveryCellOnTheWayHoweverFastTheMouseMoves) {
  OpenOn(1);
  f.EditorTile = Water;
  tk::ShiftState held;
  held.left = true;
  f.FormMouseDown(tk::MouseButton::Left, held, 2 * 24, 3 * 24);
  // One jump of the pointer from (2, 3) to (10, 7): the line of cells between, no gaps.
  f.FormMouseMove(held, 10 * 24 + 5, 7 * 24 + 5);
  // One cell a column, each row at most one below the last: a connected line.
  int lastRow = 3, water = 0;
  for (std::uint8_t c : f.Grid) water += c == Water;
  EXPECT_EQ(water, 9);
  for (int col = 2; col <= 10; ++col) {
    int row = -1;
    for (int r = 0; r < kRows; ++r)
      if (f.Grid[CellIndex(col, r)] == Water) row = r;
    EXPECT_TRUE(row == lastRow || row == lastRow + 1) << "column " << col << " row " << row;
    lastRow = row;
  }
  EXPECT_EQ(lastRow, 7);

  // Without the button the mouse only moves the cursor.
  f.FormMouseMove({}, 15 * 24, 10 * 24);
  EXPECT_EQ(f.Grid[CellIndex(15, 10)], Empty);
}

TEST_F(Editor, ShiftDrawsTheStartAndMovesTheOneThereWas) {
  OpenOn(1);
  tk::ShiftState shift;
  shift.shift = true;
  f.FormMouseDown(tk::MouseButton::Left, shift, 5 * 24, 5 * 24);
  int starts = 0;
  for (std::uint8_t c : f.Grid) starts += c == Start;
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(f.Grid[CellIndex(5, 5)], Start);
  EXPECT_EQ(f.Grid[CellIndex(1, 13)], Empty);
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 13), OwnCell(1, 13)) << "the old start is wiped";
}

TEST_F(Editor, TheMouseDrawsNothingInPlay) {
  f.Grid = kLevel1;
  f.EditorTile = Brick;
  const TGrid before = f.Grid;
  tk::ShiftState held;
  held.left = true;
  f.FormMouseDown(tk::MouseButton::Left, held, 30, 30);
  f.FormMouseMove(held, 200, 200);
  EXPECT_EQ(f.Grid, before);
  EXPECT_FALSE(f.Unsaved);
}

TEST_F(Editor, TheCursorBlinksBetweenTheTileAndTheCell) {
  OpenOn(1);
  f.Timer2.Tag = 0;
  f.EditorTile = 0;  // shows as the player with raised arms
  f.FormMouseMove({}, 3 * 24 + 5, 1 * 24 + 5);  // the gem's cell
  const auto cursor = OwnCell(3, 1, 8);
  const auto own = OwnCell(3, 1);
  ASSERT_NE(cursor, own);

  const std::vector<std::vector<tk::Color>> phases = {cursor, own, cursor, own};
  for (std::size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(i);
    f.Timer2Timer();
    EXPECT_EQ(CellPixels(f.WindowSurface(), 3, 1), phases[i]);
    EXPECT_EQ(f.Timer2.Tag, i % 2 == 0 ? 1 : 0);
  }

  // Another tile shows from the next "on" phase.
  f.EditorTile = 1;
  f.Timer2Timer();
  EXPECT_EQ(CellPixels(f.WindowSurface(), 3, 1), OwnCell(3, 1, 9));

  // Moving on wipes the old cell in the back buffer at once; the window follows at the next
  // blink, which is an "off" one and leaves the new cell as it is.
  f.FormMouseMove({}, 5 * 24, 1 * 24);
  EXPECT_EQ(CellPixels(f.BackBuffer.bitmap, 3, 1), own);
  EXPECT_EQ(CellPixels(f.WindowSurface(), 3, 1), OwnCell(3, 1, 9));
  f.Timer2Timer();
  EXPECT_EQ(CellPixels(f.WindowSurface(), 3, 1), own);
  EXPECT_EQ(CellPixels(f.WindowSurface(), 5, 1), OwnCell(5, 1));
  f.Timer2Timer();
  EXPECT_EQ(CellPixels(f.WindowSurface(), 5, 1), OwnCell(5, 1, 9));
}

TEST_F(Editor, ABlinkOffTheGridDrawsNothingInIt) {
  OpenOn(1);  // no mouse movement since the load
  ASSERT_EQ(f.CursorCol, kNone);
  const auto before = f.BackBuffer.bitmap.Pixels();
  f.Timer2.Tag = 0;
  f.Timer2Timer();
  EXPECT_EQ(f.BackBuffer.bitmap.Pixels(), before);
  EXPECT_EQ(f.WindowSurface().Pixels(), before);
}

TEST_F(Editor, ClearEmptiesTheCursorCellOnlyWhenItIsInTheGrid) {
  OpenOn(1);
  LevelEditor().Clear1Click(f);  // before any mouse movement
  EXPECT_EQ(f.Grid, kLevel1);

  f.FormMouseMove({}, 1 * 24 + 3, 13 * 24 + 3);  // the start marker
  LevelEditor().Clear1Click(f);
  TGrid expected = kLevel1;
  expected[CellIndex(1, 13)] = Empty;
  EXPECT_EQ(f.Grid, expected);
  EXPECT_TRUE(boxes.empty());  // no question, despite the dots

  f.FormMouseMove({}, 5, -30);  // row -1
  LevelEditor().Clear1Click(f);
  EXPECT_EQ(f.Grid, expected);
  // The cleared cell shows at the next blink, off phase included.
  f.FormMouseMove({}, 1 * 24 + 3, 13 * 24 + 3);
  f.Timer2.Tag = 1;
  f.Timer2Timer();
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 13), OwnCell(1, 13));
}

TEST_F(Editor, SaveWritesTheGridAsItsLevelsRecord) {
  OpenOn(2);
  f.FormMouseMove({}, 8 * 24, 1 * 24);  // the red gem
  LevelEditor().Clear1Click(f);
  TLevelEditor::Savecurrentlevel1Click(f);
  const auto file = FileBytes(DatPath());
  ASSERT_EQ(file.size(), 2u * kCells);
  TGrid expected = kLevel2;
  expected[CellIndex(8, 1)] = Empty;
  EXPECT_EQ(Record(file, 1), kLevel1);
  EXPECT_EQ(Record(file, 2), expected);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Editor, NextLevelBeyondTheFileShowsAnEmptyLevelThatSaveAppends) {
  OpenOn(2);
  LevelEditor().NextLevel1Click(f);
  EXPECT_EQ(f.Level, 3);
  EXPECT_EQ(f.Caption(), "Editing level 3");
  EXPECT_EQ(f.Grid, TGrid{});  // emptied first, nothing read over it
  EXPECT_EQ(CellPixels(f.WindowSurface(), 1, 2), OwnCell(1, 2));

  f.Grid[CellIndex(4, 4)] = Brick;  // stands for an edit
  TLevelEditor::Savecurrentlevel1Click(f);
  auto file = FileBytes(DatPath());
  ASSERT_EQ(file.size(), 3u * kCells);
  EXPECT_EQ(Record(file, 2), kLevel2);
  TGrid level3{};
  level3[CellIndex(4, 4)] = Brick;
  EXPECT_EQ(Record(file, 3), level3);

  // Two further out: the record between is written as zeros.
  LevelEditor().NextLevel1Click(f);
  LevelEditor().NextLevel1Click(f);
  EXPECT_EQ(f.Caption(), "Editing level 5");
  f.Grid[CellIndex(0, 0)] = Gem;
  TLevelEditor::Savecurrentlevel1Click(f);
  file = FileBytes(DatPath());
  ASSERT_EQ(file.size(), 5u * kCells);
  EXPECT_EQ(Record(file, 3), level3);
  EXPECT_EQ(Record(file, 4), TGrid{});
  EXPECT_EQ(Record(file, 5)[0], Gem);
  // Neither level could be finished: each lack was asked about (and answered Yes).
  const char* asked[] = {"Level 3 has no Start", "Level 3 has no gem", "Level 3 has no door",
                         "Level 5 has no Start", "Level 5 has no door"};
  ASSERT_EQ(boxes.size(), std::size(asked));
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].text.find(asked[i]), 0u);
}

TEST_F(Editor, PrevLevelOnLevelOneDoesNothingAtAll) {
  OpenOn(1);
  f.FormMouseMove({}, 30, 30);
  LevelEditor().Clear1Click(f);
  const TGrid edited = f.Grid;
  f.SetCaption("something else");
  LevelEditor().PrevLevel1Click(f);
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Grid, edited);  // not read again
  EXPECT_EQ(f.CursorCol, 1);  // a load would have taken the cursor off the grid
  EXPECT_EQ(f.Caption(), "something else");
}

TEST_F(Editor, LevelNumbersWrapAsOneByte) {
  OpenOn(2);
  LevelEditor().PrevLevel1Click(f);
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Grid, kLevel1);
  EXPECT_EQ(f.Caption(), "Editing level 1");

  f.Level = 255;
  LevelEditor().NextLevel1Click(f);
  EXPECT_EQ(f.Level, 0);
  EXPECT_EQ(f.Caption(), "Editing level 0");

  // Level 255 is not in the file: the grid shown before stays.
  f.Grid[CellIndex(2, 2)] = Water;
  const TGrid shown = f.Grid;
  LevelEditor().PrevLevel1Click(f);
  EXPECT_EQ(f.Level, 255);
  EXPECT_EQ(f.Caption(), "Editing level 255");
  EXPECT_EQ(f.Grid, shown);

  LevelEditor().NextLevel1Click(f);
  LevelEditor().NextLevel1Click(f);
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Grid, kLevel1);
}

TEST_F(Editor, RestoreAsksAndOnlyNoKeepsTheEdits) {
  OpenOn(1);
  f.FormMouseMove({}, 3 * 24, 1 * 24);  // the gem
  LevelEditor().Clear1Click(f);
  TGrid edited = kLevel1;
  edited[CellIndex(3, 1)] = Empty;

  game.backend.QueueAnswer(tk::MsgResult::No);
  LevelEditor().Restorecurrentlevel1Click(f);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Restore");
  EXPECT_EQ(boxes[0].text, "Sure?");
  EXPECT_EQ(boxes[0].buttons, tk::MsgButtons::YesNo);
  EXPECT_EQ(f.Grid, edited);
  EXPECT_EQ(f.CursorCol, 3);

  game.backend.QueueAnswer(tk::MsgResult::Yes);
  LevelEditor().Restorecurrentlevel1Click(f);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(f.Grid, kLevel1);
  EXPECT_EQ(f.CursorCol, kNone);
  EXPECT_TRUE(f.EditorMode);
}

TEST_F(Editor, AFailedSaveIsReportedAndTheEditorStaysOpen) {
  OpenOn(2);
  // The level file cannot be opened for writing: a folder of that name stands in its place.
  std::filesystem::remove(DatPath());
  std::filesystem::create_directory(DatPath());
  TLevelEditor::Savecurrentlevel1Click(f);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, tk::MsgIcon::Error);
  EXPECT_EQ(boxes[0].buttons, tk::MsgButtons::Ok);
  EXPECT_TRUE(f.EditorMode);
  EXPECT_TRUE(f.Timer2.Enabled());
  EXPECT_EQ(f.ContextMenu(), &f.pmEdit);
  EXPECT_EQ(f.Caption(), "Editing level 2");
  EXPECT_EQ(f.Grid, kLevel2);

  // Once the way is clear the same command saves.
  std::filesystem::remove(DatPath());
  TLevelEditor::Savecurrentlevel1Click(f);
  EXPECT_EQ(boxes.size(), 1u);
  const auto file = FileBytes(DatPath());
  ASSERT_EQ(file.size(), 2u * kCells);
  EXPECT_EQ(Record(file, 2), kLevel2);
  EXPECT_EQ(Record(file, 1), TGrid{});
}

TEST_F(Editor, TheMenuItemsInOrderRunTheirCommands) {
  OpenOn(1);
  struct Item {
    const char* caption;
    tk::ShortCut shortcut;
  };
  const Item items[] = {
      {"&Save current level", {}}, {"&Restore current level", {}}, {"&Clear...", {}},
      {"Next Level", {'X', true}}, {"Prev Level", {'Z', true}},    {"&Undo", {'U', true}},
      {"Re&do", {'Y', true}},      {"New level with &walls", {}},  {"&Tile", {}}};
  ASSERT_EQ(f.pmEdit.Count(), std::size(items));
  for (std::size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(items[i].caption);
    EXPECT_EQ(f.pmEdit.Item(i).Caption(), items[i].caption);
    EXPECT_EQ(f.pmEdit.Item(i).shortcut.key, items[i].shortcut.key);
    EXPECT_EQ(f.pmEdit.Item(i).shortcut.ctrl, items[i].shortcut.ctrl);
  }

  // Each item runs its own command.
  f.FormMouseMove({}, 3 * 24, 1 * 24);
  f.pmEdit.Item(2).Click();
  EXPECT_EQ(f.Grid[CellIndex(3, 1)], Empty);
  f.pmEdit.Item(0).Click();
  EXPECT_EQ(Record(FileBytes(DatPath()), 1), f.Grid);
  f.pmEdit.Item(3).Click();
  EXPECT_EQ(f.Level, 2);
  f.pmEdit.Item(4).Click();
  EXPECT_EQ(f.Level, 1);
  f.Grid[0] = Gem;
  f.pmEdit.Item(1).Click();
  // The save's question (no gem left) and "Sure?".
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(f.Grid[0], Brick);

  // The shortcuts want Ctrl.
  EXPECT_FALSE(f.pmEdit.HandleShortCut('X', false));
  EXPECT_TRUE(f.pmEdit.HandleShortCut('X', true));
  EXPECT_EQ(f.Level, 2);
  EXPECT_TRUE(f.pmEdit.HandleShortCut('Z', true));
  EXPECT_EQ(f.Level, 1);
}

TEST_F(Editor, EditingAllocatesNothing) {
  OpenOn(1);
  f.Level = 250;  // captions long enough not to fit in a string's own storage, and a wrap
  f.PreloadPlayFonts();  // as the program does when the window first shows: the tile's name
  testing::CountAllocations(true);
  for (int i = 0; i < 1000; ++i) {
    f.FormMouseMove({}, (i * 37) % 479, (i * 53) % 359);
    f.Timer2Timer();
    game.Key(i % 3 == 0 ? tk::vk::Subtract : tk::vk::Add);
    if (i % 10 == 0) LevelEditor().Clear1Click(f);
    if (i % 7 == 0) {
      tk::ShiftState held;
      held.left = true;
      f.FormMouseDown(tk::MouseButton::Left, held, (i * 11) % 479, (i * 13) % 359);
      f.FormMouseMove(held, (i * 29) % 479, (i * 31) % 359);
    }
    if (i % 50 == 0) {
      // Saved first, so that stepping asks nothing; level 0 has no record to save. A Start, a
      // gem and a door, so that saving asks nothing either.
      f.Grid[0] = Start;
      f.Grid[1] = Gem;
      f.Grid[2] = DoorClosed;
      if (f.Level != 0) {
        TLevelEditor::Savecurrentlevel1Click(f);
      } else {
        f.Unsaved = false;
      }
      LevelEditor().NextLevel1Click(f);
      LevelEditor().NextLevel1Click(f);
      f.Grid[0] = Start;
      f.Grid[1] = Gem;
      f.Grid[2] = DoorClosed;
      if (f.Level != 0) TLevelEditor::Savecurrentlevel1Click(f);
      LevelEditor().PrevLevel1Click(f);
    }
  }
  testing::CountAllocations(false);
  EXPECT_EQ(testing::AllocationsCounted(), 0);
  EXPECT_TRUE(boxes.empty());
}

// The ring keeps the last kSteps changes: the oldest give way, undo stops there, and redo
// brings back exactly what was undone.
TEST(EditHistory, KeepsTheLastStepsInItsRing) {
  TEditHistory history;
  TGrid grid{};
  const int steps = TEditHistory::kSteps + 7;
  for (int i = 1; i <= steps; ++i) {
    history.Record(grid);  // the grid before change i, which writes i into cell 0
    grid[0] = static_cast<std::uint8_t>(i);
    grid[1] = static_cast<std::uint8_t>(i / 256);
  }
  int undone = 0;
  while (history.Undo(grid)) ++undone;
  EXPECT_EQ(undone, TEditHistory::kSteps);
  EXPECT_EQ(grid[0], steps - TEditHistory::kSteps) << "the oldest kept step's grid";
  EXPECT_TRUE(history.Redo(grid));
  EXPECT_EQ(grid[0], steps - TEditHistory::kSteps + 1);
  int redone = 1;
  while (history.Redo(grid)) ++redone;
  EXPECT_EQ(redone, TEditHistory::kSteps);
  EXPECT_EQ(grid[0], steps % 256);

  // A change after an undo drops what could have been redone.
  ASSERT_TRUE(history.Undo(grid));
  history.Record(grid);
  grid[0] = 200;
  EXPECT_FALSE(history.Redo(grid));
  ASSERT_TRUE(history.Undo(grid));
  EXPECT_EQ(grid[0], steps - 1);
}

}  // namespace
}  // namespace vorpa
