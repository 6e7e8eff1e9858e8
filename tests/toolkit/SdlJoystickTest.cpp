// The SDL2 backend's sticks and game controllers, made with SDL's virtual joystick driver and
// plugged in while the backend runs, on a private X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/toolkit/Xvfb.h"
#include "toolkit/sdl/SdlBackend.h"

namespace tk {
namespace {

void Pump(Backend& b, int ms) {
  const std::int64_t until = b.NowMs() + ms;
  Event e;
  while (b.WaitEvent(e, until)) {
  }
}

// Sticks made with SDL's virtual joystick driver, plugged in while the backend runs.
TEST(SdlJoysticks, JoysticksHotPluggedMapOntoIdsZeroAndOne) {
  SdlBackend b;
  ASSERT_TRUE(b.Ok()) << b.Error();
  JoyState joy;
  ASSERT_EQ(b.JoyGetPos(0, joy), 165);
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  ASSERT_GE(first, 0) << SDL_GetError();
  SDL_Joystick* one = SDL_JoystickOpen(first);
  ASSERT_NE(one, nullptr);
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  SDL_Joystick* two = SDL_JoystickOpen(second);
  ASSERT_NE(two, nullptr);
  Pump(b, 50);

  const struct {
    Sint16 axis;
    Uint8 b0, b1, b2;
    std::uint32_t x, buttons;
  } cases[] = {
      {-32768, 0, 0, 0, 0, 0},     {32767, 1, 0, 0, 65535, 1}, {0, 0, 1, 0, 32768, 2},
      {-12768, 1, 1, 0, 20000, 3}, {7232, 0, 0, 1, 40000, 0},
  };
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualAxis(one, 0, c.axis);
    SDL_JoystickSetVirtualButton(one, 0, c.b0);
    SDL_JoystickSetVirtualButton(one, 1, c.b1);
    SDL_JoystickSetVirtualButton(one, 2, c.b2);  // a third button is not the game's
    SDL_JoystickSetVirtualAxis(two, 0, static_cast<Sint16>(-c.axis - 1));
    Pump(b, 20);
    ASSERT_EQ(b.JoyGetPos(0, joy), 0);
    EXPECT_EQ(joy.x, c.x) << "axis " << c.axis;
    EXPECT_EQ(joy.buttons, c.buttons) << "axis " << c.axis;
    ASSERT_EQ(b.JoyGetPos(1, joy), 0);
    EXPECT_EQ(joy.x, 65535 - c.x) << "the second stick is read apart";
  }

  // A third stick waits; unplugging the first leaves the second where it was and lets the
  // third take the first's place.
  const int third = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  SDL_Joystick* three = SDL_JoystickOpen(third);
  ASSERT_NE(three, nullptr);
  SDL_JoystickSetVirtualAxis(three, 0, -32768);
  Pump(b, 50);
  SDL_JoystickClose(one);
  SDL_JoystickDetachVirtual(first);
  Pump(b, 50);
  ASSERT_EQ(b.JoyGetPos(0, joy), 0);
  EXPECT_EQ(joy.x, 0u) << "the third stick";
  ASSERT_EQ(b.JoyGetPos(1, joy), 0);
  EXPECT_EQ(joy.x, 65535u - 40000u) << "the second stick, as last set";
  SDL_JoystickClose(two);
  SDL_JoystickClose(three);
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  Pump(b, 50);
  EXPECT_EQ(b.JoyGetPos(0, joy), 165);
  EXPECT_EQ(b.JoyGetPos(1, joy), 165);
}

// A stick of SDL's virtual joystick driver, of this type and this many buttons.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* handle = nullptr;
  VirtualPad(SDL_JoystickType type, int buttons, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = name;
    index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) handle = SDL_JoystickOpen(index);
  }
  ~VirtualPad() {
    if (handle) SDL_JoystickClose(handle);
  }
  // The first `buttons` raw buttons: those in pressed down, the others up.
  void Press(std::initializer_list<int> pressed, int buttons) {
    for (int b = 0; b < buttons; ++b) {
      SDL_JoystickSetVirtualButton(handle, b,
                                   std::find(pressed.begin(), pressed.end(), b) != pressed.end());
    }
  }
};

