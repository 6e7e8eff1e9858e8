/*
 * Checks how single cells, lists of recorded repaints and whole frames are painted, pixel by
 * pixel. The tests set Grid and the players on the fixture's form, paint at once or through
 * Repaints and ApplyRepaints, then compare BackBuffer with a picture predicted from the backdrop,
 * the image list and the cell codes. Pixels nobody should touch must keep kSentinel, so painting
 * too much fails like painting too little. BackBuffer lives as long as the form, so tests that
 * loop over cases put it back to a known state first.
 */
#include <set>

#include "tests/engine/EngineFixture.h"

namespace vorpa::testing {
namespace {

using Cells = std::set<std::pair<int, int>>;

// The prediction reads Grid and the backdrop when the check runs, not when the repaint ran. A
// change to either after the last repaint therefore counts as wrong pixels.
class DrawingTest : public EngineTest {
 protected:
  // The image a repaint shows in a cell holding code: none for Empty and the codes without
  // a picture, the standing player for Start.
  static int ImageFor(std::uint8_t code) {
    if (code == Empty) return -1;
    if (code == Start) return 0;
    // No upper bound is applied: code 200 gives image 208. CellPixel then shows the backdrop
    // wherever ImageTransparent reports that image as transparent.
    return code + 8;
  }

  // BackBuffer holds exactly the repainted cells and the sentinel elsewhere.
  void ExpectRepainted(const Cells& cells, const char* what) {
    // Wrong pixels are summed and checked once, so a bad repaint gives one failure with its size
    // instead of thousands.
    int wrong = 0;
    const tk::Surface& bb = form->BackBuffer.bitmap;
    for (int y = 0; y < bb.Height(); ++y) {
      for (int x = 0; x < bb.Width(); ++x) {
        const int col = x / 24, row = y / 24;
        tk::Color want = kSentinel;
        if (cells.count({col, row}))
          want = CellPixel(ImageFor(Cell(col, row)), x, y, col * 24, row * 24);
        wrong += bb.Pixel(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }
};

TEST_F(DrawingTest, RedrawCellShowsTheBackdropAndTheTileThroughItsMask) {
  // The codes go to columns 0, 2, 4 up to 16. The columns between them stay sentinel, so a tile
  // that spills sideways is caught. Code 200 lands in column 12, whose middle pixel is checked
  // again below without the help of ImageFor.
  const std::uint8_t codes[] = {Empty, Brick, Gem, BulletImage, FaceSpawn, 30, 200, 254, Start};
  int col = 0;
  Cells cells;
  for (std::uint8_t code : codes) {
    SetCell(col, 3, code);
    form->RedrawCell(col, 3);
    cells.insert({col, 3});
    col += 2;
  }
  ExpectRepainted(cells, "tiles");
  // Codes without a picture are plain backdrop, Start the standing player.
  EXPECT_EQ(form->BackBuffer.bitmap.Pixel(12 * 24 + 12, 3 * 24 + 12), BackdropPattern(12 * 24 + 12, 3 * 24 + 12));
}

// A repaint of a cell that still holds what its last repaint put there may be left out; one
// after anything else reached the cell must paint it again.
TEST_F(DrawingTest, ARepaintAfterAnythingReachedTheCellPaintsItAgain) {
  const struct {
    const char* what;
    void (*between)(TForm1& f, int x, int y);
  } cases[] = {
      {"nothing", [](TForm1&, int, int) {}},
      {"a sprite over it", [](TForm1& f, int x, int y) { f.DrawImage(5, x + 5, y + 7); }},
      {"a sprite reaching in from above and left",
       [](TForm1& f, int x, int y) { f.DrawImage(9, x - 20, y - 20); }},
      {"a pixel set in BackBuffer",
       [](TForm1& f, int x, int y) { f.BackBuffer.bitmap.SetPixel(x + 3, y + 3, kSentinel); }},
      {"a fill of BackBuffer",
       [](TForm1& f, int x, int y) {
         f.BackBuffer.canvas.brush.color = kSentinel;
         f.BackBuffer.canvas.FillRect({x, y, x + 24, y + 24});
       }},
      {"the backdrop changed",
       [](TForm1& f, int x, int y) { f.bImg.bitmap.SetPixel(x + 4, y + 4, tk::Rgb(9, 9, 9)); }},
      {"the cell's code changed",
       [](TForm1& f, int x, int y) { f.Grid[CellIndex(x / 24, y / 24)] = Gem; }},
  };
  for (const auto& c : cases) {
    // Cell (0, 0) adds the corner: the sprite drawn at x - 20, y - 20 then starts at -20, -20 and
    // has to be clipped, while for cell (4, 6) it starts at 76, 124.
    for (const auto& [col, row] : {std::pair{4, 6}, std::pair{0, 0}}) {
      const int x = col * 24, y = row * 24;
      SetCell(col, row, Brick);
      // This first repaint gives the second one something it could leave out. It also clears what
      // the previous case left in the cell.
      form->RedrawCell(col, row);
      c.between(*form, x, y);
      form->RedrawCell(col, row);
      int wrong = 0;
      // Only the cell's own 24 by 24 pixels are compared, because a sprite may also have marked
      // its neighbours, which the second repaint does not cover.
      for (int py = y; py < y + 24; ++py) {
        for (int px = x; px < x + 24; ++px) {
          wrong += form->BackBuffer.bitmap.Pixel(px, py) !=
                   CellPixel(ImageFor(Cell(col, row)), px, py, x, y);
        }
      }
      EXPECT_EQ(wrong, 0) << c.what << ", cell " << col << ", " << row;
    }
  }
}

TEST_F(DrawingTest, RedrawCellOutsideTheGridChangesNothing) {
  form->Grid.fill(Brick);
  // Valid columns are 0 to 19 and rows 0 to 14. Some pairs break one bound only, such as (19, 15),
  // so checking just the column or just the row is not enough.
  const std::pair<int, int> outside[] = {{20, 0}, {-1, 5}, {0, 15}, {0, -1}, {19, 15}, {-100, -100}};
  for (auto [col, row] : outside) form->RedrawCell(col, row);
  ExpectRepainted({}, "outside");
}

TEST_F(DrawingTest, RepaintAroundCoversTheNineCellsAroundThePixelsCell) {
  struct Case {
    int x, y;
    Cells cells;
  } cases[] = {
      {100, 100, {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}}},
      // -6 div 24 is 0: around cell (0, 1).
      {-6, 30, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
      // -30 div 24 is -1: only column 0 is left.
      {-30, 30, {{0, 0}, {0, 1}, {0, 2}}},
      {478, 358, {{18, 13}, {19, 13}, {18, 14}, {19, 14}}},
      {1000, 100, {}},  // a player in the editor
  };
  form->Grid.fill(Gem);
  for (const Case& c : cases) {
    // Without this reset, cells painted for the previous case would count as painted too much in
    // this one.
    form->BackBuffer.bitmap.Pixels().assign(form->BackBuffer.bitmap.Pixels().size(), kSentinel);
    // Around only records the cells; nothing reaches BackBuffer until ApplyRepaints. For (478,
    // 358) the pixel's cell is (19, 14), so column 20 and row 15 drop out and four cells remain.
    form->Repaints.Around(*form, c.x, c.y);
    form->ApplyRepaints();
    ExpectRepainted(c.cells, (std::to_string(c.x) + "," + std::to_string(c.y)).c_str());
  }
}

TEST_F(DrawingTest, RepaintAroundPlayersCoversBothPlayersEvenAlone) {
  form->TwoPlayers = false;
  form->Dead[2] = true;
  form->PlayerX[1] = 30;   // cell (1, 1)
  form->PlayerY[1] = 30;
  form->PlayerX[2] = 250;  // cell (10, 10)
  form->PlayerY[2] = 245;
  form->Repaints.AroundPlayers(*form);
  form->ApplyRepaints();
  Cells cells;
  // The blocks span columns and rows 0 to 2 and 9 to 11. They share no cell, so leaving out either
  // player would leave nine cells unpainted.
  for (int d = -1; d <= 1; ++d)
    for (int e = -1; e <= 1; ++e) {
      cells.insert({1 + d, 1 + e});
      cells.insert({10 + d, 10 + e});
    }
  ExpectRepainted(cells, "both players");
}

// The steps record; the drawing replays the list later, when the state may have moved on. What
// it paints must be what the step saw, in the step's order.
TEST_F(DrawingTest, RecordedRepaintsPaintWhatTheStepSawInItsOrder) {
  struct Case {
    const char* what;
    void (*record)(TForm1& f);  // onto a level with a gem in cell (4, 4)
    void (*draw)(TForm1& f);    // the same, drawn at once
  } cases[] = {
      {"a cell keeps the code it held when recorded",
       [](TForm1& f) {
         f.Repaints.Cell(f, 4, 4);
         // Changed after recording: a replay that looked the code up in Grid would paint an empty
         // cell instead of the gem.
         f.Grid[CellIndex(4, 4)] = Empty;
       },
       [](TForm1& f) { f.RedrawCell(4, 4); }},
      {"a picture, then its cell painted over it",
       [](TForm1& f) {
         f.Repaints.Image(5, 100, 100);
         f.Repaints.Cell(f, 4, 4);
       },
       [](TForm1& f) {
         f.DrawImage(5, 100, 100);
         f.RedrawCell(4, 4);
       }},
      {"a cell, then a picture over it",
       [](TForm1& f) {
         f.Repaints.Cell(f, 4, 4);
         f.Repaints.Image(5, 100, 100);
       },
       [](TForm1& f) {
         f.RedrawCell(4, 4);
         f.DrawImage(5, 100, 100);
       }},
      {"the whole level as it was when recorded, over what came before",
       [](TForm1& f) {
         // The direct version has no counterpart for this picture, since the level recorded next
         // must cover it completely.
         f.Repaints.Image(5, 300, 200);
         f.Repaints.Level(f);
         f.Repaints.Image(5, 100, 100);
         f.Grid[CellIndex(4, 4)] = Brick;
         // The level must still show player 1 at 30, where the setup put him when it was recorded.
         f.PlayerX[1] = 200;
       },
       [](TForm1& f) {
         f.FormPaint();
         f.DrawImage(5, 100, 100);
       }},
  };
  for (const Case& c : cases) {
    tk::Surface want;
    // The direct run has to come first: it fills want, which the recorded run is compared with.
    // Both start from the same pixels, grid and player position, because the callbacks change some
    // of these.
    for (bool recorded : {false, true}) {
      form->BackBuffer.bitmap.Pixels().assign(form->BackBuffer.bitmap.Pixels().size(), kSentinel);
      form->Grid.fill(Empty);
      SetCell(4, 4, Gem);
      form->PlayerX[1] = 30;
      form->PlayerY[1] = 30;
      if (recorded) {
        c.record(*form);
        const std::uint64_t untouched = form->BackBuffer.bitmap.Version();
        form->ApplyRepaints();
        EXPECT_NE(form->BackBuffer.bitmap.Version(), untouched) << c.what;
        EXPECT_EQ(DifferingPixels(form->BackBuffer.bitmap, want), 0) << c.what;
        // Applying must also empty the list, or the next frame would paint these entries again.
        EXPECT_EQ(form->Repaints.begin(), form->Repaints.end()) << c.what << ": left over";
      } else {
        c.draw(*form);
        want = form->BackBuffer.bitmap;
      }
    }
  }
}

TEST_F(DrawingTest, FormPaintBuildsTheWholeFrameAndShowsItInTheWindow) {
  struct Case {
    bool twoPlayers, dead1, dead2;
  } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    // Codes 1 to 36 repeat across the grid, with Start in place of 0: cells 0, 37 and 74 hold
    // Start, cell 38 holds code 1.
    for (int i = 0; i < kCells; ++i) form->Grid[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 37 == 0 ? Start : i % 37);
    SetCell(5, 5, 240);
    form->TwoPlayers = c.twoPlayers;
    form->Dead[1] = c.dead1;
    form->Dead[2] = c.dead2;
    // Player 1 straddles four cells with tiles; player 2 overlaps player 1.
    form->PlayerX[1] = 100;
    form->PlayerY[1] = 110;
    // The player's image is AnimStep plus Facing: 2 + 4 gives image 6 here, and 1 + 0 gives image
    // 1 for player 2.
    form->AnimStep[1] = 2;
    form->Facing[1] = 4;
    form->PlayerX[2] = 106;
    form->PlayerY[2] = 115;
    form->AnimStep[2] = 1;
    form->Facing[2] = 0;
    form->FormPaint();

    // Expected: backdrop, then every cell's image, then player 1, then player 2.
    tk::Surface want(kClientWidth, kClientHeight);
    for (int y = 0; y < kClientHeight; ++y)
      for (int x = 0; x < kClientWidth; ++x)
        want.SetPixel(x, y, CellPixel(ImageFor(Cell(x / 24, y / 24)), x, y, x / 24 * 24, y / 24 * 24));
    tk::Canvas canvas(want);
    // The dead flags play no part in the expected frame: a full repaint shows player 1 even when
    // dead, and player 2 whenever two play. Drawing player 2 last puts him on top where they
    // overlap.
    form->Img.Draw(canvas, 100, 110, 6);
    if (c.twoPlayers) form->Img.Draw(canvas, 106, 115, 1);
    EXPECT_EQ(DifferingPixels(form->BackBuffer.bitmap, want), 0)
        << c.twoPlayers << c.dead1 << c.dead2;
    ASSERT_EQ(form->WindowSurface().Width(), kClientWidth);
    ASSERT_EQ(form->WindowSurface().Height(), kClientHeight);
    // This holds for two players as well, since a full repaint puts no scores over the window,
    // unlike a tick.
    EXPECT_EQ(DifferingPixels(form->WindowSurface(), form->BackBuffer.bitmap), 0);
  }
}

}  // namespace
}  // namespace vorpa::testing
