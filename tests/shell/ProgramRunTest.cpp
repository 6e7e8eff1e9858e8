// The whole program on a recording platform: what happens from start to end, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/assets/Pictures.h"
#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/ProgramStart.h"
#include "tests/shell/RecordingPlatform.h"
#include "toolkit/Text.h"

namespace {

using shelltest::RecordingPlatform;

// Runs the program; at its first idle moment (the game window shown) runs look, then lets the
// platform close the game window.
void RunGame(RecordingPlatform& platform, const char* argument,
         const std::function<void()>& look = {}) {
  // A user data folder that holds nothing: the title shows as a new player sees it.
  ::setenv("XDG_DATA_HOME", (::testing::TempDir() + "vorpa-no-user-data").c_str(), 1);
  // Tells whether the idle moment was reached. It is set even when no look was given, so the check
  // after the run fails if the program ended without going idle, and it keeps look from running
  // twice if idle comes again.
  bool looked = false;
  // The handler holds references to looked and look, which live only as long as this call. Each
  // test therefore makes its own platform and runs it once.
  platform.OnIdle = [&] {
    if (!looked && look) look();
    looked = true;
    return false;
  };
  // An ASSERT that fails inside look leaves only look. The program still goes on to close, and the
  // test's checks after this call still run.
  vorpa::RunProgram(platform, argument);
  EXPECT_TRUE(looked);
}

// The "idle" entry that look adds to the log divides start from closing, so a call that slips from
// one side to the other fails the test. The log is compared whole: an extra call fails it too.
TEST(ProgramRun, FullScreenStartAndCloseHappenInOrder) {
  RecordingPlatform platform;
  platform.OfferMusic();
  RunGame(platform, "--fullscreen", [&] { platform.log.push_back("idle"); });
  EXPECT_EQ(platform.log, (std::vector<std::string>{
                              "create Background at -5,-5 borderless",
                              "load tonrix.dll",
                              "initTonrix",
                              "cursor hide",
                              "mode 480x360x16",
                              "playModule title.mod",
                              "create Murel Vorpa (preview version) at 0,0 borderless",
                              "idle",
                              // Closing: the desktop first, then the main window, the music last.
                              "cursor show",
                              "mode 1024x768x32",
                              "destroy Background",
                              "shutdownTonrix",
                              "destroy Murel Vorpa (preview version)",
                          }));
}

// OfferMusic is not called, so loading the library fails and the box appears. No cursor, mode or
// shutdownTonrix entries may follow.
TEST(ProgramRun, WindowedStartWithoutMusicShowsTheBoxBeforeTheWindow) {
  RecordingPlatform platform;
  RunGame(platform, "w");
  // Half the screen less half the outer size, each halved in whole numbers. The order matters for
  // an odd size: with no frame this gives 512 - 239 = 273, while (1024 - 479) / 2 would give 272.
  const int left = 1024 / 2 - (479 + platform.FrameWidth()) / 2;
  const int top = 768 / 2 - (359 + platform.FrameHeight()) / 2;
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{
                "create Background at -5,-5 borderless", "load tonrix.dll",
                "box Murel Vorpa: Cannot find tonrix.dll! No music...",
                "create Murel Vorpa (preview version) at " + std::to_string(left) + "," +
                    std::to_string(top) + " bordered",
                "destroy Background", "destroy Murel Vorpa (preview version)"}));
}

TEST(ProgramRun, TheBackgroundIsTheMainWindowAndTheTitleIsSet) {
  RecordingPlatform platform;
  // These checks must run while the program is idle, because both form pointers are null again
  // once RunProgram returns.
  RunGame(platform, nullptr, [] {
    ASSERT_NE(vorpa::Form1, nullptr);
    ASSERT_NE(vorpa::Bgnd, nullptr);
    tk::Application& app = vorpa::Form1->App();
    EXPECT_EQ(app.MainForm(), vorpa::Bgnd);
    EXPECT_EQ(app.Title(), "Murel Vorpa");
    EXPECT_EQ(app.ActiveForm(), vorpa::Form1);
    EXPECT_EQ(vorpa::Bgnd->Caption(), "Background");
    EXPECT_EQ(vorpa::Bgnd->color, tk::kBlack);
  });
  EXPECT_EQ(vorpa::Form1, nullptr);
  EXPECT_EQ(vorpa::Bgnd, nullptr);
}

