// An editing session in the real program, started with "--editor", through vorpa-sim.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/play/Fixtures.h"
#include "tests/sim/SimRun.h"

namespace vorpa {
namespace {

using simtest::Hex;
using simtest::Json;

// Tests below address this level's parts by position: the gem at (3, 1), the blob marker at (14,
// 1), the Start at (1, 13) and the open door at (18, 13). They also click at fixed pixels. A cell
// is 24 pixels wide and high, so "mouse 75 30" is column 75 / 24 = 3, row 30 / 24 = 1. Moving a
// part here means changing the scripts and the expected grids with it.
const TGrid kLevel1 =
    test::MakeGrid({"####################", "#..g..........b....#", ".", ".", ".", ".", ".", ".",
                    ".", ".", ".", ".", ".", "#@................D#", "####################"});
// Saving this level must raise no question about a missing part: NothingIsLostWithoutAQuestion
// edits it, answers Yes and counts exactly one box. Its cell (2, 1) must stay empty too, because
// that test puts a brick there as its change.
const TGrid kLevel2 = test::MakeGrid({"#####", "#@.Eg", "#####"});

// Gathers the pixels of one cell into a vector, so that two frames can be compared at that cell
// with == or != while differences elsewhere in the picture, such as the blinking cursor, don't
// count.
std::vector<std::uint32_t> CellOf(const simtest::Png& png, int col, int row) {
  return test::CellPixels(col, row, [&](int x, int y) { return png.At(x, y); });
}

// Gives a test its own folder with a two-level vorpa.dat. The program runs on that folder, and the
// test then checks both the state dumped by the script and the bytes left in the file.
class EditorSession : public ::testing::Test {
 protected:
  // The file is the bare grids one after the other, kCells bytes each with no header, so level n
  // starts at (n - 1) * kCells. The stream is closed when SetUp returns, which puts the bytes on
  // disk before the program starts. Tests that loop over cases call TearDown and SetUp themselves
  // to begin each case with unedited levels.
  void SetUp() override {
    dir_ = simtest::MakeTempDir();
    std::ofstream out(dir_ + "/vorpa.dat", std::ios::binary);
    for (const TGrid* g : {&kLevel1, &kLevel2}) {
      out.write(reinterpret_cast<const char*>(g->data()), kCells);
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Reads to the end of the file instead of a fixed count, so comparing the result with Bytes()
  // also catches a file that grew or shrank. A file that can't be opened gives an empty vector.
  std::vector<std::uint8_t> Dat() const {
    std::ifstream in(dir_ + "/vorpa.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // vorpa-sim in the editor on these levels; a line that fails fails the test.
  simtest::SimResult Edit(const std::string& script) const {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result can't do. The caller therefore goes on after a failed script, and has to check the
    // number of dumps before it indexes them.
    auto r = simtest::RunSim({"--arg", "--editor"}, script, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return r;
  }

  // Also the folder where the scripts' "frame" and "backbuffer" pictures are found.
  std::string dir_;
};

TEST_F(EditorSession, EditorArgumentOpensLevelOneForEditing) {
  auto r = simtest::RunSim({"--arg", "--editor"}, "dump\ntick 5\ndump\ntick 5\ndump\n", dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  // Fatal, because the lines below index the dumps.
  ASSERT_EQ(dumps.size(), 3u);
  const Json& d = dumps[0];
  EXPECT_TRUE(d["EditorEnabled"].boolean);
  EXPECT_TRUE(d["EditorMode"].boolean);
  EXPECT_FALSE(d["TitleVisible"].boolean);
  EXPECT_FALSE(d["Timer1"].boolean);
  EXPECT_TRUE(d["Timer2"].boolean);
  EXPECT_EQ(d["ContextMenu"].text, "pmEdit");
  EXPECT_EQ(d["Caption"].text, "Editing level 1");
  // The level is 20 columns of 24 pixels, 480 in all, so at 1000 the player is outside the picture
  // while the level is edited. CursorCol is likewise off the grid until the mouse first moves over
  // it.
  EXPECT_EQ(d["PlayerX"][0].Int(), 1000);
  EXPECT_EQ(d["Grid"].text, Hex(kLevel1));  // markers and all
  EXPECT_EQ(d["CursorCol"].Int(), -1000);
  // The blink: 150 ms a phase.
  EXPECT_EQ(d["Timer2Tag"].Int(), 0);
  // A tick is 30 ms, so the 5 ticks between dumps are exactly one phase: 0, then 1, then back to
  // 0.
  EXPECT_EQ(dumps[1]["Timer2Tag"].Int(), 1);
  EXPECT_EQ(dumps[2]["Timer2Tag"].Int(), 0);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

// One session where the steps build on each other. Clear acts on the cell the mouse was last over,
// so the pointer goes to the gem first, then away to (6, 6) before the frame is taken: the cursor
// would otherwise be drawn over the cell being compared. "answer" has to come before the command
// that asks.
TEST_F(EditorSession, ClearRestoreSaveStepAndLeave) {
  const std::string script =
      "tick 1\n"
      "frame open.png\n"
      "mouse 75 30\n"  // cell (3, 1): the gem
      "tick 5\n"
      "menu &Clear...\n"
      "mouse 150 150\n"
      "tick 5\n"
      "frame cleared.png\n"
      "answer NO\n"
      "menu &Restore current level\n"
      "dump\n"
      "answer YES\n"
      "menu &Restore current level\n"
      "tick 1\n"
      "frame restored.png\n"
      "dump\n"
      "mouse 340 30\n"  // cell (14, 1): the blob marker
      "menu &Clear...\n"
      "menu &Save current level\n"
      "ctrl X\n"
      "dump\n"
      "ctrl Z\n"
      "dump\n"
      "press F1\n"
      "dump\n"
      "ctrl X\n"
      "dump\n";
  auto r = simtest::RunSim({"--arg", "--editor"}, script, dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 6u);

  // Only the two restore questions were asked.
  const auto boxes = r.Events("messagebox");
  // Saving, stepping to another level and F1 add no box: the level still has its Start, gem and
  // door, and after the save there are no unsaved changes left to ask about.
  ASSERT_EQ(boxes.size(), 2u);
  for (const Json& b : boxes) {
    EXPECT_EQ(b["caption"].text, "Restore");
    EXPECT_EQ(b["text"].text, "Sure?");
  }

  TGrid cleared = kLevel1;
  cleared[CellIndex(3, 1)] = Empty;
  EXPECT_EQ(dumps[0]["Grid"].text, Hex(cleared));  // No keeps the edit
  EXPECT_EQ(dumps[1]["Grid"].text, Hex(kLevel1));  // Yes reads the level again

  // The window shows the cleared cell, and after the restore the gem again: the box closing
  // repaints the whole window.
  const auto open = simtest::ReadPng(dir_ + "/open.png");
  const auto clearedFrame = simtest::ReadPng(dir_ + "/cleared.png");
  const auto restored = simtest::ReadPng(dir_ + "/restored.png");
  // An unreadable picture would make the comparisons below meaningless, so the sizes are checked
  // first.
  ASSERT_GT(open.width, 0);
  ASSERT_GT(clearedFrame.width, 0);
  ASSERT_GT(restored.width, 0);
  EXPECT_NE(CellOf(clearedFrame, 3, 1), CellOf(open, 3, 1));
  EXPECT_EQ(CellOf(restored, 3, 1), CellOf(open, 3, 1));

  // Saved: record 1 without the blob marker, record 2 untouched.
  TGrid saved = kLevel1;
  saved[CellIndex(14, 1)] = Empty;
  const auto dat = Dat();
  // The size shows that the save overwrote record 1 in place and appended nothing.
  ASSERT_EQ(dat.size(), 2u * kCells);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), dat.begin()));
  EXPECT_TRUE(std::equal(kLevel2.begin(), kLevel2.end(), dat.begin() + kCells));

  // Ctrl+X and Ctrl+Z step through the levels.
  EXPECT_EQ(dumps[2]["Level"].Int(), 2);
  EXPECT_EQ(dumps[2]["Caption"].text, "Editing level 2");
  EXPECT_EQ(dumps[2]["Grid"].text, Hex(kLevel2));
  // Stepping back reads level 1 from the file again, so the grid here is the saved one and not
  // kLevel1.
  EXPECT_EQ(dumps[3]["Level"].Int(), 1);
  EXPECT_EQ(dumps[3]["Grid"].text, Hex(saved));

  // F1 starts a game and closes the editor for good; its shortcut is gone with its menu.
  for (const Json* d : {&dumps[4], &dumps[5]}) {
    EXPECT_FALSE((*d)["EditorMode"].boolean);
    EXPECT_FALSE((*d)["EditorEnabled"].boolean);
    EXPECT_FALSE((*d)["Timer2"].boolean);
    EXPECT_TRUE((*d)["Timer1"].boolean);
    EXPECT_TRUE((*d)["ContextMenu"].IsNull());
    EXPECT_EQ((*d)["Caption"].text, "Murel Vorpa");
    EXPECT_EQ((*d)["Level"].Int(), 1);
  }
}

// Takes the grid by value and returns the changed copy, so the shared constants stay as they are
// and calls can be nested. The position is not checked: col and row must lie inside the grid.
TGrid With(TGrid g, int col, int row, std::uint8_t code) {
  g[static_cast<std::size_t>(CellIndex(col, row))] = code;
  return g;
}

// The expected content of vorpa.dat, its two records in level order, to compare with Dat().
std::vector<std::uint8_t> Bytes(const TGrid& first, const TGrid& second) {
  // Two copies into a vector of the whole size: GCC 12 at -O3 takes an insert's move of the
  // second grid for a read past the first.
  std::vector<std::uint8_t> out(first.size() + second.size());
  std::copy(first.begin(), first.end(), out.begin());
  std::copy(second.begin(), second.end(), out.begin() + static_cast<std::ptrdiff_t>(first.size()));
  return out;
}

// Follows the drawing through three dumps: after a click, after a drag and a moved Start, and
// after the save. ADD matters, as the editor starts on tile 0, Empty, and a click would otherwise
// draw nothing visible.
TEST_F(EditorSession, TheLeftButtonDrawsAndShiftMovesTheStart) {
  const std::string script =
      "press ADD\n"    // tile 1: brick
      "click 30 30\n"  // cell (1, 1)
      "dump\n"
      "drag 60 100 200 100\n"  // cells (2, 4) to (8, 4)
      "click 150 200 shift\n"  // the Start from (1, 13) to (6, 8)
      "click 300 300 right\n"  // the menu, closed again; nothing drawn
      "press ESC\n"
      "dump\n"
      "menu &Save current level\n"
      "dump\n";
  auto r = simtest::RunSim({"--arg", "--editor"}, script, dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 3u);

  EXPECT_EQ(d[0]["Grid"].text, Hex(With(kLevel1, 1, 1, Brick)));
  EXPECT_EQ(d[0]["Caption"].text, "Editing level 1*");
  EXPECT_TRUE(d[0]["Unsaved"].boolean);
  EXPECT_EQ(d[0]["CursorCol"].Int(), 1);

  TGrid drawn = With(kLevel1, 1, 1, Brick);
  for (int col = 2; col <= 8; ++col) drawn = With(drawn, col, 4, Brick);
  // There is one Start: the shift click empties its old cell and places it at 150 / 24 = 6, 200 /
  // 24 = 8. The chosen brick is not drawn there.
  drawn = With(With(drawn, 1, 13, Empty), 6, 8, Start);
  EXPECT_EQ(d[1]["Grid"].text, Hex(drawn));
  // 300 / 24 = 12. The pointer follows a right click although the grid doesn't change.
  EXPECT_EQ(d[1]["CursorCol"].Int(), 12) << "the right click moved the pointer there";

  EXPECT_EQ(d[2]["Caption"].text, "Editing level 1");
  EXPECT_FALSE(d[2]["Unsaved"].boolean);
  EXPECT_EQ(Dat(), Bytes(drawn, kLevel2));
  // The save cleared the unsaved mark, so even the close at the end of the script asks nothing.
  EXPECT_TRUE(r.Events("messagebox").empty());
}

// Every way out of a level with or without unsaved changes, and each answer to the question.
TEST_F(EditorSession, NothingIsLostWithoutAQuestion) {
  // Four answers times five ways out make 20 runs. Prev starts from level 2, reached with Ctrl+X,
  // because there has to be a level before the one edited.
  enum class Way { Close, F1, F2, Next, Prev };
  struct WayCase {
    Way way;
    const char* name;
    const char* command;
    int level;  // the level edited
  } ways[] = {
      {Way::Close, "close", "close\n", 1},
      {Way::F1, "F1", "press F1\n", 1},
      {Way::F2, "F2", "press F2\n", 1},
      {Way::Next, "Next Level", "ctrl X\n", 1},
      {Way::Prev, "Prev Level", "menu Prev Level\n", 2},
  };
  // "" makes no change, so nothing is asked.
  for (const char* answer : {"", "YES", "NO", "CANCEL"}) {
    for (const WayCase& w : ways) {
      SCOPED_TRACE(std::string(w.name) + " " + (*answer ? answer : "unchanged"));
      // gtest has already called SetUp once, so the old folder is removed before a new one is
      // made. The last folder is left to gtest's own TearDown.
      TearDown();
      SetUp();
      const bool edit = *answer != '\0';
      const bool cancel = std::string(answer) == "CANCEL";
      std::string script = w.level == 2 ? "ctrl X\n" : "";
      // ADD chooses tile 1, and 60 / 24 = 2, 30 / 24 = 1 puts the brick at (2, 1), the cell that
      // "edited" below expects. The answer stands before the way out, which is what brings the
      // question up.
      if (edit) script += "press ADD\nclick 60 30\nanswer " + std::string(answer) + "\n";
      script += w.command;
      // After Cancel the edit is still there: the close at the end asks again, and drops it.
      if (w.way != Way::Close || cancel) script += "dump\n";
      // Replaces CANCEL for the close at the end of the script. Were Cancel still in force, the
      // window would refuse to close and the run would fail.
      if (cancel) script += "answer NO\n";
      auto r = simtest::RunSim({"--arg", "--editor"}, script, dir_);
      ASSERT_EQ(r.exitCode, 0) << r.errors;

      const auto boxes = r.Events("messagebox");
      // Cancel counts two boxes: the refused way out and the final close, answered No. Yes and No
      // settle the matter at the first box, and without a change there is none.
      const std::size_t asked = cancel ? 2u : edit ? 1u : 0u;
      ASSERT_EQ(boxes.size(), asked);
      for (const Json& b : boxes) {
        EXPECT_EQ(b["text"].text, "Save changes to level " + std::to_string(w.level) + "?");
        EXPECT_EQ(b["caption"].text, "Murel Vorpa");
      }

      const TGrid& original = w.level == 1 ? kLevel1 : kLevel2;
      const TGrid edited = With(original, 2, 1, Brick);
      const bool saved = std::string(answer) == "YES";
      // The file changes for Yes alone, and then just in the record of the level edited. The other
      // record is compared as well, so a save to the wrong place shows.
      EXPECT_EQ(Dat(), w.level == 1 ? Bytes(saved ? edited : kLevel1, kLevel2)
                                    : Bytes(kLevel1, saved ? edited : kLevel2));

      const auto dumps = r.Dumps();
      // Closing needs its own checks: once the window is gone there is no state to dump, so the
      // script asks for a dump only after Cancel.
      if (w.way == Way::Close) {
        // Gone at once, unless refused: then still editing, with the change.
        ASSERT_EQ(dumps.size(), cancel ? 1u : 0u);
        if (cancel) {
          EXPECT_TRUE(dumps[0]["EditorMode"].boolean);
          EXPECT_EQ(dumps[0]["Grid"].text, Hex(edited));
        }
        continue;
      }
      ASSERT_EQ(dumps.size(), 1u);
      const Json& d = dumps[0];
      if (cancel) {
        EXPECT_TRUE(d["EditorMode"].boolean);
        EXPECT_EQ(d["Level"].Int(), w.level);
        EXPECT_EQ(d["Grid"].text, Hex(edited));
        EXPECT_EQ(d["Caption"].text, "Editing level " + std::to_string(w.level) + "*");
        continue;
      }
      EXPECT_FALSE(d["Unsaved"].boolean);
      switch (w.way) {
        case Way::F1:
        case Way::F2:
          EXPECT_FALSE(d["EditorMode"].boolean);
          EXPECT_EQ(d["TwoPlayers"].boolean, w.way == Way::F2);
          break;
        case Way::Next:
          EXPECT_EQ(d["Level"].Int(), 2);
          EXPECT_EQ(d["Grid"].text, Hex(kLevel2));
          EXPECT_EQ(d["Caption"].text, "Editing level 2");
          break;
        default:
          EXPECT_EQ(d["Level"].Int(), 1);
          EXPECT_EQ(d["Grid"].text, Hex(kLevel1));
          break;
      }
    }
  }
}

// The cell's top-left pixel plus 5, for clicks.
std::string Cell(int col, int row) {
  // With 24-pixel cells, (2, 1) gives "53 29". The 5 keeps the point inside the cell and off its
  // edge.
  return std::to_string(col * kCellSize + 5) + " " + std::to_string(row * kCellSize + 5);
}

// Each way back from trying the level ends in the editor with the edits, unsaved, as they were.
TEST_F(EditorSession, TryingTheLevelKeepsItsUnsavedEdits) {
  struct WayBack {
    const char* name;
    const char* edit;  // the change tried
    TGrid edited;
    const char* play;  // in the trial, until it is over
  } ways[] = {
      {"F9", "set EditorTile 1\nclick 60 30\n", With(kLevel1, 2, 1, Brick), "tick 5\npress F9\n"},
      {"Esc", "set EditorTile 1\nclick 60 30\n", With(kLevel1, 2, 1, Brick), "tick 5\npress ESC\n"},
      // The Start moved beside the open door.
      {"door", "click 413 317 left shift\n", With(With(kLevel1, 1, 13, Empty), 17, 13, Start),
       "down RIGHT\ntick 30\n"},
      {"Finish", "set EditorTile 21\nclick 53 317\n", With(kLevel1, 2, 13, Finish),
       "down RIGHT\ntick 30\n"},
      // The last life lost in the water: back once "Game Over" has gone by.
      {"game over", "set EditorTile 3\nclick 53 317\n", With(kLevel1, 2, 13, Water),
       "set Lives 0\ndown RIGHT\ntick 10\ndump\ntick 200\n"},
  };
  // Lives is set to 3 before the trial, a number different from the 6 a trial starts with, so the
  // dumps tell the trial's count from the editor's.
  for (const WayBack& w : ways) {
    SCOPED_TRACE(w.name);
    TearDown();
    SetUp();
    const std::string script = std::string("set Lives 3\n") + w.edit + "press F9\ntick 1\ndump\n" +
                               w.play + "up RIGHT\ndump\ntick 5\ndump\nanswer NO\n";
    const auto r = Edit(script);
    const auto d = r.Dumps();
    // The first dump is taken in the trial and the last two after it. The "game over" case adds
    // one of its own in between, so the later ones are indexed from the end.
    ASSERT_GE(d.size(), 3u);
    const Json& trial = d.front();
    EXPECT_EQ(trial["Caption"].text, "Trying level 1");
    EXPECT_FALSE(trial["EditorMode"].boolean);
    EXPECT_TRUE(trial["EditorEnabled"].boolean);
    EXPECT_TRUE(trial["Timer1"].boolean);
    EXPECT_FALSE(trial["TwoPlayers"].boolean);
    EXPECT_EQ(trial["Lives"].Int(), 6);
    EXPECT_EQ(trial["Level"].Int(), 1);
    if (std::string(w.name) == "game over") {
      EXPECT_EQ(d[1]["Message"].text, "Game Over");
    }

    // Checked at once and again 5 ticks later, so that nothing left running from the trial can
    // alter the editor's state unnoticed.
    for (const Json* back : {&d[d.size() - 2], &d.back()}) {
      EXPECT_TRUE((*back)["EditorMode"].boolean);
      EXPECT_FALSE((*back)["Timer1"].boolean);
      EXPECT_TRUE((*back)["Timer2"].boolean);
      EXPECT_EQ((*back)["ContextMenu"].text, "pmEdit");
      EXPECT_EQ((*back)["Caption"].text, "Editing level 1*");
      EXPECT_TRUE((*back)["Unsaved"].boolean);
      EXPECT_EQ((*back)["Grid"].text, Hex(w.edited));
      EXPECT_EQ((*back)["Lives"].Int(), 3) << "the trial's lives are its own";
      EXPECT_EQ((*back)["Level"].Int(), 1);
    }
    EXPECT_EQ(Dat(), Bytes(kLevel1, kLevel2)) << "trying writes nothing";
    // Only the question at the close, answered No.
    EXPECT_EQ(r.Events("messagebox").size(), 1u);
  }
}

// A restart after a death plays the edits again, and leaving the program from a trial saves
// the level as edited, not as play left it.
TEST_F(EditorSession, ATrialRestartsOnTheEditsAndAQuitSavesThemAsEdited) {
  // Water two cells to the right of the Start, so holding RIGHT from (1, 13) soon costs a life: 6
  // becomes 5.
  const TGrid edited = With(kLevel1, 3, 13, Water);
  const auto r = Edit("set EditorTile 3\nclick " + Cell(3, 13) +
                      "\npress F9\ndown RIGHT\ntick 40\nup RIGHT\ndump\npress SPACE\ntick 1\ndump\n"
                      "answer YES\nclose\n");
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(d[0]["Dead"][0].boolean);
  EXPECT_EQ(d[0]["Lives"].Int(), 5);
  EXPECT_FALSE(d[1]["Dead"][0].boolean);
  EXPECT_EQ(d[1]["Caption"].text, "Trying level 1");
  // Set up again from the edited grid: the water is there, the Start marker taken out.
  const std::string grid = d[1]["Grid"].text;
  // The dump writes two hex digits a cell, so a cell's text starts at twice its index.
  EXPECT_EQ(grid.substr(2 * CellIndex(3, 13), 2), "03");
  EXPECT_EQ(grid.substr(2 * CellIndex(1, 13), 2), "00");
  const auto boxes = r.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text, "Save changes to level 1?");
  EXPECT_EQ(Dat(), Bytes(edited, kLevel2)) << "with its Start and its gem";
}

TEST_F(EditorSession, F9InAGameDoesNothing) {
  auto r = simtest::RunSim({}, "press F1\ntick 3\ndump\npress F9\ntick 3\ndump\n", dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[1]["Caption"].text, "Murel Vorpa");
  EXPECT_FALSE(d[1]["EditorMode"].boolean);
  EXPECT_EQ(d[1]["Lives"].Int(), d[0]["Lives"].Int());
  std::vector<std::string> tunes;
  for (const Json& e : r.Events("music")) {
    if (e["call"].text == "playModule") tunes.push_back(e["arg"].text);
  }
  // A second start of the game or a return to the editor could show up as a further playModule
  // call. The list must end with the tune F1 started.
  EXPECT_EQ(tunes, (std::vector<std::string>{"title.mod", "music1.mod"})) << "the music goes on";
}

// Tiles run from 0 to 29 and both directions wrap: 29 goes on to 0, and 0 back to 29. Setting
// EditorTile before each command makes the cases independent within one session.
TEST_F(EditorSession, PageKeysAndTheTileMenuChooseTheTile) {
  struct Case {
    int tile;
    const char* command;
    int expected;
  } cases[] = {
      {29, "press PAGEDOWN", 0},     {0, "press PAGEUP", 29},    {5, "press PAGEDOWN", 6},
      {5, "press PAGEUP", 4},        {29, "press ADD", 0},       {0, "press SUBTRACT", 29},
      {0, "menu &Tile/Red gem", 20}, {3, "menu &Tile/Empty", 0}, {3, "menu &Tile/Blob frame 2", 15},
  };
  std::string script;
  for (const Case& c : cases) {
    script += "set EditorTile " + std::to_string(c.tile) + "\n" + c.command + "\ndump\n";
  }
  const auto r = Edit(script);
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), std::size(cases));
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i]["EditorTile"].Int(), cases[i].expected) << cases[i].command;
    // No asterisk: choosing a tile is not a change to the level.
    EXPECT_EQ(d[i]["Caption"].text, "Editing level 1");
  }
}

