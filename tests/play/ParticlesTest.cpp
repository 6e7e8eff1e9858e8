// The particle store, its motion and blending, the random source and the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/play/Effects.h"
#include "game/play/Particles.h"

namespace vorpa {
namespace {

// Each expected value is the new seed times n, divided by 2^32 and cut to a whole number. The
// second draw gives 134775814 * 360 / 2^32 = 11.3, so 11. The seed steps before it is used, so a
// fresh state, whose seed is 0, draws from seed 1.
TEST(Random, FirstValuesOfTheUnseededGenerator) {
  // seed 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762
  struct Draw {
    int n;
    int expected;
  };
  const Draw draws[] = {{360, 0}, {360, 11}, {100, 86}, {360, 72}, {100, 27}, {1, 0}};
  TGameState s;
  for (const Draw& d : draws) EXPECT_EQ(Random(s, d.n), d.expected);
  // The last draw, with bound 1, can only return 0, yet it must still step the seed. The final
  // seed therefore proves six steps.
  EXPECT_EQ(s.RandSeed, 2884733762u);
}

// A seed of 2^31 or more read as a signed number would be negative and give a draw below 0. A
// thousand draws take the seed through both halves of its range.
TEST(Random, StaysBelowItsBoundForLargeSeeds) {
  TGameState s;
  s.RandSeed = 0xFFFFFFF0u;
  for (int i = 0; i < 1000; ++i) {
    const int v = Random(s, 7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}

// The arguments after the state are x, y, the angle in degrees, red, green, blue, speed, drag,
// alpha and fade. Gravity is not among them: the particle copies it from the state when it is
// spawned, so the state's value has to be set first. The store counts from 1, so the first
// particle is in slot 1.
TEST(SpawnParticle, ConvertsTheAngleWith314AndTakesTheGravity) {
  TGameState s;
  s.ParticleGravity = 0.1;
  SpawnParticle(s, 10, 20, 90, 1, 2, 3, 1.5, 0.25, 1.0, 0.05);
  ASSERT_EQ(s.ParticleCount, 1);
  const TParticle& q = s.Particles[1];
  EXPECT_EQ(q.X, 10.0);
  EXPECT_EQ(q.Y, 20.0);
  // 3.14 instead of pi leaves the direction a hair off straight down.
  EXPECT_DOUBLE_EQ(q.DirX, std::cos(90 * 3.14 / 180));
  // cos(90 * 3.14 / 180) is about 0.0008, while with the true pi it would be almost exactly 0.
  // This line fails if the constant is made more precise.
  EXPECT_GT(q.DirX, 0.0007);
  EXPECT_DOUBLE_EQ(q.DirY, std::sin(90 * 3.14 / 180));
  EXPECT_EQ(q.Red, 1);
  EXPECT_EQ(q.Green, 2);
  EXPECT_EQ(q.Blue, 3);
  EXPECT_EQ(q.Speed, 1.5);
  EXPECT_EQ(q.Drag, 0.25);
  EXPECT_EQ(q.Alpha, 1.0);
  EXPECT_EQ(q.Fade, 0.05);
  EXPECT_EQ(q.Gravity, 0.1);
}

// The second burst puts one particle in the last slot, 1000, and has no room for the other. The
// random source is shared, so a full store must not change how many numbers are drawn, or
// everything drawn afterwards would differ.
TEST(SpawnBurst, The1001stParticleIsDroppedButItsAngleIsStillDrawn) {
  TGameState s;
  SpawnBurst(s, 999, 0, 0, 0, 360, 0, 0, 0, 1, 0, 1, 0.1);
  ASSERT_EQ(s.ParticleCount, 999);
  SpawnBurst(s, 2, 5, 5, 0, 360, 0, 0, 0, 1, 0, 1, 0.1);
  EXPECT_EQ(s.ParticleCount, 1000);
  EXPECT_EQ(s.Particles[1000].X, 5.0);

  TGameState reference;
  // Only the number of draws matters here: 999 for the first burst and 2 for the second. The bound
  // passed to Random has no effect on the seed.
  for (int i = 0; i < 1001; ++i) Random(reference, 360);
  EXPECT_EQ(s.RandSeed, reference.RandSeed);
}

// The upper bound is never reached: the angle is the lower bound plus a draw below the difference,
// here -130 + 0..89, which gives -130 to -41. Rounding takes away the small error of going through
// the cosine and sine.
TEST(SpawnBurst, AnglesStayWithinLoAndHi) {
  TGameState s;
  SpawnBurst(s, 500, 0, 0, -130, -40, 0, 0, 0, 1, 0, 1, 0.1);
  for (int i = 1; i <= s.ParticleCount; ++i) {
    // Back from the direction to whole degrees.
    const double degrees = std::atan2(s.Particles[i].DirY, s.Particles[i].DirX) * 180 / 3.14;
    EXPECT_GE(std::lround(degrees), -130);
    EXPECT_LE(std::lround(degrees), -41);
  }
}

TEST(SpawnBurst, NothingForACountOfZeroOrLess) {
  TGameState s;
  SpawnBurst(s, 0, 0, 0, 0, 360, 0, 0, 0, 1, 0, 1, 0.1);
  SpawnBurst(s, -3, 0, 0, 0, 360, 0, 0, 0, 1, 0, 1, 0.1);
  EXPECT_EQ(s.ParticleCount, 0);
  // An unchanged seed shows that no angle was drawn either.
  EXPECT_EQ(s.RandSeed, 0u);
}

TEST(RemoveParticle, ClosesTheGapInSpawnOrder) {
  TGameState s;
  // The x position serves as a label, so the checks below can tell which particle ended up in
  // which slot.
  for (int x : {1, 2, 3}) SpawnParticle(s, x, 0, 0, 0, 0, 0, 0, 0, 1, 0.1);
  RemoveParticle(s, 1);
  ASSERT_EQ(s.ParticleCount, 2);
  EXPECT_EQ(s.Particles[1].X, 2.0);
  EXPECT_EQ(s.Particles[2].X, 3.0);
  RemoveParticle(s, 2);
  ASSERT_EQ(s.ParticleCount, 1);
  EXPECT_EQ(s.Particles[1].X, 2.0);
}

// A particle goes when its alpha, after the move's fade, is less than the fade itself. With 0.06,
// move 15 leaves 0.10 and move 16 leaves 0.04, so it goes on move 16. With 0.1, 0.05 and 0.01 the
// alpha comes out nominally equal to the fade after 9, 19 and 99 moves, and rounding decides: the
// first lives one move more, the other two go. Summing the fades in another way or in another type
// can therefore change these counts.
TEST(MoveParticles, LifetimeIsSetByTheFade) {
  struct Case {
    double fade;
    int removedByMove;
  };
  for (const Case c : {Case{0.1, 10}, Case{0.06, 16}, Case{0.05, 19}, Case{0.03, 33},
                       Case{0.01, 99}}) {
    TGameState s;
    SpawnParticle(s, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, c.fade);
    int moves = 0;
    // The limit of 1000 moves turns a particle that never expires into a failed check instead of
    // an endless loop.
    while (s.ParticleCount > 0 && moves < 1000) {
      MoveParticles(s);
      ++moves;
    }
    EXPECT_EQ(moves, c.removedByMove) << "fade " << c.fade;
  }
}

TEST(MoveParticles, MovesAlongTheOldDirectionThenBendsAndSlows) {
  TGameState s;
  s.ParticleGravity = 0.3;
  SpawnParticle(s, 100, 50, 0, 0, 0, 0, 1.4, 0.1, 1.0, 0.06);
  MoveParticles(s);
  const TParticle& q = s.Particles[1];
  EXPECT_DOUBLE_EQ(q.X, 101.4);
  EXPECT_DOUBLE_EQ(q.Y, 50.0);  // DirY was 0 for this move
  EXPECT_DOUBLE_EQ(q.DirY, 0.3);
  EXPECT_DOUBLE_EQ(q.Speed, 1.3);
  EXPECT_DOUBLE_EQ(q.Alpha, 0.94);
  for (int i = 0; i < 13; ++i) MoveParticles(s);
  // After 14 moves alpha is 1 - 14 * 0.06 = 0.16, still above the fade, and the next move leaves
  // 0.10. The particle thus stays in slot 1, and q, which refers to the slot, goes on showing it.
  ASSERT_EQ(s.ParticleCount, 1);
  EXPECT_EQ(q.Speed, 0.0);  // 1.4 less 14 drags, never negative
  const double x = q.X, y = q.Y;
  MoveParticles(s);
  EXPECT_EQ(q.X, x);
  EXPECT_EQ(q.Y, y);
}

// When the first particle goes, the second slides into slot 1. A loop that stepped on to slot 2
// regardless would leave it at 10 instead of 11.
TEST(MoveParticles, AnExpiredParticleDoesNotMakeTheNextOneSkipItsMove) {
  TGameState s;
  SpawnParticle(s, 0, 0, 0, 0, 0, 0, 1, 0, 1.0, 0.6);   // gone after one move
  SpawnParticle(s, 10, 0, 0, 0, 0, 0, 1, 0, 1.0, 0.01);
  MoveParticles(s);
  ASSERT_EQ(s.ParticleCount, 1);
  EXPECT_DOUBLE_EQ(s.Particles[1].X, 11.0);
}

TEST(MoveParticles, ExpiriesThroughoutTheStoreKeepTheSurvivorsInSpawnOrder) {
  // Runs of particles that expire now, later or never, the last one expiring too.
  TGameState s;
  // Of every ten particles, the five with 0.6 go on the first move and the two with 0.3 on the
  // third, when alpha falls to 0.1. The count runs 500, 500, 300, 300.
  const double fades[] = {0.6, 0.6, 0.01, 0.6, 0.3, 0.01, 0.01, 0.6, 0.3, 0.6};
  for (int i = 0; i < 1000; ++i) {
    SpawnParticle(s, i, 0, 0, 0, 0, 0, 1, 0, 1.0, fades[i % 10]);
  }
  // The copy is taken after all the spawning, so both stores start out identical and can be
  // compared slot by slot after each move.
  TGameState reference = s;
  for (int move = 0; move < 4; ++move) {
    MoveParticles(s);
    // The same move one particle at a time, removing each expired one where it stands.
    for (int i = 1; i <= reference.ParticleCount;) {
      TParticle& q = reference.Particles[i];
      q.X += q.DirX * q.Speed;
      q.Y += q.DirY * q.Speed;
      q.DirY += q.Gravity;
      q.Speed = std::max(0.0, q.Speed - q.Drag);
      q.Alpha -= q.Fade;
      // The index moves on only past a survivor. After a removal the next particle stands in the
      // same slot and has yet to be moved.
      if (q.Alpha >= q.Fade) {
        ++i;
      } else {
        RemoveParticle(reference, i);
      }
    }
    ASSERT_EQ(s.ParticleCount, reference.ParticleCount) << "move " << move;
    for (int i = 1; i <= s.ParticleCount; ++i) {
      ASSERT_EQ(s.Particles[i].X, reference.Particles[i].X) << "move " << move << " at " << i;
      ASSERT_EQ(s.Particles[i].Alpha, reference.Particles[i].Alpha);
    }
  }
  EXPECT_EQ(s.ParticleCount, 300) << "only the slow-fading three in ten are left";
}

// Each test gets a fresh black window of 479 by 359 pixels. The canvas is built on the surface, so
// the surface has to be declared before it. Drawing goes through the canvas and the checks read
// the surface.
class Window : public ::testing::Test {
 protected:
  tk::Surface surface{479, 359, tk::kBlack};
  tk::Canvas canvas{surface};
};

// Each channel becomes old * (1 - alpha) + ink * alpha, cut to a whole number and not rounded. An
// alpha of 1 leaves nothing of the old colour.
TEST_F(Window, BlendPixelMixesEachChannelAndTruncates) {
  BlendPixel(canvas, 5, 5, 200, 100, 50, 0.5);
  EXPECT_EQ(surface.Pixel(5, 5), tk::Rgb(100, 50, 25));
  BlendPixel(canvas, 5, 5, 1, 2, 3, 1.0);
  EXPECT_EQ(surface.Pixel(5, 5), tk::Rgb(1, 2, 3));
  surface.SetPixel(6, 6, tk::Rgb(255, 255, 255));
  BlendPixel(canvas, 6, 6, 0, 0, 0, 0.3);  // 255 * 0.7 = 178.5
  EXPECT_EQ(surface.Pixel(6, 6), tk::Rgb(178, 178, 178));
}

TEST_F(Window, BlendPixelClampsWhatFallsOutsideTheChannel) {
  // Alphas no effect uses, to reach every side of the clamp: below 0 and above 255 by a
  // little and by more than an int holds, and a NaN.
  struct Case {
    int old, ink;
    double alpha;
    int expected;
  };
  // The limits have to be applied before the result becomes an int, because C++ leaves the
  // conversion of a NaN or of a double too large for an int undefined. An ink of 1 with alpha 1e10
  // has to end at 255, and a NaN counts as 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0, 200, 2.0, 255},  {255, 0, 2.0, 0},    {0, 255, -0.5, 0},
                        {0, 255, -0.001, 0}, {0, 1, 1e10, 255},   {255, 0, 1e10, 0},
                        {100, 100, nan, 0},  {0, 255, 1e300, 255}};
  for (const Case& c : cases) {
    surface.SetPixel(7, 7, tk::Rgb(c.old, c.old, c.old));
    BlendPixel(canvas, 7, 7, c.ink, c.ink, c.ink, c.alpha);
    EXPECT_EQ(surface.Pixel(7, 7), tk::Rgb(c.expected, c.expected, c.expected))
        << "old " << c.old << " ink " << c.ink << " alpha " << c.alpha;
  }
}

TEST_F(Window, BlendPixelOutsideTheClientAreaChangesNothing) {
  const tk::Surface before = surface;
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {479, 0}, {0, 359}}) {
    BlendPixel(canvas, x, y, 255, 255, 255, 1.0);
  }
  // The whole picture is compared, because a write just past the end of a row could show up at
  // some other pixel.
  EXPECT_EQ(surface.Pixels(), before.Pixels());
}

TEST_F(Window, ABrightParticleIsACrossAndAFadedOneAPoint) {
  TGameState s;
  SpawnParticle(s, 10, 10, 0, 200, 100, 50, 0, 0, 1.0, 0.1);
  SpawnParticle(s, 30, 10, 0, 200, 100, 50, 0, 0, 0.5, 0.1);  // exactly 0.5: no cross
  DrawParticles(s, canvas);
  EXPECT_EQ(surface.Pixel(10, 10), tk::Rgb(200, 100, 50));
  // The four arms are blended with 0.4 of the particle's alpha: 200 * 0.4 = 80, 100 * 0.4 = 40 and
  // 50 * 0.4 = 20. Only an alpha above 0.5 gets arms, and the corners between them stay untouched.
  for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}}) {
    EXPECT_EQ(surface.Pixel(x, y), tk::Rgb(80, 40, 20)) << x << "," << y;
  }
  EXPECT_EQ(surface.Pixel(11, 11), tk::kBlack);
  EXPECT_EQ(surface.Pixel(30, 10), tk::Rgb(100, 50, 25));
  EXPECT_EQ(surface.Pixel(31, 10), tk::kBlack);
}

