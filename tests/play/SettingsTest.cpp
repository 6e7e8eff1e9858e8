// The settings file's text and the key names it uses, without a window.
#include <gtest/gtest.h>

#include "game/play/Settings.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

TEST(KeyNames, EveryNameReadsAsItsKeyAndBack) {
  // Letters and digits have their upper-case character codes. F1 to F12 run from 112, so F7 is 112
  // + 6 = 118; the keypad digits run from 96, so Keypad5 is 96 + 5 = 101.
  const struct {
    const char* name;
    std::uint16_t key;
  } names[] = {
      {"A", 'A'},           {"Z", 'Z'},     {"0", '0'},      {"9", '9'},       {"F1", 112},
      {"F10", 121},         {"F12", 123},   {"Left", 37},    {"Right", 39},    {"Up", 38},
      {"Down", 40},         {"Space", 32},  {"Enter", 13},   {"Tab", 9},       {"Backspace", 8},
      {"Insert", 45},       {"Delete", 46}, {"Home", 36},    {"End", 35},      {"PageUp", 33},
      {"PageDown", 34},     {"Pause", 19},  {"Keypad0", 96}, {"Keypad9", 105}, {"KeypadPlus", 107},
      {"KeypadMinus", 109},
  };
  for (const auto& n : names) {
    EXPECT_EQ(tk::KeyOfName(n.name), n.key) << n.name;
    EXPECT_EQ(tk::NameOfKey(n.key), n.name) << n.key;
  }
  // Case is ignored only in reading; NameOfKey gives the one spelling listed in the table.
  EXPECT_EQ(tk::KeyOfName("pageup"), 33);
  EXPECT_EQ(tk::KeyOfName("KEYPAD5"), 101);
  EXPECT_EQ(tk::KeyOfName("f7"), 118);
  EXPECT_EQ(tk::KeyOfName("x"), 'X');
}

// A name must match as a whole, and 0 stands for no key. "Left " with its trailing blank is
// refused too, so whoever reads a file has to trim the value before asking for its key.
TEST(KeyNames, WhatIsNoNameReadsAsNoKey) {
  for (const char* name : {"", "F0", "F13", "F01", "F1x", "Keypad10", "Keypad", "Esc", "Escape",
                           "-", "AB", "Left ", "Shift"}) {
    EXPECT_EQ(tk::KeyOfName(name), 0) << '"' << name << '"';
  }
  EXPECT_EQ(tk::NameOfKey(tk::vk::Escape), "");
  EXPECT_EQ(tk::NameOfKey(186), "") << "a punctuation key has no name to write";
}

TEST(SettingsText, TheDefaultsWriteAsTheDocumentedFile) {
  // Comparing the whole text pins the order of sections and entries, the spelling and the last
  // line end, so a new setting has to be added here as well.
  EXPECT_EQ(FormatSettings(TSettings{}),
            "[keys]\nplayer1.left = Left\nplayer1.right = Right\nplayer1.jump = Up\n"
            "player1.switch = Space\nplayer2.left = A\nplayer2.right = D\nplayer2.jump = W\n"
            "player2.switch = S\npause = P\nfullscreen = F8\n[pad]\njump = 1\nswitch = 2\n"
            "[window]\nscale = auto\n[sound]\nmusic = 100\neffects = 100\n");
  EXPECT_EQ(ParseSettings(""), TSettings{});
}

TEST(SettingsText, WrittenSettingsReadBackTheSame) {
  // Each value set here differs from its default. An entry lost in writing or in reading would
  // come back as the default and break the equality.
  TSettings s;
  s.Key(KeyAction::Player1Jump) = tk::vk::Numpad0 + 8;
  s.Key(KeyAction::Player2Switch) = tk::vk::Tab;
  s.Key(KeyAction::FullScreen) = tk::vk::F12;
  s.padJump = 32;
  s.padSwitch = 5;
  s.scale = 3;
  s.music = 0;
  s.effects = 55;
  EXPECT_EQ(ParseSettings(FormatSettings(s)), s);
}