// The strip along the bottom of the picture where the name shows.
bool StripsEqual(const simtest::Png& a, const simtest::Png& b) {
  for (int y = kClientHeight - 40; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// "frame" takes what the window shows and "backbuffer" the picture behind it, so comparing both
// with the earlier frame shows where the name is drawn. At 30 ms a tick, 40 ticks are 1.2 s and 10
// more make 1.5 s.
TEST_F(EditorSession, TheChosenTilesNameShowsOverTheLevelForOneAndAHalfSeconds) {
  // The cursor kept in the top row, away from the strip.
  const std::string script =
      "mouse 200 10\ntick 2\nframe before.png\npress PAGEDOWN\n"
      "frame shown.png\nbackbuffer back.png\n"
      "tick 40\nframe still.png\ntick 10\nframe gone.png\n";
  const auto r = Edit(script);
  const auto before = simtest::ReadPng(dir_ + "/before.png");
  const auto shown = simtest::ReadPng(dir_ + "/shown.png");
  const auto back = simtest::ReadPng(dir_ + "/back.png");
  EXPECT_FALSE(StripsEqual(before, shown)) << "the name appears at once";
  EXPECT_TRUE(StripsEqual(before, back)) << "never drawn into BackBuffer";
  EXPECT_FALSE(StripsEqual(before, simtest::ReadPng(dir_ + "/still.png"))) << "1.2 s on";
  EXPECT_TRUE(StripsEqual(before, simtest::ReadPng(dir_ + "/gone.png"))) << "1.5 s on";
  // White letters over the dark level.
  int white = 0;
  for (int y = kClientHeight - 40; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) white += shown.At(x, y) == 0xFFFFFF;
  }
  EXPECT_GT(white, 10);
}

// Four changes are made, then undone one by one. The drag over columns 4 to 7 is a single step,
// and Restore can be undone like the rest. The fifth Ctrl+U has nothing left to undo and leaves
// the grid alone, as does the last Ctrl+Y.
TEST_F(EditorSession, UndoAndRedoStepOverClicksDragsClearAndRestore) {
  const TGrid clicked = With(kLevel1, 2, 1, Brick);
  TGrid dragged = clicked;
  for (int col = 4; col <= 7; ++col) dragged = With(dragged, col, 5, Brick);
  const TGrid cleared = With(dragged, 3, 1, Empty);
  const std::string script =
      "set EditorTile 1\nclick 60 30\n"
      "drag 100 125 180 125\n"
      "mouse 75 30\nmenu &Clear...\n"
      "answer YES\nmenu &Restore current level\n"
      "dump\nctrl U\ndump\nctrl U\ndump\nctrl U\ndump\nctrl U\ndump\nctrl U\ndump\n"
      "ctrl Y\ndump\nctrl Y\ndump\nctrl Y\ndump\nmenu &Undo\ndump\n"
      "click 300 200\nctrl Y\ndump\nanswer NO\n";
  const auto r = Edit(script);
  const auto d = r.Dumps();
  const TGrid expected[] = {kLevel1,
                            cleared,
                            dragged,
                            clicked,
                            kLevel1,
                            kLevel1,
                            clicked,
                            dragged,
                            cleared,
                            dragged,
                            With(dragged, 12, 8, Brick)};  // a new change drops the redo
  ASSERT_EQ(d.size(), std::size(expected));
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i]["Grid"].text, Hex(expected[i])) << "dump " << i;
  }
  EXPECT_EQ(d[1]["Caption"].text, "Editing level 1*");
  EXPECT_EQ(Dat(), Bytes(kLevel1, kLevel2));
}

