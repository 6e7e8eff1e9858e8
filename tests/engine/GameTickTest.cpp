#include <algorithm>
#include <cstring>
#include <utility>

#include "tests/engine/AllocationCounter.h"
#include "tests/engine/BusyLevel.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/Text.h"

namespace vorpa::testing {
namespace {

class TickTest : public EngineTest {
 protected:
  // A quiet level: a brick floor in row 14, the players standing on it, nothing else moving.
  void SetUp() override {
    for (int col = 0; col < kCols; ++col) SetCell(col, 14, Brick);
    SetCell(2, 5, Gem);
    form->PlayerX[1] = 150;
    form->PlayerY[1] = 13 * 24;
    form->PlayerX[2] = 330;
    form->PlayerY[2] = 13 * 24;
    form->AnimStep[1] = 1;
    form->Facing[1] = 4;  // image 5
    form->AnimStep[2] = 2;  // image 2
    form->BulletX = kNoBullet;
    form->PivotX = kNone;
    form->Lives = 0;
    form->FormPaint();
    Run();
  }
  void Run() {
    form->TitleVisible = false;
    app.SetActiveForm(form);
  }
  // What BackBuffer holds after a tick: the painted level with icons and living players.
  tk::Surface ExpectedFrame(int lives, bool player1, bool player2) {
    tk::Surface s = painted_;
    tk::Canvas c(s);
    for (int i = 1; i <= lives; ++i) form->Img.Draw(c, i * 10, 332, 0);
    if (player1) form->Img.Draw(c, form->PlayerX[1], form->PlayerY[1], 5);
    if (player2) form->Img.Draw(c, form->PlayerX[2], form->PlayerY[2], 2);
    return s;
  }
  // The painted level without players.
  void PaintLevel() {
    const int x1 = form->PlayerX[1], x2 = form->PlayerX[2];
    form->PlayerX[1] = form->PlayerX[2] = kInEditor;
    form->FormPaint();
    painted_ = form->BackBuffer.bitmap;
    form->PlayerX[1] = x1;
    form->PlayerX[2] = x2;
  }
  static tk::Font ScoreFont(tk::Color color) {
    tk::Font f;
    f.SetName("Courier");
    f.SetSize(9);
    f.color = color;
    return f;
  }
  // The rows the message crosses show the copied frame and nothing over it.
  bool MessageBandShowsTheFrame() {
    for (int y = 140; y < 220; ++y)
      for (int x = 0; x < kClientWidth; ++x)
        if (form->WindowSurface().Pixel(x, y) != form->BackBuffer.bitmap.Pixel(x, y)) return false;
    return true;
  }

  tk::Surface painted_;
};

TEST_F(TickTest, NothingMovesOnTheTitleScreenOrWhileAnotherWindowIsActive) {
  struct Case {
    bool title, active;
  } cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "title " << c.title << " active " << c.active);
    SetUp();
    form->Lives = 3;
    form->Dead[1] = true;
    form->MessageText = OopsMessage;
    form->MessageX = 200;
    FillParticles(*form);
    SetCell(4, 10, BlobSpawn);
    SetCell(19, 3, Cannon);
    SetCell(6, 6, Pivot);
    form->SetupLevel();
    form->PlayerY[1] = 200;  // in the air: it would fall
    form->Dead[1] = false;
    form->TwoPlayers = true;
    form->BulletX = 300;
    form->BulletY = 80;
    form->WindowSurface().Pixels().assign(form->WindowSurface().Pixels().size(), kSentinel);
    const TGameState before = *form;
    const tk::Surface backBuffer = form->BackBuffer.bitmap;
    form->TitleVisible = c.title;
    app.SetActiveForm(c.active ? form : nullptr);
    form->Timer1Timer();
    const bool runs = !c.title && c.active;
    EXPECT_EQ(DifferingPixels(form->WindowSurface(), tk::Surface(kClientWidth, kClientHeight, kSentinel)) != 0, runs);
    EXPECT_EQ(DifferingPixels(form->BackBuffer.bitmap, backBuffer) != 0, runs);
    if (!runs) {
      EXPECT_EQ(form->Grid, before.Grid);
      EXPECT_EQ(form->PlayerY[1], before.PlayerY[1]);
      EXPECT_EQ(form->BulletX, before.BulletX);
      EXPECT_EQ(form->SpinAngle, before.SpinAngle);
      EXPECT_EQ(form->FireballX, before.FireballX);
      EXPECT_EQ(form->Enemies[1].X, before.Enemies[1].X);
      EXPECT_EQ(form->ParticleCount, before.ParticleCount);
      EXPECT_EQ(form->Particles[1].X, before.Particles[1].X);
      EXPECT_EQ(form->MessageX, before.MessageX);
      EXPECT_EQ(form->RandSeed, before.RandSeed);
    }
  }
}