TEST_F(Window, EachPixelOfACrossBlendsItsOwnColour) {
  // A cross drawn whole inside the window against one blended pixel by pixel at the edge,
  // over five different colours, so no pixel takes a channel of another.
  const tk::Color under[] = {tk::Rgb(10, 20, 30), tk::Rgb(250, 5, 128), tk::Rgb(0, 255, 77),
                             tk::Rgb(99, 0, 201), tk::Rgb(255, 255, 1)};
  const std::pair<int, int> arm[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  tk::Surface edge{479, 359, tk::kBlack};
  tk::Canvas edgeCanvas{edge};
  for (int i = 0; i < 5; ++i) {
    surface.SetPixel(20 + arm[i].first, 20 + arm[i].second, under[i]);
    edge.SetPixel(478 + arm[i].first, 20 + arm[i].second, under[i]);
  }
  TGameState s;
  SpawnParticle(s, 20, 20, 0, 180, 60, 240, 0, 0, 0.9, 0.1);
  DrawParticles(s, canvas);
  // Column 478 is the window's last, so the right arm falls outside while the other four pixels
  // must come out as they do in the middle.
  s.Particles[1].X = 478;
  DrawParticles(s, edgeCanvas);
  for (int i = 0; i < 5; ++i) {
    tk::Surface one{479, 359, under[i]};
    tk::Canvas oneCanvas{one};
    // The expected colour comes from BlendPixel on a window filled with the colour that lay under
    // this pixel: the centre with the full 0.9, an arm with 0.36.
    BlendPixel(oneCanvas, 0, 0, 180, 60, 240, i == 0 ? 0.9 : 0.4 * 0.9);
    EXPECT_EQ(surface.Pixel(20 + arm[i].first, 20 + arm[i].second), one.Pixel(0, 0)) << i;
    if (arm[i].first == 1) continue;  // off the window's right edge
    EXPECT_EQ(edge.Pixel(478 + arm[i].first, 20 + arm[i].second), one.Pixel(0, 0)) << i;
  }
}

TEST_F(Window, EachBlendSeesTheEarlierOnesOfTheFrame) {
  TGameState s;
  SpawnParticle(s, 10, 10, 0, 200, 0, 0, 0, 0, 0.5, 0.1);
  SpawnParticle(s, 10, 10, 0, 200, 0, 0, 0, 0, 0.5, 0.1);
  DrawParticles(s, canvas);
  EXPECT_EQ(surface.Pixel(10, 10), tk::Rgb(150, 0, 0));  // 100, then 100 * 0.5 + 100
}

// Cutting toward zero differs from rounding down for negative positions: -0.6 lands in column 0,
// not -1. Both visible pixels come to 102, one as a faint centre, 255 * 0.4, the other as the arm
// of a full particle with the same factor.
TEST_F(Window, PositionsAreTruncatedTowardZero) {
  TGameState s;
  SpawnParticle(s, 0, 20, 0, 255, 255, 255, 0, 0, 0.4, 0.1);
  s.Particles[1].X = -0.6;  // column 0
  SpawnParticle(s, 0, 40, 0, 255, 255, 255, 0, 0, 1.0, 0.1);
  s.Particles[2].X = -1.2;  // column -1: only its right arm shows, in column 0
  s.Particles[2].Y = 40.9;
  DrawParticles(s, canvas);
  EXPECT_EQ(surface.Pixel(0, 20), tk::Rgb(102, 102, 102));
  EXPECT_EQ(surface.Pixel(0, 40), tk::Rgb(102, 102, 102));
  EXPECT_EQ(surface.Pixel(0, 39), tk::kBlack);
  EXPECT_EQ(surface.Pixel(1, 40), tk::kBlack);
}

// The blends are coded for several processors; each must give the pixels the others give,
// over every colour and alpha the clamp treats apart, inside the window and at its edges.
TEST(ParticleBlendCode, EveryCodeGivesTheSamePixels) {
  TGameState s;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double alphas[] = {1.0, 0.9, 0.51, 0.5, 0.3, 0.0, -0.5, 2.0, 1e10, 1e300, nan};
  const double places[][2] = {{1, 1},     {240, 180}, {0, 100},   {478, 100},     {100, 0},
                              {100, 358}, {-0.6, 50}, {-1.2, 60}, {478.9, 358.9}, {5e6, 5}};
  int n = 0;
  for (double alpha : alphas) {
    for (const auto& at : places) {
      // Eleven alphas at ten places in three colours make 330 particles. The casts keep the low
      // eight bits, so the growing products wrap round and spread over the channel values.
      for (int colour = 0; colour < 3 && s.ParticleCount < kMaxParticles; ++colour, ++n) {
        SpawnParticle(s, 0, 0, 0, static_cast<std::uint8_t>(n * 37),
                      static_cast<std::uint8_t>(n * 91), static_cast<std::uint8_t>(255 - n * 13), 0,
                      0, alpha, 0.1);
        // The quarter steps move some particles across a pixel border: -1.2 is column -1 but -0.95
        // is column 0, and 478.9 is the last column but 479.15 is outside, with only its left arm
        // showing.
        s.Particles[s.ParticleCount].X = at[0] + colour * 0.25;
        s.Particles[s.ParticleCount].Y = at[1];
      }
    }
  }
  // Crowds blended over each other, over a picture of every channel value.
  for (int i = 0; s.ParticleCount < kMaxParticles; ++i) {
    SpawnParticle(s, 200 + i % 30, 150 + i % 20, 0, static_cast<std::uint8_t>(i * 7),
                  static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i), 0, 0,
                  0.2 + (i % 9) * 0.1, 0.1);
  }
  tk::Surface under(479, 359);
  for (int y = 0; y < 359; ++y) {
    for (int x = 0; x < 479; ++x) under.SetPixel(x, y, tk::Rgb(x % 256, y % 256, (x + y) % 256));
  }
  auto draw = [&](BlendCode code) {
    // Every run draws on its own copy of the picture, so none blends over what another has left.
    tk::Surface window = under;
    tk::Canvas canvas(window);
    DrawParticles(s, canvas, nullptr, code);
    return window.Pixels();
  };
  const auto portable = draw(BlendCode::Portable);
  // Without this check, three codes that all drew nothing would agree and pass.
  EXPECT_NE(portable, under.Pixels());
  EXPECT_EQ(draw(BlendCode::Baseline), portable);
  EXPECT_EQ(draw(BlendCode::Widest), portable);
}

