// The Linux window backend on a private X server: what reaches the screen, the pointer and keys
// coming back, full screen on a display without a 480 x 360 mode, the toolkit's message boxes,
// and the application's loop. Built once for each Linux backend (VORPA_BACKEND_SDL: SDL2).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/Xvfb.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxView.h"
#include "toolkit/PlatformBackend.h"
#include "toolkit/Timer.h"

namespace tk {
namespace {

testing::Xvfb* gServer = nullptr;
int gScreenWidth = 1024;
int gScreenHeight = 768;

constexpr int kW = 479;
constexpr int kH = 359;

// Four coloured quarters inside a white edge: every part of the picture is told apart.
Color Pattern(int x, int y) {
  if (x == 0 || y == 0 || x == kW - 1 || y == kH - 1) return kWhite;
  if (y < 180) return x < 240 ? Rgb(200, 30, 30) : Rgb(30, 200, 30);
  return x < 240 ? Rgb(30, 30, 200) : Rgb(200, 200, 30);
}

Surface PatternPicture() {
  Surface s(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) s.SetPixel(x, y, Pattern(x, y));
  }
  return s;
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Where anything but the black root shows.
Box Lit(const Surface& shot) {
  Box b{shot.Width(), shot.Height(), -1, -1};
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      if (shot.Pixel(x, y) == kBlack) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// Checks client pixels across the picture at factor k from the screen pixel (ox, oy).
void ExpectPattern(const Surface& shot, int ox, int oy, int k) {
  const int points[][2] = {{0, 0},   {1, 1},   {239, 179}, {240, 179}, {239, 180}, {240, 180},
                           {478, 0}, {0, 358}, {478, 358}, {100, 50},  {400, 300}, {477, 357}};
  for (const auto& p : points) {
    for (int d = 0; d < k; ++d) {
      EXPECT_EQ(shot.Pixel(ox + p[0] * k + d, oy + p[1] * k + d), Pattern(p[0], p[1]))
          << "client pixel (" << p[0] << ", " << p[1] << ") sub-pixel " << d;
    }
  }
}

std::vector<Event> Pump(Backend& b, int ms) {
  std::vector<Event> events;
  const std::int64_t until = b.NowMs() + ms;
  Event e;
  while (b.WaitEvent(e, until)) events.push_back(e);
  return events;
}

// Waits until events of the type arrive (or a second passes).
std::vector<Event> PumpFor(Backend& b, EventType type, std::size_t count) {
  std::vector<Event> got;
  const std::int64_t until = b.NowMs() + 1000;
  Event e;
  while (got.size() < count && b.WaitEvent(e, until)) {
    if (e.type == type) got.push_back(e);
  }
  return got;
}

Surface Shot(const std::string& name) {
  Surface shot;
  const std::string path = std::string(::testing::TempDir()) + "vorpa-" + name + ".png";
  EXPECT_TRUE(gServer->Screenshot(shot, path));
  EXPECT_EQ(shot.Width(), gScreenWidth);
  EXPECT_EQ(shot.Height(), gScreenHeight);
  return shot;
}

WindowState Centred(const PlatformBackend& b, const DisplayMode& d) {
  WindowState s;
  s.caption = "Murel test";
  s.clientWidth = kW;
  s.clientHeight = kH;
  s.bordered = true;
  s.visible = true;
  s.left = d.width / 2 - (kW + b.FrameWidth()) / 2;
  s.top = d.height / 2 - (kH + b.FrameHeight()) / 2;
  return s;
}

TEST(WindowScale, LargestWholeFactorWithinTwoThirdsOfTheDesktop) {
  const struct {
    int width, height, scale;
  } cases[] = {{640, 480, 1},   {1024, 768, 1},  {1280, 1024, 1}, {1600, 1200, 2},
               {1920, 1080, 2}, {2560, 1440, 2}, {3840, 2160, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformBackend::ScaleFor(c.width, c.height, kW, kH), c.scale)
        << c.width << " x " << c.height;
  }
}

// A frame whose drawing reports a part as changed (and, against the rules, changes a second
// part it does not report): only the reported part reaches the screen. A change the drawing
// does not account for has the frame compared whole, and then the second part shows too.
void ExpectOnlyTheDamageSent(Backend& b, WindowId id, Surface& frame, int ox, int oy, int k,
                             const std::string& name) {
  const Rect told{96, 48, 144, 96}, untold{320, 240, 352, 272};
  const auto paint = [&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) frame.Row(y)[x] = kWhite;
    }
  };
  frame.BeginDamage();
  paint(told);
  paint(untold);
  frame.AddDamage(told);
  frame.SealDamage();
  b.Present(id, frame);
  Pump(b, 200);
  const Surface shot = Shot(name);
  for (const auto& [x, y] : {std::pair{told.left, told.top}, {told.right - 1, told.bottom - 1}}) {
    EXPECT_EQ(shot.Pixel(ox + x * k, oy + y * k), kWhite) << name << ": told part at " << x;
  }
  EXPECT_EQ(shot.Pixel(ox + untold.left * k, oy + untold.top * k), Pattern(untold.left, untold.top))
      << name << ": only the damage is sent";
  EXPECT_EQ(shot.Pixel(ox + 200 * k, oy + 200 * k), Pattern(200, 200)) << name;

