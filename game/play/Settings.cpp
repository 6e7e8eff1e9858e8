// The settings file, an INI file: "[section]" lines, "name = value" lines under them, and
// lines starting with '#' or ';' for remarks. One table below says every entry.
#include "game/play/Settings.h"

#include <charconv>

#include "game/play/UserFile.h"

namespace vorpa {
namespace {

struct KeyActionName {
  std::string_view entry;
  std::string_view label;
};
// Looked up by the action's number, so the rows must stay in the order of KeyAction.
constexpr KeyActionName kKeyActionNames[kKeyActions] = {
    {"player1.left", "Player 1 left"},
    {"player1.right", "Player 1 right"},
    {"player1.jump", "Player 1 jump"},
    {"player1.switch", "Player 1 switch"},
    {"player2.left", "Player 2 left"},
    {"player2.right", "Player 2 right"},
    {"player2.jump", "Player 2 jump"},
    {"player2.switch", "Player 2 switch"},
    {"pause", "Pause"},
    {"fullscreen", "Full screen"},
};

// One entry of the file: a key of an action, or a number within [low, high] (scale also
// "auto", which is kAutoScale).
struct Entry {
  std::string_view section;
  std::string_view name;
  // A pointer to the member, so that one table serves both for reading and for writing the
  // settings.
  int TSettings::*number;  // nullptr for a key
  int low;
  int high;
  KeyAction action;
};

constexpr Entry KeyEntry(KeyAction action) {
  return {"keys", kKeyActionNames[static_cast<std::size_t>(action)].entry, nullptr, 0, 0, action};
}
constexpr Entry NumberEntry(std::string_view section, std::string_view name, int TSettings::*number,
                            int low, int high) {
  // The action is only a filler here: Take and FormatSettings look at it when number is nullptr.
  return {section, name, number, low, high, KeyAction::Pause};
}

// FormatSettings writes the entries in this order and starts a heading whenever the section
// changes, so the entries of one section must stay together.
constexpr Entry kEntries[] = {
    KeyEntry(KeyAction::Player1Left),
    KeyEntry(KeyAction::Player1Right),
    KeyEntry(KeyAction::Player1Jump),
    KeyEntry(KeyAction::Player1Switch),
    KeyEntry(KeyAction::Player2Left),
    KeyEntry(KeyAction::Player2Right),
    KeyEntry(KeyAction::Player2Jump),
    KeyEntry(KeyAction::Player2Switch),
    KeyEntry(KeyAction::Pause),
    KeyEntry(KeyAction::FullScreen),
    NumberEntry("pad", "jump", &TSettings::padJump, 1, kMaxPadButton),
    NumberEntry("pad", "switch", &TSettings::padSwitch, 1, kMaxPadButton),
    NumberEntry("window", "scale", &TSettings::scale, 1, kMaxScale),
    NumberEntry("sound", "music", &TSettings::music, 0, kMaxVolume),
    NumberEntry("sound", "effects", &TSettings::effects, 0, kMaxVolume),
};

// A settings file beyond this is not one we wrote, nor one a person edited.
constexpr std::size_t kMaxFileSize = 16384;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Lines are split at '\n', so a file with "\r\n" endings leaves a '\r' at the end of each line.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Whether value is a good value of e, which then holds it.
bool Take(const Entry& e, std::string_view value, TSettings& settings) {
  if (!e.number) {
    const std::uint16_t key = tk::KeyOfName(value);
    // An unknown name or a reserved key leaves the setting as it was.
    if (key == 0 || KeyReserved(key)) return false;
    settings.Key(e.action) = key;
    return true;
  }
  // Tried before the number, since "auto" would fail to parse as one.
  if (e.number == &TSettings::scale && tk::SameName(value, "auto")) {
    settings.scale = kAutoScale;
    return true;
  }
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be the number: "12x" stops short of the end and is refused, as is a
  // number too large for an int or outside the entry's range.
  if (error != std::errc{} || end != value.data() + value.size() || n < e.low || n > e.high) {
    return false;
  }
  settings.*e.number = n;
  return true;
}

}  // namespace

std::string_view KeyActionEntry(KeyAction action) {
  return kKeyActionNames[static_cast<std::size_t>(action)].entry;
}

std::string_view KeyActionLabel(KeyAction action) {
  return kKeyActionNames[static_cast<std::size_t>(action)].label;
}

// Take refuses these keys for an action. F1 to F4 are also the start keys a replay's header may
// name, and Escape stops a replay being watched.
bool KeyReserved(std::uint16_t key) {
  return key == tk::vk::F1 || key == tk::vk::F2 || key == tk::vk::F3 || key == tk::vk::F4 ||
         key == tk::vk::F10 || key == tk::vk::Escape;
}

std::uint32_t TSettings::PadActions(std::uint32_t buttons) const {
  // Pad buttons count from 1 and bits from 0, so button 3 is the mask 4. The settings table keeps
  // both numbers at 1 or more, without which the shift would be negative.
  const std::uint32_t jump = 1u << (padJump - 1);
  const std::uint32_t flip = 1u << (padSwitch - 1);
  const std::uint32_t others = buttons & ~(jump | flip);
  // Another button held outweighs the two: with jump on 1 and switch on 2, buttons 1 and 4
  // together (mask 9) give 8 | 4 = 12, and the jump is left out.
  if (others != 0) return others | 4u;
  // The chosen buttons come back as fixed bits, 1 for jump and 2 for switch: with switch on button
  // 5, the mask 16 gives 2.
  return ((buttons & jump) ? 1u : 0u) | ((buttons & flip) ? 2u : 0u);
}

// Starts from the defaults and changes only what a good line sets, so a missing, unknown or bad
// entry costs nothing else. When an entry comes twice, the later good value wins.
TSettings ParseSettings(std::string_view text) {
  TSettings settings;
  std::string_view section;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, eol));
    // The last line may have no '\n'; all that is left is then taken, which ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // A broken section line is skipped like any other: the section goes on.
    if (line.front() == '[') {
      if (line.size() >= 2 && line.back() == ']')
        section = Trimmed(line.substr(1, line.size() - 2));
      continue;
    }
    // Split at the first '=', so a value may itself contain one.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    for (const Entry& e : kEntries) {
      if (tk::SameName(section, e.section) && tk::SameName(name, e.name)) Take(e, value, settings);
    }
  }
  return settings;
}

