#include "game/play/Effects.h"
#include "game/play/Play.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

// The StickKeys bits of player 2's keys (W, A, S, D) that key is.
std::uint8_t StickKeyOf(const TSettings& s, std::uint16_t key) {
  return static_cast<std::uint8_t>((key == s.Key(KeyAction::Player2Left) ? kStickKeyLeft : 0) |
                                   (key == s.Key(KeyAction::Player2Right) ? kStickKeyRight : 0) |
                                   (key == s.Key(KeyAction::Player2Jump) ? kStickKeyButton1 : 0) |
                                   (key == s.Key(KeyAction::Player2Switch) ? kStickKeyButton2 : 0));
}

// The ArrowKeys bits of player 1's left and right keys that key is.
std::uint8_t ArrowKeyOf(const TSettings& s, std::uint16_t key) {
  return static_cast<std::uint8_t>((key == s.Key(KeyAction::Player1Left) ? kArrowKeyLeft : 0) |
                                   (key == s.Key(KeyAction::Player1Right) ? kArrowKeyRight : 0));
}

}  // namespace

tk::JoyState TPlay::KeyboardStick() const {
  // A and D alone push fully; both together cancel out, as a stick cannot point both ways.
  tk::JoyState stick;
  // A key let go again since the last poll counts as held, so no tap falls between two ticks.
  const std::uint8_t keys = StickKeys | StickTaps;
  const bool left = (keys & kStickKeyLeft) != 0;
  const bool right = (keys & kStickKeyRight) != 0;
  stick.x = left && !right ? 0 : right && !left ? 65535 : 32767;
  stick.buttons = ((keys & kStickKeyButton1) ? 1u : 0u) | ((keys & kStickKeyButton2) ? 2u : 0u);
  return stick;
}

void TPlay::PressKey(std::uint16_t key, tk::ShiftState shift) {
  // The shift keys play no part; the auto-repeat is told apart for the keys that toggle.
  const bool newGame = key == tk::vk::F1 || key == tk::vk::F2;
  // Held or not in every state, so that play resumes with the keys as they are.
  StickKeys |= StickKeyOf(Settings, key);
  ArrowKeys |= ArrowKeyOf(Settings, key);
  // A tap while paused is gone by the time play goes on.
  if (!Paused) StickTaps |= StickKeyOf(Settings, key);

  if (key == tk::vk::F3 || key == tk::vk::F4) {
    ContinueKeyDown(key);
    return;
  }

  if (key == Settings.Key(KeyAction::Pause) || key == tk::vk::Pause) {
    // Only while the tick runs a game: not on the title screen, in the editor or at the end.
    if (!shift.repeat && !TitleVisible && !EditorMode && !Finished) {
      Paused = !Paused;
    }
    return;
  }
  // Paused, nothing changes but the display mode, or a new game.
  if (Paused && !newGame && key != tk::vk::Escape && key != Settings.Key(KeyAction::FullScreen)) {
    return;
  }

  // When every player of the game is dead only SPACE (lives left) and F1/F2 act.
  if (AllPlayersDead()) {
    if (key == Settings.Key(KeyAction::Player1Switch) && Lives > kGameOver) {
      LoadLevel();
      SetupLevel();
      Repaints.Level(*this);
    }
    if (!newGame) return;
  }

  if (EditorMode) {
    EditorKeyDown(key);
  } else {
    PlayKeyDown(key, shift);
  }
  if (newGame) StartGame(key, 1);
}

void TPlay::PlayKeyDown(std::uint16_t key, tk::ShiftState shift) {
  if (key == tk::vk::Escape && FullScreen) SwitchScreen(false);
  // Once per press: the auto-repeat would switch, and re-create the window, over and over.
  if (key == Settings.Key(KeyAction::FullScreen) && !shift.repeat) SwitchScreen(!FullScreen);
  if (key == Settings.Key(KeyAction::Player1Right)) {
    JoystickSteering = false;
    Walk[1] = 1;
    Facing[1] = 0;
  }
  if (key == Settings.Key(KeyAction::Player1Left)) {
    JoystickSteering = false;
    Walk[1] = 2;
    Facing[1] = 4;
  }
  if (key == Settings.Key(KeyAction::Player1Jump) && PlayerBlocked(PlayerX[1], PlayerY[1] + 1)) {
    JumpPhase[1] = 1;
    JoystickSteering = false;
  }
  if (key == Settings.Key(KeyAction::Player1Switch) && (Tag == 1 || Tag == 2)) FlipSwitch(Tag);
}


void TPlay::ContinueKeyDown(std::uint16_t key) {
  // Only the title screen offers to continue, and only once a door led beyond level 1.
  if (!TitleVisible) return;
  const std::uint8_t level = ContinueLevel();
  if (level > 1) StartGame(key, level);
}

void TPlay::StickButtonDown(int p, std::uint16_t key) {
  // The stick's SPACE is its own player's; the keyboard's stays player 1's.
  Tag = p;
  PressKey(key == tk::vk::Space ? Settings.Key(KeyAction::Player1Switch) : key);
  Tag = 1;
}

void TPlay::FlipSwitch(int t) {
  // The switch under the top-left pixel of player t's sprite.
  const int col = PlayerX[t] / kCellSize;
  const int row = PlayerY[t] / kCellSize;
  if (col < 0 || col >= kCols || row < 0 || row >= kRows ||
      Grid[CellIndex(col, row)] != SwitchOff) {
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (Grid[CellIndex(c, r)] != Steel) continue;
      Grid[CellIndex(c, r)] = Empty;
      Repaints.Cell(*this, c, r);
      SteelBurst(*this, c, r);
    }
  }
  Grid[CellIndex(col, row)] = SwitchOn;
  Music.playSound("switch");
  Repaints.Cell(*this, col, row);
  AddScore(t, 5);
}

void TPlay::BeginGame(std::uint16_t key, std::uint8_t level) {
  TitleVisible = false;
  Finished = false;
  FinishMessagesOwed = 0;
  Paused = false;
  Score[1] = 0;
  Score[2] = 0;
  if (key == tk::vk::F1 || key == tk::vk::F3) {
    Lives = 6;
    TwoPlayers = false;
    Tag = 1;
  } else {
    Lives = 12;  // one pool for both players
    TwoPlayers = true;
  }
  EditorEnabled = false;
  StickTaps = 0;
  Level = level;
  LoadLevel();
  SetupLevel();
  Repaints.Level(*this);
  EditorMode = false;
  Music.playModule(BandModule(Level));
}

void TPlay::FormKeyUp(std::uint16_t key, tk::ShiftState shift) {
  StickKeys &= static_cast<std::uint8_t>(~StickKeyOf(Settings, key));
  ArrowKeys &= static_cast<std::uint8_t>(~ArrowKeyOf(Settings, key));
  const bool stops = (key == Settings.Key(KeyAction::Player1Right) && Walk[1] == 1) ||
                     (key == Settings.Key(KeyAction::Player1Left) && Walk[1] == 2);
  if (!stops) return;
  // The other arrow, still held, walks on its way as if pressed again.
  if (ArrowKeys == kArrowKeyLeft) {
    PlayKeyDown(Settings.Key(KeyAction::Player1Left), shift);
  } else if (ArrowKeys == kArrowKeyRight) {
    PlayKeyDown(Settings.Key(KeyAction::Player1Right), shift);
  } else {
    Walk[1] = 0;
  }
}

}  // namespace vorpa