TEST(ProgramRun, TheGameWindowCarriesTheBrickIconAndTheBackgroundNone) {
  RecordingPlatform platform;
  RunGame(platform, nullptr, [&] {
    ASSERT_NE(vorpa::Form1, nullptr);
    const auto game = platform.icons.find(vorpa::Form1->Id());
    ASSERT_NE(game, platform.icons.end());
    EXPECT_EQ(platform.icons.count(vorpa::Bgnd->Id()), 0u);
    const std::vector<std::uint32_t> icon = vorpa::assets::Pixels(vorpa::assets::WindowIcon());
    const vorpa::assets::Mask mask = vorpa::assets::WindowIconMask();
    const tk::Surface& colours = game->second.colours;
    ASSERT_EQ(colours.Width(), 16);
    ASSERT_EQ(colours.Height(), 16);
    // The sizes are asserted, not just expected, because the loop below indexes all 256 pixels and
    // mask entries.
    ASSERT_EQ(game->second.transparent.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(colours.Pixels()[static_cast<std::size_t>(i)], icon[static_cast<std::size_t>(i)])
          << i;
      EXPECT_EQ(game->second.transparent[static_cast<std::size_t>(i)], mask.transparent[i]) << i;
    }
  });
}

// RunProgram is called directly here, since RunGame would put its own idle handler in place of
// this one.
TEST(ProgramRun, AQuitFromThePlatformStillClosesTheGameProperly) {
  RecordingPlatform platform;
  platform.OfferMusic();
  bool quit = false;
  platform.OnIdle = [&] {
    if (quit) return false;
    // Set before the event is pushed, so that just one Quit is queued. Returning true keeps the
    // program running to receive it; a later idle returns false, as in RunGame.
    quit = true;
    tk::Event e;
    e.type = tk::EventType::Quit;
    platform.Push(e);
    return true;
  };
  vorpa::RunProgram(platform, "--fullscreen");
  ASSERT_GE(platform.log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(platform.log.end() - 4, platform.log.end()),
            (std::vector<std::string>{"mode 1024x768x32", "destroy Background", "shutdownTonrix",
                                      "destroy Murel Vorpa (preview version)"}));
}

TEST(ProgramRun, ThePreviewNoteIsSilverTextWithoutABackground) {
  RecordingPlatform platform;
  RunGame(platform, nullptr, [] {
    const tk::Surface& title = vorpa::Form1->Title.bitmap;
    const vorpa::assets::Picture original = vorpa::assets::TitleScreen();
    const std::vector<std::uint32_t> pixels = vorpa::assets::Pixels(original);
    // Kept at the client area's size, which it covers.
    ASSERT_EQ(title.Width(), vorpa::kClientWidth);
    ASSERT_EQ(title.Height(), vorpa::kClientHeight);
    tk::Font font;  // the picture's default font
    // Measured with the same words and a default font, so the bounds below follow the font's
    // metrics instead of fixed numbers.
    const tk::TextMetrics m = tk::MeasureText(font, "!!Preview version!!");
    int changed = 0;
    for (int y = 0; y < title.Height(); ++y) {
      for (int x = 0; x < title.Width(); ++x) {
        // The row length is the picture's own width, not the title's. If the picture is wider than
        // the client area, the title's width would shift every row after the first.
        const tk::Color was = pixels[static_cast<std::size_t>(y) * original.width + x];
        const tk::Color now = title.Pixel(x, y);
        if (now == was) continue;
        ++changed;
        EXPECT_TRUE(x >= 10 && x < 10 + m.width && y >= 340 && y < 340 + m.height)
            << x << "," << y;
        // Whole pixels of silver, as a bitmap font draws them: no blend with the picture.
        EXPECT_EQ(now, tk::kSilver) << x << "," << y;
      }
    }
    // Glyphs only: most of the text's cell keeps the picture.
    EXPECT_LT(changed, m.width * m.height / 2);
    // Without a lower bound a title with no note at all would pass, because the loop skips pixels
    // that equal the picture.
    EXPECT_GT(changed, 30);
  });
}

}  // namespace