  frame.SetPixel(0, 0, kWhite);  // outside any account
  b.Present(id, frame);
  Pump(b, 200);
  const Surface whole = Shot(name + "-whole");
  EXPECT_EQ(whole.Pixel(ox + untold.left * k, oy + untold.top * k), kWhite) << name;
  EXPECT_EQ(whole.Pixel(ox + told.left * k, oy + told.top * k), kWhite) << name;
}

TEST(WindowBackend, WindowShowsThePictureAndMapsPointerAndKeys) {
  PlatformBackend b;
  ASSERT_TRUE(b.Ok()) << b.Error();
  const DisplayMode d = b.CurrentDisplayMode();
  EXPECT_EQ(d.width, gScreenWidth);
  EXPECT_EQ(d.height, gScreenHeight);
  const int k = PlatformBackend::ScaleFor(d.width, d.height, kW, kH);
  EXPECT_EQ(b.WindowScale(kW, kH), k);
#ifndef VORPA_BACKEND_SDL
  // Shared memory exactly where the server offers it: the runs without it test the plain path.
  const char* serverArgs = std::getenv("VORPA_TEST_XVFB_ARGS");
  const bool shmOff = serverArgs && std::strstr(serverArgs, "-extension MIT-SHM") != nullptr;
  EXPECT_EQ(b.SharedMemory(), !shmOff);
#endif

  const WindowId id = b.CreateWindow(Centred(b, d));
  b.Present(id, PatternPicture());
  Pump(b, 300);
  Surface shot = Shot("window");
  const Box lit = Lit(shot);
  EXPECT_EQ(lit.Width(), kW * k);
  EXPECT_EQ(lit.Height(), kH * k);
  // Centred: no frame is drawn without a window manager, so only the frame's offsets remain.
  EXPECT_NEAR(lit.left + lit.Width() / 2, d.width / 2, b.FrameWidth() * k);
  EXPECT_NEAR(lit.top + lit.Height() / 2, d.height / 2, b.FrameHeight() * k);
  ExpectPattern(shot, lit.left, lit.top, k);
  Surface frame = PatternPicture();
  b.Present(id, frame);
  ExpectOnlyTheDamageSent(b, id, frame, lit.left, lit.top, k, "window-damage");
  b.Present(id, PatternPicture());

  // The pointer comes back in client pixels.
  ASSERT_TRUE(gServer->Run("xdotool mousemove " + std::to_string(lit.left + 100 * k + k / 2) + " " +
                           std::to_string(lit.top + 50 * k + k / 2)));
  std::vector<Event> moves = PumpFor(b, EventType::MouseMove, 1);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().window, id);
  EXPECT_EQ(moves.back().x, 100);
  EXPECT_EQ(moves.back().y, 50);

