// An editing session in the real program, started with "--editor", through vorpa-sim.
#include <gtest/gtest.h>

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

const TGrid kLevel1 = test::MakeGrid({"####################", "#..g..........b....#", ".", ".", ".",
                                      ".", ".", ".", ".", ".", ".", ".", ".",
                                      "#@................D#", "####################"});
const TGrid kLevel2 = test::MakeGrid({"#####", "#@.Eg", "#####"});

std::vector<std::uint32_t> CellOf(const simtest::Png& png, int col, int row) {
  return test::CellPixels(col, row, [&](int x, int y) { return png.At(x, y); });
}

class EditorSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = simtest::MakeTempDir();
    std::ofstream out(dir_ + "/vorpa.dat", std::ios::binary);
    for (const TGrid* g : {&kLevel1, &kLevel2}) {
      out.write(reinterpret_cast<const char*>(g->data()), kCells);
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::uint8_t> Dat() const {
    std::ifstream in(dir_ + "/vorpa.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
};

TEST_F(EditorSession, EditorArgumentOpensLevelOneForEditing) {
  auto r = simtest::RunSim({"--arg", "--editor"}, "dump\ntick 5\ndump\ntick 5\ndump\n", dir_);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  const Json& d = dumps[0];
  EXPECT_TRUE(d["EditorEnabled"].boolean);
  EXPECT_TRUE(d["EditorMode"].boolean);
  EXPECT_FALSE(d["TitleVisible"].boolean);
  EXPECT_FALSE(d["Timer1"].boolean);
  EXPECT_TRUE(d["Timer2"].boolean);
  EXPECT_EQ(d["ContextMenu"].text, "pmEdit");
  EXPECT_EQ(d["Caption"].text, "Editing level 1");
  EXPECT_EQ(d["PlayerX"][0].Int(), 1000);
  EXPECT_EQ(d["Grid"].text, Hex(kLevel1));  // markers and all
  EXPECT_EQ(d["CursorCol"].Int(), -1000);
  // The blink: 150 ms a phase.
  EXPECT_EQ(d["Timer2Tag"].Int(), 0);
  EXPECT_EQ(dumps[1]["Timer2Tag"].Int(), 1);
  EXPECT_EQ(dumps[2]["Timer2Tag"].Int(), 0);
  EXPECT_TRUE(r.Events("messagebox").empty());
}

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
  ASSERT_GT(open.width, 0);
  ASSERT_GT(clearedFrame.width, 0);
  ASSERT_GT(restored.width, 0);
  EXPECT_NE(CellOf(clearedFrame, 3, 1), CellOf(open, 3, 1));
  EXPECT_EQ(CellOf(restored, 3, 1), CellOf(open, 3, 1));

  // Saved: record 1 without the blob marker, record 2 untouched.
  TGrid saved = kLevel1;
  saved[CellIndex(14, 1)] = Empty;
  const auto dat = Dat();
  ASSERT_EQ(dat.size(), 2u * kCells);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), dat.begin()));
  EXPECT_TRUE(std::equal(kLevel2.begin(), kLevel2.end(), dat.begin() + kCells));

  // Ctrl+X and Ctrl+Z step through the levels.
  EXPECT_EQ(dumps[2]["Level"].Int(), 2);
  EXPECT_EQ(dumps[2]["Caption"].text, "Editing level 2");
  EXPECT_EQ(dumps[2]["Grid"].text, Hex(kLevel2));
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

TGrid With(TGrid g, int col, int row, std::uint8_t code) {
  g[static_cast<std::size_t>(CellIndex(col, row))] = code;
  return g;
}

std::vector<std::uint8_t> Bytes(const TGrid& first, const TGrid& second) {
  std::vector<std::uint8_t> out(first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

TEST_F(EditorSession, TheLeftButtonDrawsAndShiftMovesTheStart) {
  const std::string script =
      "press ADD\n"            // tile 1: brick
      "click 30 30\n"          // cell (1, 1)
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
  drawn = With(With(drawn, 1, 13, Empty), 6, 8, Start);
  EXPECT_EQ(d[1]["Grid"].text, Hex(drawn));
  EXPECT_EQ(d[1]["CursorCol"].Int(), 12) << "the right click moved the pointer there";

  EXPECT_EQ(d[2]["Caption"].text, "Editing level 1");
  EXPECT_FALSE(d[2]["Unsaved"].boolean);
  EXPECT_EQ(Dat(), Bytes(drawn, kLevel2));
  EXPECT_TRUE(r.Events("messagebox").empty());
}

// Every way out of a level with or without unsaved changes, and each answer to the question.
TEST_F(EditorSession, NothingIsLostWithoutAQuestion) {
  enum class Way { Close, F1, F2, Next, Prev };
  struct WayCase {
    Way way;
    const char* name;
    const char* command;
    int level;  // the level edited
  } ways[] = {
      {Way::Close, "close", "close\n", 1}, {Way::F1, "F1", "press F1\n", 1},
      {Way::F2, "F2", "press F2\n", 1},    {Way::Next, "Next Level", "ctrl X\n", 1},
      {Way::Prev, "Prev Level", "menu Prev Level\n", 2},
  };
  // "" makes no change, so nothing is asked.
  for (const char* answer : {"", "YES", "NO", "CANCEL"}) {
    for (const WayCase& w : ways) {
      SCOPED_TRACE(std::string(w.name) + " " + (*answer ? answer : "unchanged"));
      TearDown();
      SetUp();
      const bool edit = *answer != '\0';
      const bool cancel = std::string(answer) == "CANCEL";
      std::string script = w.level == 2 ? "ctrl X\n" : "";
      if (edit) script += "press ADD\nclick 60 30\nanswer " + std::string(answer) + "\n";
      script += w.command;
      // After Cancel the edit is still there: the close at the end asks again, and drops it.
      if (w.way != Way::Close || cancel) script += "dump\n";
      if (cancel) script += "answer NO\n";
      auto r = simtest::RunSim({"--arg", "--editor"}, script, dir_);
      ASSERT_EQ(r.exitCode, 0) << r.errors;

      const auto boxes = r.Events("messagebox");
      const std::size_t asked = cancel ? 2u : edit ? 1u : 0u;
      ASSERT_EQ(boxes.size(), asked);
      for (const Json& b : boxes) {
        EXPECT_EQ(b["text"].text, "Save changes to level " + std::to_string(w.level) + "?");
        EXPECT_EQ(b["caption"].text, "Murel Vorpa");
      }

      const TGrid& original = w.level == 1 ? kLevel1 : kLevel2;
      const TGrid edited = With(original, 2, 1, Brick);
      const bool saved = std::string(answer) == "YES";
      EXPECT_EQ(Dat(), w.level == 1 ? Bytes(saved ? edited : kLevel1, kLevel2)
                                    : Bytes(kLevel1, saved ? edited : kLevel2));

      const auto dumps = r.Dumps();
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

}  // namespace
}  // namespace vorpa