// Writes every entry, defaults too, in the form ParseSettings reads.
std::string FormatSettings(const TSettings& settings) {
  std::string text;
  std::string_view section;
  for (const Entry& e : kEntries) {
    if (e.section != section) {
      section = e.section;
      text += "[";
      text += section;
      text += "]\n";
    }
    text += e.name;
    text += " = ";
    if (!e.number) {
      text += tk::NameOfKey(settings.Key(e.action));
    } else if (e.number == &TSettings::scale && settings.scale == kAutoScale) {
      // Written as the word, since kAutoScale stands apart from the numbers the entry's range is
      // meant for.
      text += "auto";
    } else {
      text += std::to_string(settings.*e.number);
    }
    text += "\n";
  }
  return text;
}

TSettings ReadSettings(const std::string& path) {
  if (path.empty()) return {};
  // One byte more than the limit, so that a size of 16385 can show a file that is too large, while
  // 16384 still passes.
  std::string text(kMaxFileSize + 1, '\0');
  std::size_t size = 0;
  // A file that cannot be read or is too large gives the defaults, with no word to the caller.
  if (!ReadUserFile(path.c_str(), text.data(), text.size(), size) || size > kMaxFileSize) {
    return {};
  }
  text.resize(size);
  return ParseSettings(text);
}

bool WriteSettings(const std::string& path, const TSettings& settings) {
  const std::string text = FormatSettings(settings);
  // An empty path is tested first, so nothing is written and the caller gets false.
  return !path.empty() && WriteUserFile(path.c_str(), text.data(), text.size());
}

}  // namespace vorpa