// Pads SDL knows are read by their named controls: the left stick and the D-pad give X, A is
// button 1 and B button 2, and Start is the pad's Start. The known pad here has SDL's own layout (A
// raw button 0, B 1, the D-pad's left and right 13 and 14), so only the D-pad tells a pad from a
// raw stick. A stick SDL does not know is read raw. (SDL 2.26 gives its virtual sticks their own
// mapping even over a file's, so the file is checked as SDL took it in.)
TEST(SdlJoysticks, GameControllersGiveStickDpadAndFaceButtons) {
  const std::string mappings = std::string(::testing::TempDir()) + "vorpa-pads.txt";
  constexpr const char* kGuid = "03000000aabb0000ccdd000000000000";
  {
    FILE* f = std::fopen(mappings.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%s,Pad of the file,a:b3,b:b2,dpleft:b0,dpright:b1,leftx:a1,platform:Linux,\n",
                 kGuid);
    std::fclose(f);
  }
  setenv("SDL_GAMECONTROLLERCONFIG_FILE", mappings.c_str(), 1);
  SdlBackend b;
  unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
  ASSERT_TRUE(b.Ok()) << b.Error();
  char* fromFile = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
  ASSERT_NE(fromFile, nullptr) << "the file's mapping was not read at start-up";
  EXPECT_NE(std::string(fromFile).find("Pad of the file,a:b3,b:b2"), std::string::npos) << fromFile;
  SDL_free(fromFile);

  VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX, "known pad");
  ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
  Pump(b, 50);
  constexpr int kLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT, kRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  constexpr int kA = SDL_CONTROLLER_BUTTON_A, kB = SDL_CONTROLLER_BUTTON_B;
  const struct {
    const char* what;
    Sint16 stick;
    std::initializer_list<int> pressed;
    std::uint32_t x, buttons;
    bool start = false;
  } cases[] = {
      {"centre", 0, {}, 32768, 0},
      {"stick left", -32768, {}, 0, 0},
      {"stick right, A", 32767, {kA}, 65535, 1},
      {"D-pad left over the stick, B", 20000, {kLeft, kB}, 0, 2},
      {"D-pad right, A and B", -20000, {kRight, kA, kB}, 65535, 3},
      {"both D-pad ways: the stick", -12768, {kLeft, kRight}, 20000, 0},
      {"other buttons are not the game's",
       0,
       {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK},
       32768,
       0},
      {"Start", 0, {SDL_CONTROLLER_BUTTON_START}, 32768, 0, true},
      {"Start and A", 0, {SDL_CONTROLLER_BUTTON_START, kA}, 32768, 1, true},
  };
  JoyState joy;
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualAxis(pad.handle, SDL_CONTROLLER_AXIS_LEFTX, c.stick);
    pad.Press(c.pressed, SDL_CONTROLLER_BUTTON_MAX);
    Pump(b, 20);
    ASSERT_EQ(b.JoyGetPos(0, joy), 0);
    EXPECT_EQ(joy.x, c.x) << c.what;
    EXPECT_EQ(joy.buttons, c.buttons) << c.what;
    EXPECT_TRUE(joy.hasStart) << c.what;
    EXPECT_EQ(joy.start, c.start) << c.what;
  }

  // Unplugged and replaced by a stick SDL does not know: read raw, axis 0 and buttons 0, 1.
  SDL_JoystickClose(pad.handle);
  pad.handle = nullptr;
  SDL_JoystickDetachVirtual(pad.index);
  VirtualPad unknown(SDL_JOYSTICK_TYPE_UNKNOWN, 4, "nobody knows");
  ASSERT_NE(unknown.handle, nullptr) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(unknown.index));
  SDL_JoystickSetVirtualAxis(unknown.handle, 0, -32768);
  unknown.Press({1, 3}, 4);
  Pump(b, 50);
  ASSERT_EQ(b.JoyGetPos(0, joy), 0);
  EXPECT_EQ(joy.x, 0u);
  EXPECT_EQ(joy.buttons, 2u);
  EXPECT_FALSE(joy.hasStart) << "a raw stick's buttons are only numbers";
  SDL_JoystickClose(unknown.handle);
  unknown.handle = nullptr;
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  Pump(b, 50);
  EXPECT_EQ(b.JoyGetPos(0, joy), 165);
}

}  // namespace
}  // namespace tk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tk::testing::Xvfb server("1024x768");
  if (!server.Running()) {
    std::fprintf(stderr, "cannot start Xvfb (package xvfb)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