TEST(SettingsText, ValuesOutOfRangeKeepTheirDefaults) {
  const struct {
    const char* line;  // under its section
    // A pointer to member lets one loop check whichever int field the line is about.
    int TSettings::*field;
    int value;
  } cases[] = {
      {"[window]\nscale = 2", &TSettings::scale, 2},
      {"[window]\nscale = AUTO", &TSettings::scale, kAutoScale},
      {"[window]\nscale = 0", &TSettings::scale, kAutoScale},
      {"[window]\nscale = 17", &TSettings::scale, kAutoScale},
      {"[window]\nscale = 2x", &TSettings::scale, kAutoScale},
      {"[sound]\nmusic = 0", &TSettings::music, 0},
      {"[sound]\n  effects\t=  40  \r", &TSettings::effects, 40},
      {"[sound]\nmusic = 101", &TSettings::music, 100},
      {"[sound]\nmusic = -1", &TSettings::music, 100},
      {"[sound]\nmusic =", &TSettings::music, 100},
      {"[pad]\njump = 0", &TSettings::padJump, 1},
      {"[pad]\njump = 33", &TSettings::padJump, 1},
      {"[pad]\nswitch = 4", &TSettings::padSwitch, 4},
      {"[pad]\n; switch = 4", &TSettings::padSwitch, 2},
  };
  // Each text is parsed on its own, starting from the defaults, so a refused value shows as the
  // default: "jump = 33" leaves 1. The last line counts even without a line end.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettings(c.line).*c.field, c.value) << c.line;
  }
  // The last good value of an entry given twice wins; a bad one after it changes nothing.
  EXPECT_EQ(ParseSettings("[sound]\nmusic = 10\nmusic = 20\nmusic = loud\n").music, 20);
}

TEST(SettingsText, ReservedKeysAreRefused) {
  for (const char* key : {"F1", "F2", "F3", "F4", "F10"}) {
    // These names are valid keys to KeyOfName, so it is the parser that turns them down, and pause
    // stays on P.
    const TSettings s = ParseSettings(std::string("[keys]\npause = ") + key);
    EXPECT_EQ(s.Key(KeyAction::Pause), 'P') << key;
  }
}

// Button n is bit n - 1 of the reading; in the result 1 is jump and 2 is switch. With jump on
// button 3, a reading of 4 gives 1. Button 1 then has no action and gives 5: the added 4 keeps it
// from being taken for a jump.
TEST(SettingsText, PadButtonsAsActions) {
  TSettings swapped;
  swapped.padJump = 2;
  swapped.padSwitch = 1;
  TSettings high;
  high.padJump = 3;
  high.padSwitch = 32;
  const struct {
    // The table only points at the settings, so they are declared before it and must outlive it.
    const TSettings* settings;
    std::uint32_t buttons, actions;
  } cases[] = {
      {&swapped, 0, 0},        {&swapped, 2, 1}, {&swapped, 1, 2},
      {&swapped, 3, 3},        {&high, 4, 1},    {&high, 0x80000000u, 2},
      {&high, 0x80000004u, 3}, {&high, 1, 5},    {&high, 2, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.settings->PadActions(c.buttons), c.actions) << c.buttons;
  }
  // The defaults leave every reading as it is: the game reads 1, 2 and any other press.
  const TSettings defaults;
  for (std::uint32_t b : {0u, 1u, 2u, 3u}) EXPECT_EQ(defaults.PadActions(b), b);
  // The exact result is left open here; it must only differ from no press, jump and switch. A
  // reading of 5, buttons 1 and 3 together, must not come out as a plain 1.
  for (std::uint32_t b : {4u, 5u, 8u, 0x80000000u}) {
    const std::uint32_t a = defaults.PadActions(b);
    EXPECT_TRUE(a != 0 && a != 1 && a != 2) << b;
  }
}

}  // namespace
}  // namespace vorpa