  // Keys as virtual-key codes, the keypad's + and - apart from the main keys.
  ASSERT_TRUE(
      gServer->Run("xdotool key F1 F8 KP_Add KP_Subtract minus a 5 space Escape "
                   "Left ctrl+x"));
  const std::uint16_t expected[] = {vk::F1, vk::F8,    vk::Add,    vk::Subtract, 189,         'A',
                                    '5',    vk::Space, vk::Escape, vk::Left,     vk::Control, 'X'};
  std::vector<Event> keys = PumpFor(b, EventType::KeyDown, std::size(expected));
  ASSERT_EQ(keys.size(), std::size(expected));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key, expected[i]) << "key " << i;
    EXPECT_EQ(keys[i].window, id);
  }
  EXPECT_TRUE(keys.back().shift.ctrl);
  EXPECT_FALSE(keys[0].shift.ctrl);

#ifndef VORPA_BACKEND_SDL
  // A key held through the keyboard's auto-repeat: one fresh press, then repeats only, one
  // release; the next press is fresh again. (X tells repeats apart itself; SDL's backend
  // guesses from timing and from its queue, which events read late mislead.)
  Pump(b, 200);  // the releases of the keys above
  ASSERT_TRUE(gServer->Run("xdotool keydown a sleep 0.8 keyup a sleep 0.1 key a"));
  std::vector<Event> held;
  for (const Event& e : Pump(b, 300)) {
    if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) held.push_back(e);
  }
  ASSERT_GE(held.size(), 5u) << "a press, some repeats, a release, a press and a release";
  int fresh = 0, releases = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].key, 'A') << "event " << i;
    if (held[i].type == EventType::KeyUp) ++releases;
    if (held[i].type == EventType::KeyDown && !held[i].shift.repeat) {
      ++fresh;
      EXPECT_TRUE(i == 0 || held[i - 1].type == EventType::KeyUp) << "event " << i;
    }
  }
  EXPECT_EQ(fresh, 2);
  EXPECT_EQ(releases, 2);
  EXPECT_GT(held.size(), 5u) << "the server repeated nothing in 0.8 s";

  // A key let go while the keyboard was elsewhere is let go when the window has it again, and
  // its next press is a fresh one.
  ASSERT_TRUE(gServer->Run("xdotool mousemove 0 0 keydown Left"));
  ASSERT_EQ(PumpFor(b, EventType::KeyDown, 1).size(), 1u);
  ASSERT_TRUE(gServer->Run(
      "xdotool windowfocus $(xwininfo -root | awk '/Window id/ {print $4}') keyup Left"));
  Pump(b, 200);
  ASSERT_TRUE(gServer->Run("xdotool search --name '^Murel test$' windowfocus"));
  std::vector<Event> ups = PumpFor(b, EventType::KeyUp, 1);
  ASSERT_EQ(ups.size(), 1u) << "the release was not told";
  EXPECT_EQ(ups[0].key, vk::Left);
  EXPECT_EQ(ups[0].window, id);
  ASSERT_TRUE(gServer->Run("xdotool key Left"));
  std::vector<Event> again = PumpFor(b, EventType::KeyDown, 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_FALSE(again[0].shift.repeat);
#endif

  // No sticks on this machine's display server.
  JoyState joy;
  EXPECT_EQ(b.JoyGetPos(0, joy), 165);
  EXPECT_EQ(b.JoyGetPos(1, joy), 165);
  EXPECT_EQ(b.JoyGetPos(2, joy), 165);

#ifndef VORPA_BACKEND_SDL
  // Destroyed behind the backend's back: frames sent to the window that is gone wait for no
  // answer from the server, and the window is asked to close.
  ASSERT_TRUE(gServer->Run("xdotool search --name '^Murel test$' windowclose"));
  usleep(100000);
  b.Present(id, Surface(kW, kH, kWhite));
  b.Present(id, PatternPicture());
  std::vector<Event> closes = PumpFor(b, EventType::Close, 1);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].window, id);
#endif

  b.DestroyWindow(id);
  Pump(b, 200);
  EXPECT_EQ(Lit(Shot("closed")).right, -1) << "the window is gone";
}

