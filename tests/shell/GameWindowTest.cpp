// The game program itself on a private X server: it shows the title screen in a centred
// window of fixed size with its icon, F8 takes it to full screen and back, and Alt+F4 ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/assets/Pictures.h"
#include "tests/toolkit/Xvfb.h"

namespace {

struct WindowInfo {
  bool found = false;
  std::string id;
  int left = 0, top = 0, width = 0, height = 0;
};

// xwininfo's report on the window with exactly this name.
WindowInfo FindWindow(const std::string& name) {
  WindowInfo w;
  const std::string command = "xwininfo -name '" + name + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return w;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string s = line;
    char id[64];
    if (std::sscanf(line, "xwininfo: Window id: %63s", id) == 1) {
      w.found = true;
      w.id = id;
    }
    std::sscanf(line, "  Absolute upper-left X: %d", &w.left);
    std::sscanf(line, "  Absolute upper-left Y: %d", &w.top);
    std::sscanf(line, "  Width: %d", &w.width);
    std::sscanf(line, "  Height: %d", &w.height);
  }
  pclose(pipe);
  return w;
}

// The window's title-bar icon as the window manager reads it: width, height, then ARGB pixels.
std::vector<unsigned long> WindowIcon(const std::string& id) {
  std::vector<unsigned long> values;
  const std::string command =
      "xprop -id " + id + " -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return values;
  std::string text;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  pclose(pipe);
  const std::size_t start = text.find('=');
  if (start == std::string::npos) return values;
  const char* p = text.c_str() + start + 1;
  char* end = nullptr;
  for (unsigned long v = std::strtoul(p, &end, 10); end != p; v = std::strtoul(p, &end, 10)) {
    values.push_back(v);
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return values;
}

// The smallest and largest sizes the window lets the window manager give it.
bool SizeLimits(const std::string& id, int& minW, int& minH, int& maxW, int& maxH) {
  const std::string command = "xprop -id " + id + " WM_NORMAL_HINTS 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  int found = 0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    found += std::sscanf(line, " program specified minimum size: %d by %d", &minW, &minH) == 2;
    found += std::sscanf(line, " program specified maximum size: %d by %d", &maxW, &maxH) == 2;
  }
  pclose(pipe);
  return found == 2;
}