// What each death leaves: count, origin, colours, speeds and gravity.
TEST(DeathEffect, EachCauseHasItsCountOriginAndGravity) {
  struct Case {
    DeathCause cause;
    int count;
    double gravity;
    double fade;
  };
  const int px = 100, py = 130;  // the top edge lies in row 5
  for (const Case c : {Case{CauseHit, 400, 0.0, 0.05}, Case{CauseFireball, 400, -0.05, 0.01},
                       Case{CauseWater, 300, 0.1, 0.05}, Case{CauseSlime, 300, 0.1, 0.05}}) {
    TGameState s;
    s.ParticleGravity = kNormalGravity;
    DeathEffect(s, c.cause, px, py);
    SCOPED_TRACE(static_cast<int>(c.cause));
    ASSERT_EQ(s.ParticleCount, c.count);
    // Particles take their gravity from the state, so an effect with its own gravity has to set it
    // there for a while. The old value must be back afterwards, or later particles would inherit
    // it.
    EXPECT_EQ(s.ParticleGravity, kNormalGravity);
    for (int i = 1; i <= s.ParticleCount; ++i) {
      const TParticle& q = s.Particles[i];
      ASSERT_EQ(q.Gravity, c.gravity);
      ASSERT_EQ(q.Fade, c.fade);
      ASSERT_EQ(q.Alpha, 1.0);
      if (c.cause == CauseHit || c.cause == CauseFireball) {
        ASSERT_EQ(q.X, px + 12.0);
        ASSERT_EQ(q.Y, py + 12.0);
      } else {
        ASSERT_GE(q.X, px + 4.0);
        ASSERT_LE(q.X, px + 11.0);
        // A splash starts on the last pixel line of the 24-pixel row that holds the top edge: 130
        // / 24 gives row 5, and 5 * 24 + 23 = 143.
        ASSERT_EQ(q.Y, 5 * 24 + 23.0);
        ASSERT_LT(q.DirY, 0.0) << "thrown upward";
      }
    }
    // Ten particles of one burst share their speed and colour.
    for (int burst = 0; burst < c.count / 10; ++burst) {
      // Slots count from 1, so burst 0 fills slots 1 to 10 and burst 1 starts at slot 11.
      const TParticle& first = s.Particles[burst * 10 + 1];
      for (int j = 2; j <= 10; ++j) {
        const TParticle& q = s.Particles[burst * 10 + j];
        ASSERT_EQ(q.Speed, first.Speed);
        ASSERT_EQ(q.Red, first.Red);
        ASSERT_EQ(q.X, first.X);
      }
    }
  }
}