// Level 1 must be refused and left as it was. Two steps on is level 3, past the end of the
// two-record file and so empty, where the command works and counts as one undoable change.
TEST_F(EditorSession, NewLevelWithWallsBricksTheBorderOfAnEmptyLevelOnly) {
  const auto r = Edit(
      "menu New level with &walls\ndump\nctrl X\nctrl X\n"
      "menu New level with &walls\ndump\nctrl U\ndump\nanswer NO\n");
  const auto d = r.Dumps();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["Grid"].text, Hex(kLevel1));
  const auto boxes = r.Events("messagebox");
  // The number of boxes is left open: whether the level still counts as changed after the undo,
  // and so asks at the close, is not part of this test.
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text.find("Level 1 is not empty"), 0u);

  TGrid walls{};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      if (row == 0 || row == kRows - 1 || col == 0 || col == kCols - 1) {
        walls[CellIndex(col, row)] = Brick;
      }
    }
  }
  EXPECT_EQ(d[1]["Level"].Int(), 3);
  EXPECT_EQ(d[1]["Grid"].text, Hex(walls));
  EXPECT_EQ(d[1]["Caption"].text, "Editing level 3*");
  EXPECT_EQ(d[2]["Grid"].text, Hex(TGrid{}));
}

TEST_F(EditorSession, SavingALevelThatCannotBeFinishedAsksFirst) {
  struct Case {
    const char* lacking;
    int col, row;  // the cell cleared
  } cases[] = {{"Start", 1, 13}, {"gem", 3, 1}, {"door", 18, 13}};
  // Matches cases[] by index, so the two lists must keep the same order.
  const std::string after[] = {" (the players would start in the top left corner). Save anyway?",
                               " (its doors would never open). Save anyway?",
                               " (it could never be left). Save anyway?"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const char* answer : {"YES", "NO"}) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.lacking) + " " + answer);
      TearDown();
      SetUp();
      // The first answer is for the save's question and the second for the close. After No the
      // level is still unsaved, so the close asks too; after Yes the second answer goes unused.
      const std::string script = "mouse " + Cell(c.col, c.row) + "\nmenu &Clear...\nanswer " +
                                 answer + "\nmenu &Save current level\ndump\nanswer NO\n";
      const auto r = Edit(script);
      const auto boxes = r.Events("messagebox");
      const bool yes = std::string(answer) == "YES";
      // The question, and with No the close's "Save changes" question.
      ASSERT_EQ(boxes.size(), yes ? 1u : 2u);
      EXPECT_EQ(boxes[0]["text"].text, "Level 1 has no " + std::string(c.lacking) + after[i]);
      EXPECT_EQ(boxes[0]["caption"].text, "Murel Vorpa");
      const TGrid edited = With(kLevel1, c.col, c.row, Empty);
      EXPECT_EQ(Dat(), Bytes(yes ? edited : kLevel1, kLevel2));
      EXPECT_EQ(r.Dumps().at(0)["Unsaved"].boolean, !yes);
    }
  }
}

