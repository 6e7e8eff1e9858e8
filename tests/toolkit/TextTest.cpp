/*
 * Checks which font files serve the game's face names, how text is measured and which pixels
 * drawing leaves on a Surface. Some expectations are fixed sizes; others compare two routes to the
 * same result, such as a whole string against its single characters. Rendered faces stay in a
 * cache that outlasts a single call, so several tests first bring it into a known state. They
 * preload the faces they need, or use enough other sizes to push a face out.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/AllocationCounter.h"
#include "tests/toolkit/MakeFont.h"
#include "toolkit/Canvas.h"
#include "toolkit/Label.h"
#include "toolkit/Text.h"

namespace tk {
namespace {

using tk::testing::MakeFont;

Font MessageFont() {
  Font f = MakeFont("Arial", -21, true);
  f.charset = Charset::Greek;
  return f;
}

// A path without a slash comes back whole.
std::string FileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

TEST(Fonts, FaceNamesAreServedByTheLiberationFamilies) {
  const struct {
    const char* name;
    bool bold, italic;
    const char* file;
  } cases[] = {
      {"Arial", false, false, "LiberationSans-Regular.ttf"},
      {"Arial", true, false, "LiberationSans-Bold.ttf"},
      {"arial", false, true, "LiberationSans-Italic.ttf"},
      {"MS Sans Serif", false, false, "LiberationSans-Regular.ttf"},
      {"Courier", false, false, "LiberationMono-Regular.ttf"},
      {"Courier New", true, true, "LiberationMono-BoldItalic.ttf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileName(FontFileFor(MakeFont(c.name, -12, c.bold, c.italic))), c.file) << c.name;
  }
}

TEST(TextMetrics, MessageFontMeasuresAsTheGameExpects) {
  const TextMetrics m = MeasureText(MessageFont(), "Game Over");
  EXPECT_EQ(m.height, 24);
  EXPECT_EQ(m.ascent, 20);
  EXPECT_GT(m.width, 80);

  // The label sizes itself from its font and caption, so it must agree with MeasureText after each
  // SetCaption, with no other call in between.
  Label label;
  label.font = MessageFont();
  label.SetCaption("Oops! Take care...");
  EXPECT_EQ(label.Height(), 24);
  EXPECT_EQ(label.Width(), MeasureText(MessageFont(), "Oops! Take care...").width);
  label.SetCaption("");
  EXPECT_EQ(label.Width(), 0);
  EXPECT_EQ(label.Height(), 24) << "an empty caption keeps the line height";
}

// Pairs such as "AV" and "To" are ones that kerning would pull together, so the sum would then
// exceed the measured width.
TEST(TextMetrics, WidthIsTheSumOfAdvances) {
  const Font sans = MakeFont("Arial", -21, true);
  const std::string text = "AVAWAY To.";
  int sum = 0;
  for (char c : text) sum += MeasureText(sans, std::string(1, c)).width;
  EXPECT_EQ(MeasureText(sans, text).width, sum) << "no kerning";

  const Font mono = MakeFont("Courier", -12);
  const int one = MeasureText(mono, "i").width;
  EXPECT_GT(one, 0);
  EXPECT_EQ(MeasureText(mono, "iiii").width, 4 * one);
  EXPECT_EQ(MeasureText(mono, "MMMM").width, 4 * one);
}

TEST(TextMetrics, PositiveHeightIsTheCellHeight) {
  EXPECT_EQ(MeasureText(MakeFont("Arial", 24, true), "x").height, 24);
  EXPECT_EQ(MeasureText(MakeFont("Arial", 12), "x").height, 12);
}

TEST(TextMetrics, BytesAreLatin1) {
  const Font f = MakeFont("Arial", -21);
  EXPECT_GT(MeasureText(f, "\xe9").width, 0) << "e acute";
  // In UTF-8 a lone 0xE9 byte would be an incomplete sequence; read as Latin-1 it is one letter,
  // as wide as its plain form.
  EXPECT_EQ(MeasureText(f, "\xe9").width, MeasureText(f, "e").width);
  EXPECT_EQ(MeasureText(f, "\x01\x1f").width, 0) << "control characters take no room";
}

TEST(DrawText, TransparentBackgroundAndInkInTheFontColour) {
  const Color ground = Rgb(40, 60, 80);
  Surface s(120, 40, ground);
  Canvas c(s);
  // Without the clear style the brush would fill the text's cell, and the ground colour could not
  // be checked between the letters.
  c.brush.style = BrushStyle::Clear;
  c.font = MessageFont();
  c.font.color = Rgb(250, 240, 10);
  const TextMetrics m = MeasureText(c.font, "HI");
  c.TextOut(10, 5, "HI");
  int ink = 0;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const Color p = s.Pixel(x, y);
      if (p == ground) continue;
      // Only within the text's cell.
      EXPECT_GE(x, 10);
      EXPECT_LT(x, 10 + m.width);
      EXPECT_GE(y, 5);
      EXPECT_LT(y, 5 + m.height);
      if (p == c.font.color) {
        ++ink;
      } else {
        // Antialiased edges lie between the ground and the ink.
        EXPECT_GE(RedOf(p), RedOf(ground));
        // Blue runs the other way from red: it falls from 80 in the ground to 10 in the ink, while
        // red rises from 40 to 250.
        EXPECT_LE(BlueOf(p), BlueOf(ground));
      }
    }
  }
  EXPECT_GT(ink, 60) << "the stems of H and I are solid ink";
  // The stem of the I: solid in the middle of the cap height.
  EXPECT_EQ(s.Pixel(10 + MeasureText(c.font, "H").width + 3, 5 + m.ascent - 7), c.font.color);
}

// Small text is whole pixels of its colour; large text keeps grey edges. Drawn over a
// backdrop of many colours, so that any blend would show as a third kind of pixel.
TEST(DrawText, SmallTextIsWholePixelsAndLargeTextStaysSmooth) {
  // The rows at -15 and -16 in the same bold face pin down where smoothing begins.
  const struct {
    Font font;
    bool smooth;
  } cases[] = {
      {MakeFont("MS Sans Serif", -11), false},  // the title's preview line, the menus
      {MakeFont("Courier", -12), false},        // the two players' scores
      {MakeFont("Arial", -15, true), false},   {MakeFont("Arial", -16, true), true},
      {MakeFont("Arial", -21, true), true},  // the messages
  };
  for (const auto& c : cases) {
    Surface s(260, 40);
    for (int y = 0; y < s.Height(); ++y) {
      // Red stays within 40..89, green within 30..69 and blue within 20..26, so no backdrop pixel
      // can be mistaken for silver ink.
      for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, Rgb(40 + x % 50, 30 + y, 20 + x % 7));
    }
    // Kept to tell touched pixels from untouched ones, since the backdrop has no single colour to
    // compare with.
    const Surface before = s;
    Font f = c.font;
    f.color = kSilver;
    DrawText(s, 4, 4, f, "!!Preview version!! Wg 0123");
    int ink = 0, blended = 0;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.Pixel(x, y) == before.Pixel(x, y)) continue;
        if (s.Pixel(x, y) == kSilver)
          ++ink;
        else
          ++blended;
      }
    }
    SCOPED_TRACE(std::string(f.Name()) + " " + std::to_string(f.height));
    EXPECT_GT(ink, 100);
    if (c.smooth) {
      EXPECT_GT(blended, 50);
    } else {
      EXPECT_EQ(blended, 0);
    }
  }
}

TEST(DrawText, SolidBrushFillsTheCellFirstAndClippingIsSafe) {
  Surface s(50, 30, kBlack);
  Canvas c(s);
  c.brush.color = kWhite;
  c.font = MakeFont("MS Sans Serif", -11);
  c.font.color = kBlack;
  c.TextOut(2, 2, "a");
  const TextMetrics m = MeasureText(c.font, "a");
  EXPECT_EQ(s.Pixel(2, 2), kWhite);
  // The cell's last column and row are filled too, and the column right after it keeps the
  // surface's black.
  EXPECT_EQ(s.Pixel(2 + m.width - 1, 2 + m.height - 1), kWhite);
  EXPECT_EQ(s.Pixel(2 + m.width, 2), kBlack);
  // Half off every edge: drawn where it lands, nothing else.
  c.brush.style = BrushStyle::Clear;
  c.font.color = kWhite;
  // On this 50 by 30 surface the first four positions cross the left, right, top and bottom edges
  // in turn; the last lies wholly outside.
  for (auto [x, y] : {std::pair{-8, 10}, {45, 10}, {10, -8}, {10, 25}, {-500, -500}}) {
    c.TextOut(x, y, "Wg");
  }
}

TEST(DrawText, DrawingWithALoadedFontAllocatesNothing) {
  Surface s(479, 359, kBlack);
  const Font fonts[] = {MessageFont(), MakeFont("Courier", -12), MakeFont("MS Sans Serif", -11)};
  // Rendering a face may allocate, so it is done before the counting starts. Only drawing,
  // measuring and setting captions are counted.
  for (const Font& f : fonts) PreloadFont(f);
  Label label;
  label.font = MessageFont();
  vorpa::testing::CountAllocations(true);
  for (int i = 0; i < 100; ++i) {
    for (const Font& f : fonts) {
      DrawText(s, i, 100, f, "Score: 12345 ...and press SPACE");
      (void)MeasureText(f, "Game Over");
    }
    // Two captions in turn, so the label gets a different text, and width, in every round.
    label.SetCaption(i % 2 ? "Game Over" : "Press F1 to play again");
    (void)label.Width();
  }
  // Switched off before the check, so that the test framework's own allocations are not counted.
  vorpa::testing::CountAllocations(false);
  EXPECT_EQ(vorpa::testing::AllocationsCounted(), 0);
}

// More faces in use than the cache holds: a face pushed out and rendered again must measure and
// draw exactly as it did the first time.
TEST(DrawText, AFaceDroppedFromTheCacheComesBackTheSame) {
  const Font message = MessageFont();
  // Works on a copy of the font in white, so the pixels depend on the face and not on the colour
  // the caller's font carries.
  auto render = [&](const Font& f) {
    Surface s(220, 40, kBlack);
    Font ink = f;
    ink.color = kWhite;
    DrawText(s, 3, 5, ink, "Oops! Take care...");
    return s.Pixels();
  };
  const TextMetrics before = MeasureText(message, "Oops! Take care...");
  const auto pixelsBefore = render(message);
  // 33 heights in two families make 66 other faces, used after the first measurement so that the
  // message face is dropped.
  for (int height = -8; height >= -40; --height) {
    for (const char* name : {"Courier", "MS Sans Serif"}) {
      (void)MeasureText(MakeFont(name, height, height % 2 == 0), "x");
    }
  }
  const TextMetrics after = MeasureText(message, "Oops! Take care...");
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.ascent, before.ascent);
  EXPECT_EQ(render(message), pixelsBefore);
  EXPECT_GT(before.width, 0);
}

// A face first used for one short text has only that text's glyphs; the glyphs added when a
// longer text needs them must measure and draw as those of a face rendered whole at once.
TEST(DrawText, AFaceRenderedInTwoStepsDrawsAsOneRenderedWhole) {
  const std::string text = "Level 12: Quick brown fox jumps over [the] lazy dog? 0123456789";
  for (const Font& f : {MakeFont("MS Sans Serif", -13), MakeFont("Arial", -19, true)}) {
    auto draw = [&] {
      Surface s(520, 30, kBlack);
      Font ink = f;
      ink.color = kWhite;
      DrawText(s, 2, 4, ink, text);
      return s.Pixels();
    };
    Surface scratch(200, 30, kBlack);
    // Uses the face for a short text first, so the digits and most letters of the long text are
    // still to be added.
    DrawText(scratch, 0, 0, f, "!!Preview version!!");
    // This measurement is what brings in the missing glyphs; the drawing after it uses the
    // completed face.
    const TextMetrics inSteps = MeasureText(f, text);
    const auto pixelsInSteps = draw();
    // Pushed out of the cache, then rendered whole.
    for (int height = -8; height >= -26; --height)
      (void)MeasureText(MakeFont("Courier", height), "x");
    // The 19 Courier sizes before this are needed: if the face were still cached, the one built in
    // steps would be compared with itself.
    PreloadFont(f);
    EXPECT_EQ(MeasureText(f, text).width, inSteps.width) << f.name;
    EXPECT_EQ(draw(), pixelsInSteps) << f.name;
    EXPECT_GT(inSteps.width, 0);
  }
}

}  // namespace
}  // namespace tk