TEST(DeathEffect, ImpactDrawsSpeedThenAnglesPerBurst) {
  TGameState s;
  DeathEffect(s, CauseHit, 0, 0);
  TGameState r;  // the same draws by hand
  for (int burst = 0; burst < 40; ++burst) {
    // The speed is drawn once per burst, ahead of its ten angles, and lies between 1.0 and 2.98.
    // Drawing it later would hand these numbers to other particles.
    const double speed = (Random(r, 100) + 50) / 50.0;
    ASSERT_EQ(s.Particles[burst * 10 + 1].Speed, speed);
    for (int j = 0; j < 10; ++j) Random(r, 360);
  }
  EXPECT_EQ(s.RandSeed, r.RandSeed);
  EXPECT_EQ(s.Particles[1].Red, 255);
  EXPECT_EQ(s.Particles[1].Green, 10);
  // Slot 201 opens burst 20, the first of the second half, and has a different colour from slot 1.
  EXPECT_EQ(s.Particles[201].Red, 150);
  EXPECT_EQ(s.Particles[201].Blue, 120);
}

TEST(DeathEffect, SplashDrawsColourSpeedAndOffsetBeforeTheAngles) {
  TGameState s;
  DeathEffect(s, CauseSlime, 48, 30);
  TGameState r;
  for (int burst = 0; burst < 30; ++burst) {
    // Each draw is a statement of its own because the order matters, and C++ does not fix the
    // order in which the arguments of one call are evaluated.
    const int red = 180 + Random(r, 30);
    const int green = 240 + Random(r, 15);
    const int blue = 200 + Random(r, 30);
    const double speed = Random(r, 25) / 10.0;
    const int x = 48 + 4 + Random(r, 8);
    const TParticle& q = s.Particles[burst * 10 + 1];
    ASSERT_EQ(q.Red, red);
    ASSERT_EQ(q.Green, green);
    ASSERT_EQ(q.Blue, blue);
    ASSERT_EQ(q.Speed, speed);
    ASSERT_EQ(q.X, x);
    ASSERT_EQ(q.Y, 47.0);
    for (int j = 0; j < 10; ++j) Random(r, 90);
  }
  EXPECT_EQ(s.RandSeed, r.RandSeed);
}

