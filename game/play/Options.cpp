// The Options dialog: the settings as a list the toolkit draws over the game window, kept in
// the settings file and put into effect once the player says OK.
#include <algorithm>

#include "game/play/MainUnit.h"
#include "toolkit/ListDialog.h"

namespace vorpa {
namespace {

// Rows below this are the key actions, each row number being both its KeyAction and its index in
// settings_.keys. The effects row has to stay last, as Rows counts from it.
constexpr int kScaleRow = static_cast<int>(kKeyActions);
constexpr int kMusicRow = kScaleRow + 1;
constexpr int kEffectsRow = kScaleRow + 2;
constexpr int kVolumeStep = 10;

class OptionsList final : public tk::ListDialogModel {
 public:
  explicit OptionsList(const TSettings& settings) : settings_(settings) {}
  const TSettings& Settings() const { return settings_; }

  int Rows() const override { return kEffectsRow + 1; }
  std::string Label(int row) const override {
    if (row < kScaleRow) return std::string(KeyActionLabel(static_cast<KeyAction>(row)));
    return row == kScaleRow ? "Window scale" : row == kMusicRow ? "Music volume" : "Effects volume";
  }
  std::string Value(int row) const override {
    if (row < kScaleRow) return tk::NameOfKey(settings_.keys[static_cast<std::size_t>(row)]);
    if (row == kScaleRow) {
      return settings_.scale == kAutoScale ? "auto" : std::to_string(settings_.scale) + "x";
    }
    return std::to_string(row == kMusicRow ? settings_.music : settings_.effects);
  }
  bool TakesKey(int row) const override { return row < kScaleRow; }
  bool SetKey(int row, std::uint16_t key) override {
    // A refusal changes nothing. A key without a name is refused too, as its row would show blank.
    if (row >= kScaleRow || KeyReserved(key) || tk::NameOfKey(key).empty()) return false;
    // A key another action had goes there in exchange, so no key does two things.
    std::uint16_t& mine = settings_.keys[static_cast<std::size_t>(row)];
    for (std::uint16_t& other : settings_.keys) {
      if (other == key) other = mine;
    }
    // Set last, because the loop hands out its old value: with A here and B on another row,
    // choosing B leaves A there.
    mine = key;
    return true;
  }
  void Step(int row, int delta) override {
    if (row == kScaleRow) {
      settings_.scale = std::clamp(settings_.scale + delta, kAutoScale, kMaxScale);
    } else if (row > kScaleRow) {
      int& volume = row == kMusicRow ? settings_.music : settings_.effects;
      // Stops at the ends: a volume of 5 stepped down by one is 0.
      volume = std::clamp(volume + delta * kVolumeStep, 0, kMaxVolume);
    }
  }
  void StepRound(int row) override {
    if (row == kScaleRow) {
      settings_.scale = settings_.scale == kMaxScale ? kAutoScale : settings_.scale + 1;
    } else if (row > kScaleRow) {
      int& volume = row == kMusicRow ? settings_.music : settings_.effects;
      // Reaches the top before it wraps to 0, even from less than a step below.
      volume = volume >= kMaxVolume ? 0 : std::min(volume + kVolumeStep, kMaxVolume);
    }
  }
  // Resets the keys as well as the scale and volumes, but only in this copy.
  void Defaults() override { settings_ = TSettings{}; }

 private:
  TSettings settings_;
};

}  // namespace

void TForm1::OpenOptions() {
  OptionsList list(Settings);
  tk::ListDialogView view("Options", list);
  // The list edits its own copy, so leaving here without an OK touches neither Settings nor the
  // file.
  if (!App().RunDrawnBox(this, "Options", view) || !view.Accepted()) return;
  Settings = list.Settings();
  WriteSettings(SettingsFile, Settings);
  ApplySettings();
}

// Puts the scale and both volumes into effect; the keys take no step here.
void TForm1::ApplySettings() {
  SetScale(Settings.scale);
  Music.setVolume(Settings.music, Settings.effects);
}

}  // namespace vorpa