TEST_F(TickTest, DrawsTheLivesIconsAndTheLivingPlayersThenShowsTheFrame) {
  struct Case {
    int lives;
    bool twoPlayers, dead1, dead2;
  } cases[] = {
      {6, false, false, false},  // six overlapping icons, x = 10 to 83
      {0, false, false, false},
      {-1, true, false, false},
      {12, true, false, false},
      {2, true, true, false},    // the dead player is not drawn, the other plays on
      {1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lives " << c.lives << " two " << c.twoPlayers);
    form->TwoPlayers = c.twoPlayers;
    // A player over the icons shows that the players come after them.
    form->PlayerX[1] = 15;
    form->PlayerY[1] = 320;
    PaintLevel();
    form->Lives = static_cast<std::int8_t>(c.lives);
    form->Dead[1] = c.dead1;
    form->Dead[2] = c.dead2;
    form->Timer1Timer();
    tk::Surface want = ExpectedFrame(std::max(c.lives, 0), !c.dead1, c.twoPlayers && !c.dead2);
    EXPECT_EQ(DifferingPixels(form->BackBuffer.bitmap, want), 0);
    // Two-player games put the scores on the window, so there it differs from BackBuffer.
    if (!c.twoPlayers) {
      EXPECT_EQ(DifferingPixels(form->WindowSurface(), form->BackBuffer.bitmap), 0);
    }
  }
}

TEST_F(TickTest, TwoPlayerGamesShowBothScoresOverTheFrame) {
  struct Case {
    bool twoPlayers, dead;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "two " << c.twoPlayers << " dead " << c.dead);
    form->TwoPlayers = c.twoPlayers;
    form->Dead[1] = form->Dead[2] = c.dead;
    form->Score[1] = 1234;
    form->Score[2] = -7;
    form->MessageX = 2000;  // any message out of sight
    form->Timer1Timer();
    tk::Surface want = form->BackBuffer.bitmap;
    if (c.twoPlayers) {
      // The black shadow goes first, one pixel right and down, so that the white text covers it
      // where they overlap.
      tk::DrawText(want, 6, 6, ScoreFont(tk::kBlack), "Score: 1234");
      tk::DrawText(want, 371, 6, ScoreFont(tk::kBlack), "Score: -7");
      tk::DrawText(want, 5, 5, ScoreFont(tk::kWhite), "Score: 1234");
      tk::DrawText(want, 370, 5, ScoreFont(tk::kWhite), "Score: -7");
      // If DrawText drew nothing, both pictures would match without proving anything.
      ASSERT_GT(DifferingPixels(want, form->BackBuffer.bitmap), 100) << "no text drawn";
    }
    EXPECT_EQ(DifferingPixels(form->WindowSurface(), want), 0);
  }
}

TEST_F(TickTest, TheMessageIsDrawnShadowedAcrossTheMiddleOfTheWindow) {
  form->Dead[1] = true;
  form->MessageText = OopsMessage;
  form->MessageX = 100;
  form->Timer1Timer();
  const int y = 359 / 2 - form->Label1.Height() / 2;
  tk::Font font = form->Label1.font;
  tk::Surface want = form->BackBuffer.bitmap;
  font.color = tk::kBlack;
  tk::DrawText(want, 103, y + 3, font, "Oops! Take care...");
  font.color = tk::kWhite;
  tk::DrawText(want, 100, y, font, "Oops! Take care...");
  ASSERT_GT(DifferingPixels(want, form->BackBuffer.bitmap), 100) << "no text drawn";
  EXPECT_EQ(DifferingPixels(form->WindowSurface(), want), 0);
  EXPECT_EQ(form->MessageX, 95);
}