TEST(Effects, SmallBurstsHaveTheirCatalogueValues) {
  TGameState s;
  s.ParticleGravity = kNormalGravity;
  GemBurst(s, 40, 60);
  ASSERT_EQ(s.ParticleCount, 10);
  EXPECT_EQ(s.Particles[1].X, 48.0);
  EXPECT_EQ(s.Particles[1].Y, 72.0);
  EXPECT_EQ(s.Particles[1].Gravity, 0.0);
  EXPECT_EQ(s.Particles[1].Fade, 0.03);
  EXPECT_EQ(s.ParticleGravity, kNormalGravity);

  RedGemBurst(s, 40, 60);
  ASSERT_EQ(s.ParticleCount, 30);
  // The store is not emptied between effects, so each one starts where the last ended: the gem in
  // slot 1, the red gem in slot 11, the brick in slot 31.
  EXPECT_EQ(s.Particles[11].Gravity, kNormalGravity);
  EXPECT_EQ(s.Particles[11].Red, 232);
  EXPECT_EQ(s.Particles[11].Blue, 20);

  BrickHitBurst(s, 90, 178);  // the bullet's left edge in column 3
  ASSERT_EQ(s.ParticleCount, 40);
  // Column 3 covers x 72 to 95, so its right face is at 4 * 24 = 96, whatever the bullet's exact
  // position within the column.
  EXPECT_EQ(s.Particles[31].X, 96.0);
  EXPECT_EQ(s.Particles[31].Y, 178.0);
  EXPECT_EQ(s.Particles[31].Speed, 1.4);
  EXPECT_EQ(s.Particles[31].Drag, 0.1);
  EXPECT_EQ(s.Particles[31].Fade, 0.06);
  // The steepest angle, -70 degrees, still has a cosine of about 0.34.
  EXPECT_GT(s.Particles[31].DirX, 0.3);  // off the wall's right face, -70..69 degrees
}