TEST(WindowBackend, FullScreenShowsTheModeScaledOnBlackAndLeavesAgain) {
  PlatformBackend b;
  ASSERT_TRUE(b.Ok()) << b.Error();
  const DisplayMode desktop = b.CurrentDisplayMode();
  // As the game has them: the black background window parked off the screen, created first,
  // and the game window.
  WindowState back;
  back.left = back.top = -5;
  back.clientWidth = back.clientHeight = 1;
  back.bordered = false;
  back.visible = true;
  const WindowId bg = b.CreateWindow(back);
  b.Present(bg, Surface(1, 1, kBlack));
  WindowState game = Centred(b, desktop);
  const WindowId id = b.CreateWindow(game);
  b.Present(id, PatternPicture());
  Pump(b, 200);

  // A mode larger than the display is refused and nothing changes.
  EXPECT_NE(b.ChangeDisplayMode({desktop.width + 1, desktop.height, 16}), 0);
  EXPECT_FALSE(b.InFullScreen());

  ASSERT_EQ(b.ChangeDisplayMode({480, 360, 16}), 0);
  EXPECT_TRUE(b.InFullScreen());
  EXPECT_FALSE(b.RealModeInForce()) << "this display has no 480 x 360 x 16 mode";
  const DisplayMode now = b.CurrentDisplayMode();
  EXPECT_EQ(now.width, 480);
  EXPECT_EQ(now.height, 360);
  EXPECT_EQ(now.bitsPerPixel, 16);
  game.left = game.top = 0;
  game.bordered = false;
  b.UpdateWindow(id, game);
  back.left = back.top = 0;
  back.clientWidth = 480;
  back.clientHeight = 360;
  b.UpdateWindow(bg, back);
  b.Present(bg, Surface(480, 360, kBlack));
  Pump(b, 300);

  const int f = std::min(gScreenWidth / 480, gScreenHeight / 360);
  EXPECT_EQ(b.FullScreenScale(), f);
  const int ox = (gScreenWidth - 480 * f) / 2, oy = (gScreenHeight - 360 * f) / 2;
  Surface shot = Shot("fullscreen");
  const Box lit = Lit(shot);
  EXPECT_EQ(lit.left, ox);
  EXPECT_EQ(lit.top, oy);
  EXPECT_EQ(lit.Width(), kW * f) << "the mode's last column is the background's black";
  EXPECT_EQ(lit.Height(), kH * f);
  ExpectPattern(shot, ox, oy, f);

  // A frame that differs in a band of rows: the band shows, the rest stays as it was.
  Surface banded = PatternPicture();
  for (int y = 100; y < 120; ++y) {
    for (int x = 0; x < kW; ++x) banded.SetPixel(x, y, kWhite);
  }
  b.Present(id, banded);
  Pump(b, 200);
  const Surface band = Shot("fullscreen-band");
  for (int y : {100, 119}) {
    EXPECT_EQ(band.Pixel(ox + 50 * f, oy + y * f), kWhite) << "row " << y;
    EXPECT_EQ(band.Pixel(ox + 50 * f + f - 1, oy + y * f + f - 1), kWhite) << "row " << y;
  }
  EXPECT_EQ(band.Pixel(ox + 50 * f, oy + 100 * f - 1), Pattern(50, 99));
  EXPECT_EQ(band.Pixel(ox + 50 * f, oy + 120 * f), Pattern(50, 120));
  ExpectPattern(band, ox, oy, f);
  EXPECT_EQ(band.Pixel(10, gScreenHeight / 2), kBlack) << "the black around it";
  Surface frame = PatternPicture();
  b.Present(id, frame);
  ExpectOnlyTheDamageSent(b, id, frame, ox, oy, f, "fullscreen-damage");
  b.Present(id, PatternPicture());

  ASSERT_TRUE(gServer->Run("xdotool mousemove " + std::to_string(ox + 100 * f) + " " +
                           std::to_string(oy + 50 * f)));
  std::vector<Event> moves = PumpFor(b, EventType::MouseMove, 1);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().window, id);
  EXPECT_EQ(moves.back().x, 100);
  EXPECT_EQ(moves.back().y, 50);
  ASSERT_TRUE(gServer->Run("xdotool key F8"));
  std::vector<Event> keys = PumpFor(b, EventType::KeyDown, 1);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].window, id) << "keys go to the game window, not the background";

  // The saved desktop mode leaves full screen; the game puts its window back.
  ASSERT_EQ(b.ChangeDisplayMode(desktop), 0);
  EXPECT_FALSE(b.InFullScreen());
  back.top = -5;
  back.clientWidth = back.clientHeight = 1;
  b.UpdateWindow(bg, back);
  b.UpdateWindow(id, Centred(b, desktop));
  Pump(b, 300);
  const Box windowed = Lit(Shot("left-fullscreen"));
  const int k = PlatformBackend::ScaleFor(desktop.width, desktop.height, kW, kH);
  EXPECT_EQ(windowed.Width(), kW * k);
  EXPECT_EQ(windowed.Height(), kH * k);
}