TEST_F(TickTest, TheMessageRunsThroughItsTwoSequences) {
  struct Case {
    MessageCode code;
    const char* first;
    const char* second;
    bool twoPlayers;
  } cases[] = {
      {OopsMessage, "Oops! Take care...", "...and press SPACE", false},
      {GameOverMessage, "Game Over", "Press F1 to play again", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    form->TwoPlayers = c.twoPlayers;
    form->Dead[1] = form->Dead[2] = true;
    form->MessageText = c.code;
    form->ShowState();
    form->MessageX = 479;
    const int width1 = form->Label1.Width();
    ASSERT_GT(width1, 0);
    // 5 pixels a tick while any of the text is in the window.
    const int steps1 = (479 + width1 + 4) / 5;
    for (int k = 1; k <= steps1; ++k) {
      form->Timer1Timer();
      ASSERT_EQ(form->MessageX, 479 - 5 * k);
      ASSERT_EQ(form->Label1.Caption(), c.first);
    }
    form->Timer1Timer();
    EXPECT_EQ(form->Label1.Caption(), c.second);
    EXPECT_EQ(form->MessageX, 479);
    const int width2 = form->Label1.Width();
    const int steps2 = (479 + width2 + 4) / 5;
    for (int k = 1; k <= steps2; ++k) form->Timer1Timer();
    EXPECT_EQ(form->MessageX, 479 - 5 * steps2);
    // Then it stays out of sight until the next death.
    for (int k = 0; k < 20; ++k) form->Timer1Timer();
    EXPECT_EQ(form->MessageX, 479 - 5 * steps2);
    EXPECT_EQ(form->Label1.Caption(), c.second);
    EXPECT_TRUE(MessageBandShowsTheFrame());
  }
}

// A local game never goes back to the title: once play runs, its picture's memory is given back.
TEST_F(TickTest, TheTitlePictureGoesOnceALocalGamePlays) {
  form->Title.bitmap.Resize(kClientWidth, kClientHeight);
  form->TitleVisible = true;
  form->Timer1Timer();
  EXPECT_EQ(form->Title.bitmap.Width(), kClientWidth) << "the title still shows";
  Run();
  form->Timer1Timer();
  EXPECT_EQ(form->Title.bitmap.Width(), 0);
  EXPECT_TRUE(form->Title.bitmap.Pixels().empty());
  EXPECT_FALSE(form->Title.Visible);
}

TEST_F(TickTest, NoMessageWhileAPlayerOfTheGameLives) {
  form->TwoPlayers = true;
  form->Dead[1] = true;
  form->MessageText = OopsMessage;
  form->MessageX = 100;
  form->Timer1Timer();
  EXPECT_EQ(form->MessageX, 100);
  EXPECT_TRUE(MessageBandShowsTheFrame());
}

// What may happen between two ticks of the busy level.
struct Between {
  const char* what;
  void (*between)(TForm1&, int tick);
};
const Between kBetweenTicks[] = {
    {"the busy level running", [](TForm1&, int) {}},
    {"particles refilled now and then",
     [](TForm1& f, int t) {
       if (t % 7 == 3) FillParticles(f);
     }},
    {"everybody dead, the message running",
     [](TForm1& f, int t) {
       if (t != 0) return;
       f.Dead[1] = f.Dead[2] = true;
       f.MessageText = OopsMessage;
       f.MessageX = 300;
     }},
    {"one player, no scores over the frame",
     [](TForm1& f, int t) {
       if (t == 0) f.TwoPlayers = false;
     }},
    {"BackBuffer written by hand",
     [](TForm1& f, int t) {
       if (t % 5 == 2) f.BackBuffer.bitmap.SetPixel(200 + t, 100, tk::Rgb(1, 2, 3));
     }},
    {"the backdrop changed under the cells",
     [](TForm1& f, int t) {
       if (t % 5 == 1) f.bImg.bitmap.SetPixel(30 + t, 310, tk::Rgb(9, 8, 7));
     }},
    {"a full repaint in between",
     [](TForm1& f, int t) {
       if (t % 6 == 4) f.FormPaint();
     }},
};

struct TickWindow {
  tk::HeadlessBackend backend;
  tk::Application app{backend};
  TForm1 form{app, test::PlayAlone()};
};

// Two busy windows side by side: one copies only what changed, the other is made to copy the
// whole frame every tick by a write access to its window between ticks. Their windows must
// agree after every tick, whatever happened in between.
TEST(TickFrames, ThePartialCopyShowsWhatAWholeCopyShows) {
  for (const Between& c : kBetweenTicks) {
    TickWindow partial, whole;
    BuildBusyLevel(partial.form);
    BuildBusyLevel(whole.form);
    for (int t = 0; t < 40; ++t) {
      c.between(partial.form, t);
      c.between(whole.form, t);
      whole.form.WindowSurface().Pixels();  // counts as a change: the next copy is whole
      partial.form.Timer1Timer();
      whole.form.Timer1Timer();
      ASSERT_EQ(std::as_const(partial.form.WindowSurface()).Pixels(),
                std::as_const(whole.form.WindowSurface()).Pixels())
          << c.what << ", tick " << t;
    }
  }
}

// The damage the frame reports holds every pixel of the window that differs from the frame
// before, so a backend that sends only the damage shows the frame; a write to the window between
// ticks (by hand, or a full repaint), which the drawing cannot know of, leaves the frame with no
// account of its damage.
TEST(TickFrames, TheDamageHoldsEveryPixelTheFrameChanged) {
  for (const Between& c : kBetweenTicks) {
    for (const bool handWritten : {false, true}) {
      TickWindow w;
      BuildBusyLevel(w.form);
      const tk::Surface& shown = w.form.WindowSurface();
      for (int t = 0; t < 30; ++t) {
        // The frame a backend was last given.
        const tk::Surface before = shown;
        const std::uint64_t version = shown.Version();
        c.between(w.form, t);
        if (handWritten && t % 4 == 1) w.form.WindowSurface().SetPixel(7, 7, tk::Rgb(5, 5, 5));
        const bool written = shown.Version() != version;
        w.form.Timer1Timer();
        if (written) {
          EXPECT_FALSE(shown.DamageCovers(version)) << c.what << ", tick " << t;
          continue;
        }
        ASSERT_TRUE(shown.DamageCovers(version)) << c.what << ", tick " << t;
        tk::Rect rects[tk::TileDamage::kRects];
        const int n = shown.Damage().Rects(rects, tk::TileDamage::kRects);
        int missed = 0;
        for (int y = 0; y < kClientHeight; ++y) {
          for (int x = 0; x < kClientWidth; ++x) {
            if (before.Pixel(x, y) == shown.Pixel(x, y)) continue;
            const bool held = std::any_of(rects, rects + n, [&](const tk::Rect& r) {
              return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
            missed += held ? 0 : 1;
          }
        }
        ASSERT_EQ(missed, 0) << c.what << ", tick " << t;
      }
    }
  }
}

// The step changes the state alone: neither picture is touched until the frame is drawn, which
// then shows what the step left, as the partial copy test above proves frame by frame.
TEST(TickFrames, TheStepDrawsNothing) {
  tk::HeadlessBackend backend;
  tk::Application app(backend);
  TForm1 form(app, {});
  BuildBusyLevel(form);
  form.BulletX = 300;
  form.BulletY = 3 * 24 + 10;  // flying into the bricks of row 3
  for (int t = 0; t < 30; ++t) {
    const TGameState before = form;
    const std::uint64_t back = form.BackBuffer.bitmap.Version();
    const std::uint64_t window = std::as_const(form.WindowSurface()).Version();
    form.PlayStep();
    EXPECT_EQ(form.BackBuffer.bitmap.Version(), back) << "tick " << t;
    EXPECT_EQ(std::as_const(form.WindowSurface()).Version(), window) << "tick " << t;
    ASSERT_NE(form.Repaints.begin(), form.Repaints.end()) << "tick " << t << ": nothing to repaint";
    EXPECT_NE(std::memcmp(&before.Enemies, &form.Enemies, sizeof before.Enemies), 0);
    form.DrawFrame();
  }
}

TEST(TickAllocations, BusyTicksAllocateNothing) {
  tk::HeadlessBackend backend;
  tk::Application app(backend);
  TForm1 form(app, test::PlayAlone());
  BuildBusyLevel(form);
  {
    // The counter itself counts.
    CountAllocations(true);
    int* volatile probe = new int(1);
    delete probe;
    CountAllocations(false);
    ASSERT_EQ(AllocationsCounted(), 1);
  }
  for (int phase = 0; phase < 2; ++phase) {
    if (phase == 1) {
      // Everybody dead: the message runs through its texts.
      form.Dead[1] = form.Dead[2] = true;
      form.MessageText = GameOverMessage;
      form.MessageX = 479;
    }
    for (int i = 0; i < 5; ++i) form.Timer1Timer();  // the fonts are opened on first use
    CountAllocations(true);
    for (int i = 0; i < 1500; ++i) {
      form.Timer1Timer();
      if (i % 100 == 0) FillParticles(form);
    }
    CountAllocations(false);
    EXPECT_EQ(AllocationsCounted(), 0) << "phase " << phase;
  }
}

}  // namespace
}  // namespace vorpa::testing
