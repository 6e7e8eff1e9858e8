// The player's settings: keys of their own, the gamepad's buttons, the window's scale and the
// volumes, kept per user in a plain text file a person can edit. The defaults are the game's
// own keys and behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/Keys.h"

namespace vorpa {

// What a remappable key does, in the order the file and the Options dialog list them.
enum class KeyAction : std::uint8_t {
  Player1Left,
  Player1Right,
  Player1Jump,
  Player1Switch,
  Player2Left,
  Player2Right,
  Player2Jump,
  Player2Switch,
  Pause,
  FullScreen,
};
inline constexpr std::size_t kKeyActions = 10;

// The file's name for an action ("player1.left") and the dialog's ("Player 1 left").
std::string_view KeyActionEntry(KeyAction action);
std::string_view KeyActionLabel(KeyAction action);

// Keys no action may take: the new games, continuing, leaving full screen, the Options dialog.
bool KeyReserved(std::uint16_t key);

inline constexpr int kMaxPadButton = 32;
inline constexpr int kMaxVolume = 100;
inline constexpr int kAutoScale = 0;
inline constexpr int kMaxScale = 16;

struct TSettings {
  std::array<std::uint16_t, kKeyActions> keys = {
      tk::vk::Left, tk::vk::Right, tk::vk::Up, tk::vk::Space, 'A', 'D', 'W', 'S', 'P', tk::vk::F8};
  // The gamepad's buttons, 1 for its first.
  int padJump = 1;
  int padSwitch = 2;
  int scale = kAutoScale;  // or a whole factor from 1 to kMaxScale
  int music = kMaxVolume;
  int effects = kMaxVolume;

  std::uint16_t Key(KeyAction action) const { return keys[static_cast<std::size_t>(action)]; }
  std::uint16_t& Key(KeyAction action) { return keys[static_cast<std::size_t>(action)]; }
  // A pad's buttons as the game reads them: 1 the jump button alone, 2 the switch button
  // alone, 3 both, any other press something else but 0.
  std::uint32_t PadActions(std::uint32_t buttons) const;

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The settings a file's text holds: every entry it names well replaces its default; a line
// that cannot be read, an unknown entry or a value out of range leaves the default.
TSettings ParseSettings(std::string_view text);
// The whole file for settings, every entry in its section.
std::string FormatSettings(const TSettings& settings);

// The settings in the file at path; the defaults when it is missing or cannot be read.
TSettings ReadSettings(const std::string& path);
// Writes them into the file at path, making its folders. false when it cannot be written.
bool WriteSettings(const std::string& path, const TSettings& settings);

}  // namespace vorpa