// Stay on top on a bare X server, where no window manager keeps the order: a window made
// topmost shows above one made later than it, and above windows made after the switch.
TEST(WindowBackend, StayOnTopKeepsAWindowAboveTheOthers) {
  PlatformBackend b;
  ASSERT_TRUE(b.Ok()) << b.Error();
  const DisplayMode d = b.CurrentDisplayMode();
  auto make = [&](int dx, Color c) {
    WindowState s = Centred(b, d);
    s.left += dx;
    const WindowId id = b.CreateWindow(s);
    b.Present(id, Surface(kW, kH, c));
    return std::make_pair(id, s);
  };
  auto middle = [&](const char* name) {
    Pump(b, 200);
    return Shot(name).Pixel(gScreenWidth / 2, gScreenHeight / 2);
  };
  auto [first, firstState] = make(-30, Rgb(200, 0, 0));
  make(30, Rgb(0, 200, 0));
  EXPECT_EQ(middle("order-made"), Rgb(0, 200, 0)) << "the later window is on top";
  firstState.topmost = true;
  b.UpdateWindow(first, firstState);
  EXPECT_EQ(middle("order-topmost"), Rgb(200, 0, 0)) << "made topmost, it comes up";
  make(0, Rgb(0, 0, 200));
  EXPECT_EQ(middle("order-newer"), Rgb(200, 0, 0)) << "a newer window stays beneath it";
}

// Where the toolkit's box shows on the screen: its caption bar is the only navy there.
struct Found {
  bool ok = false;
  int left = 0, top = 0;
};
Found FindBox(const Surface& shot, int k) {
  const Box bar = [&] {
    Box b{shot.Width(), shot.Height(), -1, -1};
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) {
        if (shot.Pixel(x, y) != 0x000080) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }();
  if (bar.right < bar.left) return {};
  return {true, bar.left - 3 * k, bar.top - 3 * k};
}