TEST(Effects, SparksAndSteelDrawTheirOffsetsYFirst) {
  TGameState s;
  FireballSparks(s, 100, 200);
  // This call takes a column and a row, which become 3 * 24 = 72 and 4 * 24 = 96, while the sparks
  // take pixels. It continues the same random sequence, so an extra draw in the sparks would shift
  // all five steel particles.
  SteelBurst(s, 3, 4);
  TGameState r;
  for (int i = 1; i <= 10; ++i) {
    const int ry = Random(r, 20);
    const int rx = Random(r, 20);
    ASSERT_EQ(s.Particles[i].X, 102.0 + rx);
    ASSERT_EQ(s.Particles[i].Y, 202.0 + ry);
    ASSERT_EQ(s.Particles[i].Speed, 0.0);
  }
  for (int i = 11; i <= 15; ++i) {
    const int ry = Random(r, 24);
    const int rx = Random(r, 24);
    const int angle = 80 + Random(r, 20);
    ASSERT_EQ(s.Particles[i].X, 72.0 + rx);
    ASSERT_EQ(s.Particles[i].Y, 96.0 + ry);
    ASSERT_DOUBLE_EQ(s.Particles[i].DirY, std::sin(angle * 3.14 / 180));
  }
  EXPECT_EQ(s.ParticleCount, 15);
}

}  // namespace
}  // namespace vorpa