class LevelsOption : public EditorSession {
 protected:
  // The base SetUp comes first because it makes dir_. mine.dat holds a single record, so level 2
  // is already past its end.
  void SetUp() override {
    EditorSession::SetUp();
    std::ofstream out(dir_ + "/mine.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(kMine.data()), kCells);
  }
  std::vector<std::uint8_t> Mine() const {
    std::ifstream in(dir_ + "/mine.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  const TGrid kMine = test::MakeGrid({"##########", "#@..g...d#", "##########"});
};

TEST_F(LevelsOption, PlaysAndEditsTheFileNamedAndNeverTouchesVorpaDat) {
  auto play = simtest::RunSim({"--arg", "--levels=mine.dat"}, "press F1\ntick 1\ndump\n", dir_);
  ASSERT_EQ(play.exitCode, 0) << play.errors;
  const Json d = play.Dumps().at(0);
  // Play takes the Start out of the grid, so only the top wall is compared: 20 hex digits are its
  // 10 bricks.
  EXPECT_EQ(d["Grid"].text.substr(0, 20), Hex(kMine).substr(0, 20));
  // Row 1 times 24 pixels. The Start of vorpa.dat's level 1 is in row 13, which would give 312.
  EXPECT_EQ(d["PlayerY"][0].Int(), 24) << "from mine.dat's Start";

  auto edit = simtest::RunSim(
      {"--arg", "--levels=mine.dat", "--arg", "--editor"},
      "dump\nset EditorTile 1\nclick " + Cell(2, 1) + "\nmenu &Save current level\nctrl X\ndump\n",
      dir_);
  ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  const auto dumps = edit.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["Grid"].text, Hex(kMine));
  EXPECT_EQ(dumps[1]["Grid"].text, Hex(TGrid{})) << "level 2 is past mine.dat's end";
  EXPECT_TRUE(edit.Events("messagebox").empty());
  const TGrid saved = With(kMine, 2, 1, Brick);
  // Exactly one record: stepping on to the missing level 2 did not lengthen the file.
  EXPECT_EQ(Mine(), std::vector<std::uint8_t>(saved.begin(), saved.end()));
  EXPECT_EQ(Dat(), Bytes(kLevel1, kLevel2));
}

TEST_F(LevelsOption, AFileThatCannotBeReadIsOneBoxAndAnEmptyLevel) {
  auto r =
      simtest::RunSim({"--arg", "--levels=" + dir_ + "/missing.dat"}, "press F1\ndump\n", dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto boxes = r.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  // The box has to name the path, so that the user can tell which file is meant.
  EXPECT_NE(boxes[0]["text"].text.find(dir_ + "/missing.dat"), std::string::npos);
  EXPECT_EQ(r.Dumps().at(0)["Grid"].text, Hex(TGrid{}));
  EXPECT_EQ(Dat(), Bytes(kLevel1, kLevel2));
}

TEST_F(LevelsOption, AReadOnlyFileIsNotCopied) {
  // File modes don't stop root, so the refusal can be seen only as an ordinary user. The folder is
  // opened to everyone, which leaves mine.dat's own mode as the reason the save fails.
  if (!simtest::OrdinaryUserCanRunSim()) GTEST_SKIP() << "needs an ordinary user to run as";
  ::chmod(dir_.c_str(), 0777);
  ::chmod((dir_ + "/mine.dat").c_str(), 0444);
  const std::string user = simtest::MakeTempDir();
  ::chmod(user.c_str(), 0777);
  auto r = simtest::RunSim(
      {"--arg", "--levels=mine.dat", "--arg", "--editor"},
      "set EditorTile 1\nclick " + Cell(2, 1) + "\nmenu &Save current level\nanswer NO\n", dir_,
      user, true);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto boxes = r.Events("messagebox");
  // The refused save leaves the change unsaved, so the close may ask as well; the refusal has to
  // be the first box.
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text, "File access denied.");
  EXPECT_EQ(Mine(), std::vector<std::uint8_t>(kMine.begin(), kMine.end()));
  EXPECT_TRUE(std::filesystem::is_empty(user)) << "no copy in the user's folder";
  // TearDown removes dir_ alone.
  std::filesystem::remove_all(user);
}

// The end of a script closes once: when the save its question asks for fails and the game
// stays open, vorpa-sim says so and ends with status 1 instead of closing again and again.
TEST(EditorScriptEnd, ASaveThatFailsAtTheEndIsAnErrorNotALoop) {
  // A folder where the level file should be: the save cannot write it, as any user.
  const std::string dir = simtest::MakeTempDir();
  std::filesystem::create_directory(dir + "/vorpa.dat");
  // The one YES answers the close's question and the three about missing parts, so the save is
  // really tried.
  auto r = simtest::RunSim({"--arg", "--editor"}, "press ADD\nclick 60 30\nanswer YES\n", dir);
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  const std::vector<std::string> trace = r.Trace();
  std::vector<std::string> said;
  for (const std::string& t : trace) {
    // Music and the boxes about files not found at the start are left out, so the list below holds
    // just what happens at the end of the script.
    if (t.rfind("music:", 0) != 0 && t.rfind("messagebox:Cannot find", 0) != 0) said.push_back(t);
  }
  // The empty level lacks everything: the three questions come before the save.
  const std::string noStart =
      "messagebox:Level 1 has no Start (the players would start in the top left corner). Save "
      "anyway?";
  EXPECT_EQ(said, (std::vector<std::string>{
                      "messagebox:Save changes to level 1?", noStart,
                      "messagebox:Level 1 has no gem (its doors would never open). Save anyway?",
                      "messagebox:Level 1 has no door (it could never be left). Save anyway?",
                      "messagebox:File access denied.",
                      "error:line 3: the game window did not close at the end of the script"}));
}

}  // namespace
}  // namespace vorpa