// The toolkit's own box on a bare X server (no window manager, no X core fonts): it takes the
// keys itself, draws every pixel of itself (caption, icon, text, buttons), sits centred over
// its owner or the screen, and is answered by keys, a click, the window manager's close and a
// quit request. A timer on the application's loop plays the user while the box is open.
TEST(WindowBackend, DrawnMessageBoxIsShownAndAnswered) {
  enum class Act { Keys, ClickNo, WindowClose, Terminate };
  const struct {
    const char* what;
    bool owned;
    MsgIcon icon;
    MsgButtons buttons;
    Act act;
    const char* keys;
    MsgResult answer;
    bool full = false;  // over the full-screen picture
  } cases[] = {
      {"Return takes the first button", true, MsgIcon::Question, MsgButtons::YesNo, Act::Keys,
       "Return", MsgResult::Yes},
      {"Escape takes No", true, MsgIcon::Question, MsgButtons::YesNo, Act::Keys, "Escape",
       MsgResult::No},
      {"an arrow moves to No", true, MsgIcon::None, MsgButtons::YesNo, Act::Keys, "Right Return",
       MsgResult::No},
      {"Tab goes round", true, MsgIcon::None, MsgButtons::YesNo, Act::Keys, "Tab Tab space",
       MsgResult::Yes},
      {"the accelerator of No", true, MsgIcon::None, MsgButtons::YesNo, Act::Keys, "n",
       MsgResult::No},
      {"Escape takes OK, no owner", false, MsgIcon::Error, MsgButtons::Ok, Act::Keys, "Escape",
       MsgResult::Ok},
      {"a click on No", true, MsgIcon::Information, MsgButtons::YesNo, Act::ClickNo, "",
       MsgResult::No},
      {"the window manager's close", true, MsgIcon::Question, MsgButtons::YesNo, Act::WindowClose,
       "", MsgResult::No},
      {"SIGTERM", false, MsgIcon::Question, MsgButtons::YesNo, Act::Terminate, "", MsgResult::No},
      {"full screen: an arrow and Return", true, MsgIcon::Warning, MsgButtons::YesNo, Act::Keys,
       "Left Return", MsgResult::No, true},
  };
  const char* const kText = "Delete all files named in the log?";
  const char* const kCaption = "Vorpa box";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlatformBackend b;
    ASSERT_TRUE(b.Ok()) << b.Error();
    Application app(b);
    Form owner(app);
    owner.SetClientSize(kW, kH);
    owner.CenterOnFirstShow = true;
    owner.WindowCanvas().Draw(0, 0, PatternPicture());
    owner.Show();
    b.Present(owner.Id(), owner.Frame());
    Pump(b, 100);
    const Box client = Lit(Shot("box-owner"));
    ASSERT_EQ(client.Width(), kW * b.WindowScale(kW, kH)) << "the owner is on the screen";
    if (c.full) {
      ASSERT_EQ(b.ChangeDisplayMode({480, 360, 16}), 0);
      Pump(b, 200);
    }
    // The box is shown at the owner's scale, or the full-screen picture's.
    const int k = c.full ? b.FullScreenScale() : b.WindowScale(kW, kH);
    const DisplayMode screen = b.CurrentDisplayMode();

    MessageBoxView expected(kText, kCaption, c.icon, c.buttons,
                            std::clamp(screen.width * 5 / 8, 240, 440));
    Surface drawn(expected.Width(), expected.Height());
    expected.Draw(drawn);
    bool acted = false;
    Timer user(app);
    user.SetInterval(300);
    user.OnTimer = [&] {
      user.SetEnabled(false);
      const Surface shot = Shot("box");
      const Found at = FindBox(shot, k);
      ASSERT_TRUE(at.ok) << "no box on the screen";
      // Every pixel is the toolkit's, at the owner's scale.
      int wrong = 0;
      for (int y = 0; y < drawn.Height() * k; ++y) {
        for (int x = 0; x < drawn.Width() * k; ++x) {
          wrong += shot.Pixel(at.left + x, at.top + y) != drawn.Pixel(x / k, y / k);
        }
      }
      EXPECT_EQ(wrong, 0) << "pixels of the box unlike the toolkit's drawing";
      if (c.icon != MsgIcon::None) {
        const Rect icon = expected.IconRect();
        std::set<Color> colours;
        int ink = 0;
        for (int y = icon.top; y < icon.bottom; ++y) {
          for (int x = icon.left; x < icon.right; ++x) {
            colours.insert(drawn.Pixel(x, y));
            ink += drawn.Pixel(x, y) != kSilver;
          }
        }
        EXPECT_GE(colours.size(), 3u) << "a picture, not a blot";
        EXPECT_GT(ink, 300) << "the icon covers most of its square";
      }
      const int midX = at.left + drawn.Width() * k / 2, midY = at.top + drawn.Height() * k / 2;
      if (c.full) {
        // Kept inside the mode's picture, centred on the screen.
        const int ox = (gScreenWidth - 480 * k) / 2, oy = (gScreenHeight - 360 * k) / 2;
        EXPECT_GE(at.left, ox);
        EXPECT_GE(at.top, oy);
        EXPECT_LE(at.left + drawn.Width() * k, ox + 480 * k);
        EXPECT_LE(at.top + drawn.Height() * k, oy + 360 * k);
      } else if (c.owned) {
        EXPECT_NEAR(midX, (client.left + client.right) / 2, k);
        EXPECT_NEAR(midY, (client.top + client.bottom) / 2, 12 * k);
      } else {
        EXPECT_NEAR(midX, gScreenWidth / 2, 2 * k);
        EXPECT_NEAR(midY, gScreenHeight / 2, 2 * k);
      }
      switch (c.act) {
        case Act::Keys:
          // No window focus is given: the box has taken it.
          acted = gServer->Run(std::string("xdotool key --delay 50 ") + c.keys);
          break;
        case Act::ClickNo: {
          const Rect no = expected.ButtonRect(1);
          acted = gServer->Run("xdotool mousemove " +
                               std::to_string(at.left + (no.left + no.right) / 2 * k) + " " +
                               std::to_string(at.top + (no.top + no.bottom) / 2 * k) + " click 1");
          break;
        }
        case Act::WindowClose: acted = gServer->RequestClose(kCaption); break;
        case Act::Terminate: acted = kill(getpid(), SIGTERM) == 0; break;
      }
    };
    user.SetEnabled(true);
    // A box the user's act did not reach would wait for ever: a quit request ends it.
    Timer guard(app);
    guard.SetInterval(10000);
    guard.OnTimer = [&] {
      guard.SetEnabled(false);
      ADD_FAILURE() << "the box was still open after 10 s";
      kill(getpid(), SIGTERM);
    };
    guard.SetEnabled(true);
    const MsgResult r =
        app.MessageBox(c.owned ? &owner : nullptr, kText, kCaption, c.icon, c.buttons);
    EXPECT_TRUE(acted);
    EXPECT_EQ(r, c.answer);
    EXPECT_EQ(app.Terminated(), c.act == Act::Terminate) << "a quit request ends the program";
    Pump(b, 100);
    EXPECT_FALSE(FindBox(Shot("box-gone"), k).ok) << "the box has gone";
  }
}

