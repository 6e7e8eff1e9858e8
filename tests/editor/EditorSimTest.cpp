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

using simtest::Json;

const TGrid kLevel1 = test::MakeGrid({"####################", "#..g..........b....#", ".", ".", ".",
                                      ".", ".", ".", ".", ".", ".", ".", ".",
                                      "#@................D#", "####################"});
const TGrid kLevel2 = test::MakeGrid({"#####", "#@.E#", "#####"});

std::string Hex(const TGrid& g) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : g) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::vector<std::uint32_t> CellOf(const simtest::Png& png, int col, int row) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) {
      out.push_back(png.At(col * kCellSize + x, row * kCellSize + y));
    }
  }
  return out;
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

}  // namespace
}  // namespace vorpa
