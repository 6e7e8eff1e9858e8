// The window layer's rules, on a platform that only records what it is asked: stacking and
// restacking, full-screen composition and its pointer, boxes' scale, the display-mode answers,
// the keys after a window goes, and the cursor counter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/WindowLayer.h"

namespace tk {
namespace {

constexpr Color kRed = 0xC00000;
constexpr Color kBlue = 0x0000C0;

struct Recorder : WindowLayer::Platform {
  struct NWin : WindowLayer::Win {
    bool open = false;
  };
  DisplayMode desktop{1024, 768, 32};
  bool refuseScreen = false;
  bool screenOpen = false;
  std::vector<std::string> calls;  // "open A", "raise B", ... by caption
  std::vector<std::string> titles;
  Surface composed;
  int composedScale = 0;
  int resized = 0;  // NativePlace calls that resized
  std::vector<bool> cursor;
  // What a platform does once its window shows: the windows nearer the user go back on top.
  std::function<void(const WindowLayer::Win&)> shown;

  DisplayMode Desktop() const override { return desktop; }
  std::unique_ptr<WindowLayer::Win> NewWin() const override { return std::make_unique<NWin>(); }
  bool HasNative(const WindowLayer::Win& w) const override {
    return static_cast<const NWin&>(w).open;
  }
  void OpenNative(WindowId, WindowLayer::Win& w) override {
    static_cast<NWin&>(w).open = true;
    calls.push_back("open " + w.caption);
    if (shown) shown(w);
  }
  void CloseNative(WindowLayer::Win& w, bool) override {
    static_cast<NWin&>(w).open = false;
    calls.push_back("close " + w.caption);
  }
  void RaiseNative(const WindowLayer::Win& w) override { calls.push_back("raise " + w.caption); }
  void NativePlace(WindowLayer::Win&, bool resized) override { this->resized += resized; }
  void ShowNative(WindowId, WindowLayer::Win&, int, int) override {}
  bool OpenScreen(const DisplayMode&, const std::string& caption, bool& real) override {
    real = false;
    if (refuseScreen) return false;
    screenOpen = true;
    titles.push_back(caption);
    return true;
  }
  void CloseScreen() override { screenOpen = false; }
  void TitleScreen(const std::string& caption) override { titles.push_back(caption); }
  void ShowComposed(const Surface& c, int k, int, int, int, int) override {
    composed = c;
    composedScale = k;
  }
  void ApplyCursor(bool shown) override { cursor.push_back(shown); }
};

class Layer : public WindowLayer {
 public:
  explicit Layer(Recorder& r) {
    platform_ = &r;
    ok_ = true;
    r.shown = [this](const Win& w) { RaiseNearerThan(w); };
  }
  using WindowLayer::kDispChangeBadMode;
  using WindowLayer::kDispChangeFailed;
  using WindowLayer::MapPointer;
  int BoxScale(WindowId id) const { return ScaleOf(*Find(id)); }
  WindowId Focus() const { return focus_; }
  std::int64_t NowMs() override { return 0; }
  bool WaitEvent(Event&, std::int64_t) override { return false; }
  int JoyGetPos(int, JoyState&) override { return 165; }
};

WindowState Window(const char* caption, int left, int top, int width, int height) {
  return {.caption = caption,
          .left = left,
          .top = top,
          .clientWidth = width,
          .clientHeight = height,
          .bordered = false,
          .visible = true};
}

std::vector<std::string> Raises(const Recorder& r) {
  std::vector<std::string> got;
  for (const std::string& c : r.calls) {
    if (c.rfind("raise ", 0) == 0) got.push_back(c.substr(6));
  }
  return got;
}

// A window given its platform window late, or made topmost, lands above windows nearer the
// user: those go back on top, the topmost ones last, whatever order they were made in.
TEST(WindowLayer, RestackingKeepsTopmostWindowsNearest) {
  Recorder r;
  Layer layer(r);
  WindowState a = Window("A", 10, 10, 50, 50);
  const WindowId idA = layer.CreateWindow(a);
  layer.CreateWindow(Window("B", 20, 20, 50, 50));
  a.topmost = true;
  r.calls.clear();
  layer.UpdateWindow(idA, a);
  EXPECT_EQ(Raises(r), std::vector<std::string>{"A"}) << "made topmost, it comes up";

  r.calls.clear();
  layer.CreateWindow(Window("C", 30, 30, 50, 50));
  EXPECT_EQ(Raises(r), std::vector<std::string>{"A"}) << "a newer window stays beneath it";

  // The parked background moved onto the desktop gets its window last of all.
  const WindowId bg = layer.CreateWindow(Window("BG", -5, -5, 1, 1));
  EXPECT_EQ(r.calls.back(), "raise A") << "no window while it is off the desktop";
  r.calls.clear();
  WindowState back = Window("BG", 0, 0, 200, 200);
  layer.UpdateWindow(bg, back);
  ASSERT_FALSE(r.calls.empty());
  EXPECT_EQ(r.calls.front(), "open BG");
  EXPECT_EQ(Raises(r), std::vector<std::string>{"A"}) << "BG was shown again: it is the newest";
}

// Full screen: every visible window in the mode's space, topmost ones above, later above
// earlier, on black; the pointer finds the window it is over and its client pixel.
TEST(WindowLayer, FullScreenComposesWindowsAndMapsThePointer) {
  Recorder r;
  r.desktop = {1280, 1024, 32};
  Layer layer(r);
  const WindowId top = layer.CreateWindow([] {
    WindowState s = Window("top", 0, 0, 40, 40);
    s.topmost = true;
    return s;
  }());
  const WindowId later = layer.CreateWindow(Window("later", 20, 20, 40, 40));
  WindowState hidden = Window("hidden", 0, 0, 100, 100);
  hidden.visible = false;
  const WindowId none = layer.CreateWindow(hidden);
  layer.Present(top, Surface(40, 40, kRed));
  layer.Present(later, Surface(40, 40, kBlue));
  layer.Present(none, Surface(100, 100, kWhite));

  ASSERT_EQ(layer.ChangeDisplayMode({100, 80, 16}), 0);
  EXPECT_FALSE(r.calls.empty());
  EXPECT_EQ(r.calls.back(), "close later") << "no platform windows while the screen is ours";
  EXPECT_EQ(r.composedScale, 12) << "1280 x 1024 holds 100 x 80 twelve times";
  ASSERT_EQ(r.composed.Width(), 100);
  EXPECT_EQ(r.composed.Pixel(30, 30), kRed) << "topmost above the later window";
  EXPECT_EQ(r.composed.Pixel(50, 50), kBlue);
  EXPECT_EQ(r.composed.Pixel(70, 10), kBlack) << "the hidden window is not drawn";

  const struct {
    int sx, sy;  // a pixel of the mode's space
    WindowId window;
    int x, y;
  } cases[] = {{30, 30, top, 30, 30}, {50, 50, later, 30, 30}, {21, 45, later, 1, 25}};
  const int k = layer.FullScreenScale(), left = (1280 - 100 * k) / 2, top0 = (1024 - 80 * k) / 2;
  for (const auto& c : cases) {
    Event e;
    ASSERT_TRUE(layer.MapPointer(0, true, left + c.sx * k + k - 1, top0 + c.sy * k, e))
        << c.sx << ", " << c.sy;
    EXPECT_EQ(e.window, c.window) << c.sx << ", " << c.sy;
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
  }
  Event e;
  EXPECT_FALSE(layer.MapPointer(0, true, left + 80 * k, top0 + 70 * k, e)) << "over no window";
  EXPECT_FALSE(layer.MapPointer(0, true, left - 1, top0, e)) << "left of the picture";

  // A band of new rows shows without the rest being lost.
  Surface banded(40, 40, kBlue);
  for (int x = 0; x < 40; ++x) banded.SetPixel(x, 30, kWhite);
  layer.Present(later, banded);
  EXPECT_EQ(r.composed.Pixel(45, 50), kWhite);
  EXPECT_EQ(r.composed.Pixel(30, 30), kRed);
  EXPECT_EQ(r.composed.Pixel(50, 55), kBlue);

  ASSERT_EQ(layer.ChangeDisplayMode(r.desktop), 0);
  EXPECT_FALSE(layer.InFullScreen());
  EXPECT_FALSE(r.screenOpen);
  EXPECT_EQ(layer.FullScreenScale(), 0);
}

TEST(WindowLayer, DisplayModeAnswers) {
  const struct {
    DisplayMode mode;
    int answer;
  } cases[] = {
      {{480, 360, 16}, 0},
      {{480, 360, 0}, 0},
      {{1025, 768, 16}, Layer::kDispChangeBadMode},
      {{480, 769, 16}, Layer::kDispChangeBadMode},
      {{0, 360, 16}, Layer::kDispChangeBadMode},
      {{480, 360, 12}, Layer::kDispChangeBadMode},
  };
  for (const auto& c : cases) {
    Recorder r;
    Layer layer(r);
    EXPECT_EQ(layer.ChangeDisplayMode(c.mode), c.answer)
        << c.mode.width << " x " << c.mode.height << " x " << c.mode.bitsPerPixel;
    EXPECT_EQ(layer.InFullScreen(), c.answer == 0);
    const DisplayMode now = layer.CurrentDisplayMode();
    EXPECT_EQ(now.width, c.answer == 0 ? c.mode.width : 1024);
  }

  // A screen the platform cannot open: refused, and the windows keep their own.
  Recorder r;
  r.refuseScreen = true;
  Layer layer(r);
  layer.CreateWindow(Window("game", 100, 100, 479, 359));
  EXPECT_EQ(layer.ChangeDisplayMode({480, 360, 16}), Layer::kDispChangeFailed);
  EXPECT_FALSE(layer.InFullScreen());
  EXPECT_EQ(r.calls.back(), "open game");
}

// A box is shown at its owner's scale, or at the program's largest window's, never blown up
// to its own.
TEST(WindowLayer, BoxesFollowTheGameWindowsScale) {
  Recorder r;
  r.desktop = {1600, 1200, 32};
  Layer layer(r);
  WindowState box = Window("box", 700, 500, 200, 100);
  box.dialog = true;
  const WindowId alone = layer.CreateWindow(box);
  EXPECT_EQ(layer.BoxScale(alone), 1) << "no window to follow";
  EXPECT_EQ(layer.WindowScale(200, 100), 5) << "what its own size would give";

  const WindowId game = layer.CreateWindow(Window("game", 400, 300, 479, 359));
  EXPECT_EQ(layer.BoxScale(alone), 2);
  box.owner = game;
  EXPECT_EQ(layer.BoxScale(layer.CreateWindow(box)), 2);
  box.owner = alone;  // a box over a box
  EXPECT_EQ(layer.BoxScale(layer.CreateWindow(box)), 2);
}

// A scale asked for is kept as far as the desktop holds the window; its boxes follow it, and
// asking again resizes the platform window.
TEST(WindowLayer, AWindowTakesTheScaleItAsksFor) {
  const struct {
    int desktopWidth, desktopHeight, requested, k;
  } cases[] = {
      {1024, 768, 0, 1},  {1024, 768, 2, 2},  {1024, 768, 3, 2}, {1600, 1200, 0, 2},
      {1600, 1200, 1, 1}, {1600, 1200, 3, 3}, {400, 300, 2, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowScaleFor(c.desktopWidth, c.desktopHeight, 479, 359, c.requested), c.k)
        << c.desktopWidth << " x " << c.desktopHeight << ", " << c.requested;
  }
  Recorder r;
  r.desktop = {1600, 1200, 32};
  Layer layer(r);
  WindowState game = Window("game", 400, 300, 479, 359);
  game.scale = 3;
  const WindowId id = layer.CreateWindow(game);
  EXPECT_EQ(layer.BoxScale(id), 3);
  WindowState box = Window("box", 700, 500, 200, 100);
  box.dialog = true;
  box.owner = id;
  EXPECT_EQ(layer.BoxScale(layer.CreateWindow(box)), 3);
  game.scale = 1;
  layer.UpdateWindow(id, game);
  EXPECT_EQ(layer.BoxScale(id), 1);
  EXPECT_EQ(r.resized, 1);
}

// The keys go to the newest visible window when the one that had them goes, and the
// full-screen window is named after it.
TEST(WindowLayer, KeysGoToTheNewestWindowLeft) {
  Recorder r;
  Layer layer(r);
  const WindowId first = layer.CreateWindow(Window("first", 0, 0, 10, 10));
  WindowState hidden = Window("hidden", 0, 0, 10, 10);
  hidden.visible = false;
  layer.CreateWindow(hidden);
  const WindowId second = layer.CreateWindow(Window("second", 0, 0, 10, 10));
  ASSERT_EQ(layer.ChangeDisplayMode({480, 360, 16}), 0);
  EXPECT_EQ(r.titles.back(), "second");
  layer.UpdateWindow(first, Window("first", 0, 0, 10, 10));
  EXPECT_EQ(layer.Focus(), second) << "an update of a shown window takes nothing";
  layer.DestroyWindow(second);
  EXPECT_EQ(layer.Focus(), first);
  EXPECT_EQ(r.titles.back(), "first");
}

TEST(WindowLayer, CursorCounterAndFullScreen) {
  Recorder r;
  Layer layer(r);
  EXPECT_EQ(layer.ShowCursor(false), -1);
  EXPECT_EQ(layer.ShowCursor(false), -2);
  EXPECT_EQ(layer.ShowCursor(true), -1);
  EXPECT_EQ(layer.ShowCursor(true), 0);
  EXPECT_EQ(r.cursor, (std::vector<bool>{false, false, false, true}));
  ASSERT_EQ(layer.ChangeDisplayMode({480, 360, 16}), 0);
  EXPECT_FALSE(r.cursor.back()) << "full screen hides it";
  EXPECT_EQ(layer.ShowCursor(true), 1);
  EXPECT_FALSE(r.cursor.back());
  ASSERT_EQ(layer.ChangeDisplayMode(r.desktop), 0);
  EXPECT_TRUE(r.cursor.back());
}

}  // namespace
}  // namespace tk
