// SetFullScreen in both directions, with the platform accepting or refusing the mode.
#include <gtest/gtest.h>

#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/DisplayMode.h"
#include "game/shell/GameParts.h"
#include "tests/shell/RecordingPlatform.h"

namespace {

using vorpa::SetFullScreen;

// Both refusal tests expect this one text: it names 480x360 even when the refused mode is the
// desktop's 1280x1024x24 on the way back.
constexpr const char* kRefusedBox =
    "box Murel Vorpa: Cannot switch to 480x360 resolution in 16 bits";

// A form's outer frame, border included in the size, so that one comparison checks the whole
// placement.
struct Place {
  int left, top, width, height;
  bool bordered;
  bool operator==(const Place&) const = default;
};

// Only the Single style counts as bordered; every other style gives false.
Place PlaceOf(const tk::Form& f) {
  return {f.Left(), f.Top(), f.Width(), f.Height(), f.GetBorderStyle() == tk::BorderStyle::Single};
}

// Member order matters: app is built on platform, and both forms on app, so platform must be
// declared first and is destroyed last.
class SetFullScreenTest : public testing::Test {
 protected:
  // This body runs after all the members are built, so clearing the log last drops whatever making
  // the forms recorded, and each test sees only its own calls.
  SetFullScreenTest() {
    platform.desktop = {1280, 1024, 24};
    app.SetTitle("Murel Vorpa");
    platform.logModeQueries = true;
    platform.log.clear();
  }

  shelltest::RecordingPlatform platform;
  tk::Application app{platform};
  vorpa::TBgnd& bgnd = app.CreateForm<vorpa::TBgnd>();
  vorpa::TForm1 form{app, vorpa::GameStartup(nullptr, &bgnd)};
};

TEST_F(SetFullScreenTest, EnteringSavesTheDesktopAndFillsTheScreen) {
  SetFullScreen(form, true);
  // The query must come before the mode change: asked afterwards, it would report 480x360x16 and
  // the desktop's size would be lost.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"cursor hide", "query 1280x1024x24",
                                                    "mode 480x360x16"}));
  EXPECT_TRUE(form.FullScreen);
  EXPECT_EQ(form.SavedWidth, 1280);
  EXPECT_EQ(form.SavedHeight, 1024);
  EXPECT_EQ(form.SavedBitsPerPixel, 24);
  EXPECT_EQ(PlaceOf(form), (Place{0, 0, 479, 359, false}));
  EXPECT_EQ(form.ClientWidth(), 479);
  EXPECT_EQ(form.ClientHeight(), 359);
  // The black background fills the screen; the window leaves its last column and row showing.
  EXPECT_EQ(PlaceOf(bgnd), (Place{0, 0, 480, 360, false}));
  // Hiding takes the count from 0 to -1; the show on leaving brings it back to 0.
  EXPECT_EQ(platform.cursorCount, -1);
}

TEST_F(SetFullScreenTest, LeavingRestoresTheDesktopAndCentresTheBorderedWindow) {
  SetFullScreen(form, true);
  // Drops the entry's calls, so the next check sees only those of the return.
  platform.log.clear();
  SetFullScreen(form, false);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"cursor show", "mode 1280x1024x24",
                                                    "query 1280x1024x24"}));
  EXPECT_FALSE(form.FullScreen);
  // The client area stays 479 x 359 and the frame comes on top. The centre of the 1280 x 1024
  // desktop is (640, 512); with a frame 6 wide, w would be 485 and Left 640 - 242 = 398.
  const int w = 479 + platform.FrameWidth(), h = 359 + platform.FrameHeight();
  EXPECT_EQ(PlaceOf(form), (Place{640 - w / 2, 512 - h / 2, w, h, true}));
  EXPECT_EQ(form.ClientWidth(), 479);
  EXPECT_EQ(form.ClientHeight(), 359);
  // Left stays 0: just above the screen.
  EXPECT_EQ(PlaceOf(bgnd), (Place{0, -5, 1, 1, false}));
  EXPECT_EQ(platform.cursorCount, 0);
}

TEST_F(SetFullScreenTest, ARefusedEntryShowsOneBoxAndMovesNothing) {
  platform.refuseDisplayModes = true;
  // Taken before the call, so the test holds wherever the forms start.
  const Place window = PlaceOf(form), background = PlaceOf(bgnd);
  SetFullScreen(form, true);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"cursor hide", "query 1280x1024x24",
                                                    "mode 480x360x16 refused", kRefusedBox}));
  EXPECT_FALSE(form.FullScreen);
  EXPECT_EQ(PlaceOf(form), window);
  EXPECT_EQ(PlaceOf(bgnd), background);
  // Saved at every attempt, and the hidden cursor is not given back.
  EXPECT_EQ(form.SavedWidth, 1280);
  EXPECT_EQ(platform.cursorCount, -1);
}

TEST_F(SetFullScreenTest, ARefusedReturnShowsTheSameBoxAndStaysInFullScreen) {
  SetFullScreen(form, true);
  // Set only after the entry has succeeded; set earlier, it would refuse the entry too and there
  // would be no full screen to leave.
  platform.refuseDisplayModes = true;
  platform.log.clear();
  SetFullScreen(form, false);
  // After a refusal the box comes last and no query follows, unlike in a return that works.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"cursor show", "mode 1280x1024x24 refused",
                                                    kRefusedBox}));
  EXPECT_TRUE(form.FullScreen);
  EXPECT_EQ(PlaceOf(form), (Place{0, 0, 479, 359, false}));
  EXPECT_EQ(PlaceOf(bgnd), (Place{0, 0, 480, 360, false}));
}

}  // namespace