bool WaitForExit(pid_t pid, int& status, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The game from its folder, as a player starts it; its settings from XDG_CONFIG_HOME configHome,
// or none.
pid_t StartGame(const std::string& configHome = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    // From the game folder, as a player starts it.
    if (chdir(VORPA_GAME_DIR) != 0) _exit(126);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A user data folder that holds nothing: no Continue line, whatever the user reached.
    const std::string userData = std::string(::testing::TempDir()) + "vorpa-no-user-data";
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    const std::string noConfig = std::string(::testing::TempDir()) + "vorpa-no-user-config";
    setenv("XDG_CONFIG_HOME", configHome.empty() ? noConfig.c_str() : configHome.c_str(), 1);
    // Sanitized builds: what the system's libraries keep is not ours to find.
    setenv("LSAN_OPTIONS", "suppressions=" VORPA_LSAN_SUPPRESSIONS, 1);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    execl("./vorpa", "./vorpa", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The game window once it shows; a music box that comes first (no library in the folder) is
// answered.
WindowInfo WaitForGameWindow(tk::testing::Xvfb& x) {
  WindowInfo game;
  for (int i = 0; i < 200 && !game.found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const WindowInfo box = FindWindow("Murel Vorpa");
    if (box.found) x.Run("xdotool windowfocus " + box.id + " key Return");
    game = FindWindow("Murel Vorpa (preview version)");
  }
  return game;
}

// Starts the game on x and waits for its window; when it never shows, found is false and the
// game is ended.
WindowInfo StartGameWindow(tk::testing::Xvfb& x, pid_t& pid, const std::string& configHome = "") {
  pid = StartGame(configHome);
  if (pid < 0) return {};
  WindowInfo game = WaitForGameWindow(x);
  if (!game.found) kill(pid, SIGKILL);
  return game;
}

// Alt+F4 in window id (the focused one for "") ends the game, with exit code 0.
void ExpectAltF4Ends(tk::testing::Xvfb& x, pid_t pid, const std::string& id) {
  x.Run(id.empty() ? std::string("xdotool key alt+F4")
                   : "xdotool windowfocus " + id + " key alt+F4");
  int status = 0;
  const bool ended = WaitForExit(pid, status, 10);
  if (!ended) kill(pid, SIGKILL);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Pixels of the shot at (left, top) that differ from the title picture, its note at the bottom
// left left out; silver counts the note's pixels.
int TitleMismatches(const tk::Surface& shot, int left, int top, int& silver) {
  const vorpa::assets::Picture title = vorpa::assets::TitleScreen();
  static const std::vector<std::uint32_t> pixels = vorpa::assets::Pixels(title);
  int mismatches = 0;
  silver = 0;
  for (int y = 0; y < 359; ++y) {
    for (int px = 0; px < 479; ++px) {
      const tk::Color seen = shot.Pixel(left + px, top + y);
      if (y >= 338 && px < 140) {
        silver += seen == tk::kSilver;
        continue;
      }
      mismatches += seen != pixels[static_cast<std::size_t>(y) * title.width + px];
    }
  }
  return mismatches;
}

TEST(GameWindow, ShowsTheTitleGoesFullScreenAndBackAndEndsOnAltF4) {
  tk::testing::Xvfb x("1024x768");
  ASSERT_TRUE(x.Running());
  pid_t pid = -1;
  WindowInfo game = StartGameWindow(x, pid);
  ASSERT_TRUE(game.found);
  // Centred on the screen, at 1:1 on a desktop of this size.
  EXPECT_EQ(game.width, 479);
  EXPECT_EQ(game.height, 359);
  EXPECT_NEAR(game.left + game.width / 2, 512, 8);
  EXPECT_NEAR(game.top + game.height / 2, 384, 20);

  // Fixed size: nothing to resize or maximise.
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  ASSERT_TRUE(SizeLimits(game.id, minW, minH, maxW, maxH));
  EXPECT_EQ(minW, 479);
  EXPECT_EQ(minH, 359);
  EXPECT_EQ(maxW, 479);
  EXPECT_EQ(maxH, 359);

  // The grey brick icon in the title bar, see-through where its mask says so.
  const std::vector<unsigned long> icon = WindowIcon(game.id);
  const std::vector<std::uint32_t> iconPixels = vorpa::assets::Pixels(vorpa::assets::WindowIcon());
  const vorpa::assets::Mask iconMask = vorpa::assets::WindowIconMask();
  // Each size the window manager may choose, 16 x 16 first: the brick icon at 1, 2, 3 and 4
  // times, each pixel repeated.
  int iconMismatches = 0;
  std::vector<unsigned long> sizes;
  for (std::size_t at = 0; at + 2 <= icon.size();) {
    const unsigned long side = icon[at];
    ASSERT_EQ(icon[at + 1], side);
    ASSERT_LE(at + 2 + side * side, icon.size());
    sizes.push_back(side);
    const int k = static_cast<int>(side / 16);
    for (int y = 0; y < static_cast<int>(side); ++y) {
      for (int x = 0; x < static_cast<int>(side); ++x) {
        const unsigned long seen = icon[at + 2 + static_cast<std::size_t>(y) * side + x] & 0xFFFFFFFFul;
        const int i = (y / k) * 16 + x / k;
        if (iconMask.transparent[i]) {
          iconMismatches += (seen >> 24) != 0;
        } else {
          iconMismatches += seen != (0xFF000000ul | iconPixels[static_cast<std::size_t>(i)]);
        }
      }
    }
    at += 2 + side * side;
  }
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48, 64}));
  EXPECT_EQ(iconMismatches, 0);

  // The title picture as the window shows it, with its note at the bottom left.
  const vorpa::assets::Picture title = vorpa::assets::TitleScreen();
  const std::vector<std::uint32_t> titlePixels = vorpa::assets::Pixels(title);
  tk::Surface shot;
  int mismatches = -1, silver = 0;
  for (int attempt = 0; attempt < 40 && mismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(x.Screenshot(shot, std::string(::testing::TempDir()) + "vorpa-title.png"));
    mismatches = TitleMismatches(shot, game.left, game.top, silver);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(silver, 0);

  // F8: the 480 x 360 picture fills the desktop at the largest whole scale, centred on black.
  x.Run("xdotool windowfocus " + game.id + " key F8");
  WindowInfo full;
  for (int i = 0; i < 200 && !(full.width == 1024 && full.left == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    full = FindWindow("Murel Vorpa (preview version)");
  }
  EXPECT_EQ(full.width, 1024);
  EXPECT_EQ(full.height, 768);
  int scaledMismatches = -1;
  for (int attempt = 0; attempt < 40 && scaledMismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(x.Screenshot(shot, std::string(::testing::TempDir()) + "vorpa-full.png"));
    scaledMismatches = 0;
    for (int y = 0; y < 330; y += 3) {
      for (int px = 0; px < 479; px += 3) {
        const tk::Color want = titlePixels[static_cast<std::size_t>(y) * title.width + px];
        scaledMismatches += shot.Pixel(32 + 2 * px, 24 + 2 * y) != want;
        scaledMismatches += shot.Pixel(33 + 2 * px, 25 + 2 * y) != want;
      }
    }
    // Black around the picture, and in its last column where the background shows.
    for (int y = 0; y < 768; y += 7) {
      scaledMismatches += shot.Pixel(10, y) != tk::kBlack;
      scaledMismatches += shot.Pixel(32 + 958, y) != tk::kBlack;
    }
  }
  EXPECT_EQ(scaledMismatches, 0);

  // F8 again: back in the bordered window, centred as before.
  x.Run("xdotool windowfocus " + full.id + " key F8");
  WindowInfo back;
  for (int i = 0; i < 200 && !(back.width == 479 && back.left == game.left && back.top == game.top);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    back = FindWindow("Murel Vorpa (preview version)");
  }
  EXPECT_EQ(back.width, 479);
  EXPECT_EQ(back.height, 359);
  EXPECT_EQ(back.left, game.left);
  EXPECT_EQ(back.top, game.top);

  ExpectAltF4Ends(x, pid, back.id);
}

// Held through the keyboard's repeats, F8 switches once; each new press switches again, also
// one let go while the windows are being made anew.
TEST(GameWindow, F8SwitchesOncePerPress) {
  tk::testing::Xvfb x("1024x768");
  ASSERT_TRUE(x.Running());
  pid_t pid = -1;
  const WindowInfo game = StartGameWindow(x, pid);
  ASSERT_TRUE(game.found);
  auto fullScreen = [] {
    const WindowInfo w = FindWindow("Murel Vorpa (preview version)");
    return w.width == 1024 && w.left == 0;
  };
  // Holds F8 for about ms, watching the screen; the number of switches seen.
  auto press = [&x, &fullScreen](int ms) {
    bool was = fullScreen();
    int switches = 0;
    auto watch = [&](int forMs) {
      for (int t = 0; t < forMs; t += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool now = fullScreen();
        switches += now != was;
        was = now;
      }
    };
    x.Run("xdotool keydown F8");
    watch(ms);
    x.Run("xdotool keyup F8");
    // Long enough for any switch the repeats would still make.
    watch(800);
    return switches;
  };
  x.Run("xdotool windowfocus " + game.id);
  EXPECT_EQ(press(1500), 1) << "held for 1.5 s";
  EXPECT_TRUE(fullScreen()) << "held for 1.5 s";
  press(150);
  EXPECT_FALSE(fullScreen()) << "a short press";
  press(150);
  EXPECT_TRUE(fullScreen()) << "another short press";

  ExpectAltF4Ends(x, pid, "");
}

TEST(GameWindow, TheSettingsFileSetsTheWindowsScale) {
  const struct {
    const char* screen;
    const char* scale;
    int k;
    const char* why;
  } cases[] = {
      {"1024x768", "2", 2, "larger than the desktop gives by itself"},
      {"1024x768", "9", 2, "as large as fits the desktop"},
      {"1600x1200", "1", 1, "smaller than the desktop gives by itself"},
      {"1600x1200", "auto", 2, "as the desktop gives"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string home = std::string(::testing::TempDir()) + "vorpa-scale-" + c.scale;
    std::filesystem::create_directories(home + "/vorpa");
    std::ofstream(home + "/vorpa/settings.ini") << "[window]\nscale = " << c.scale << "\n";
    tk::testing::Xvfb x(c.screen);
    ASSERT_TRUE(x.Running());
    pid_t pid = -1;
    const WindowInfo game = StartGameWindow(x, pid, home);
    ASSERT_TRUE(game.found);
    EXPECT_EQ(game.width, 479 * c.k);
    EXPECT_EQ(game.height, 359 * c.k);
    ExpectAltF4Ends(x, pid, game.id);
  }
}

// On a screen of the mode's own size no scaling is needed: the borderless game window at the
// top-left corner must stay above the background window, which only now gets onto the screen.
TEST(GameWindow, FullScreenOnAScreenOfTheModesSizeShowsTheGameAboveTheBackground) {
  tk::testing::Xvfb x("480x360");
  ASSERT_TRUE(x.Running());
  pid_t pid = -1;
  const WindowInfo game = StartGameWindow(x, pid);
  ASSERT_TRUE(game.found);

  x.Run("xdotool windowfocus " + game.id + " key F8");
  tk::Surface shot;
  int mismatches = -1, silver = 0;
  for (int attempt = 0; attempt < 40 && mismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(x.Screenshot(shot, std::string(::testing::TempDir()) + "vorpa-small-full.png"));
    mismatches = TitleMismatches(shot, 0, 0, silver);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(silver, 0);

  const WindowInfo full = FindWindow("Murel Vorpa (preview version)");
  ExpectAltF4Ends(x, pid, full.id);
}

}  // namespace