// The application's own loop on the real clock: paint, timer ticks, presentation and close.
class PatternForm : public Form {
 public:
  explicit PatternForm(Application& app) : Form(app), timer(app) {
    SetCaption("Murel loop test");
    SetClientSize(kW, kH);
    CenterOnFirstShow = true;
    timer.SetInterval(30);
    timer.OnTimer = [this] { Tick(); };
    timer.SetEnabled(true);
  }
  void HandlePaint() override { WindowCanvas().Draw(0, 0, PatternPicture()); }
  void Tick() {
    if (++ticks < 10) return;
    timer.SetEnabled(false);
    shot = Shot("loop");
    Close();
  }
  Timer timer;
  int ticks = 0;
  Surface shot;
};

TEST(WindowBackend, ApplicationLoopPaintsTicksAndCloses) {
  PlatformBackend b;
  ASSERT_TRUE(b.Ok()) << b.Error();
  Application app(b);
  PatternForm& form = app.CreateForm<PatternForm>();
  form.ShowModal();
  EXPECT_EQ(form.ticks, 10);
  EXPECT_TRUE(form.Closed());
  const Box lit = Lit(form.shot);
  const int k = b.WindowScale(kW, kH);
  ASSERT_EQ(lit.Width(), kW * k);
  ExpectPattern(form.shot, lit.left, lit.top, k);
}

}  // namespace
}  // namespace tk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* size = std::getenv("VORPA_TEST_SCREEN");
  std::string screen = size && *size ? size : "1024x768";
  if (std::sscanf(screen.c_str(), "%dx%d", &tk::gScreenWidth, &tk::gScreenHeight) != 2) {
    std::fprintf(stderr, "VORPA_TEST_SCREEN must look like 1024x768\n");
    return 2;
  }
  // Our own display, whatever the caller has; SDL must not fall back to another driver.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // VORPA_TEST_XVFB_ARGS: more of the server's options, such as a missing extension.
  const char* serverArgs = std::getenv("VORPA_TEST_XVFB_ARGS");
  auto server = std::make_unique<tk::testing::Xvfb>(screen, serverArgs ? serverArgs : "");
  if (!server->Running()) {
    std::fprintf(stderr, "cannot start Xvfb (package xvfb)\n");
    return 1;
  }
  tk::gServer = server.get();
  int result = RUN_ALL_TESTS();
  server.reset();
  return result;
}
