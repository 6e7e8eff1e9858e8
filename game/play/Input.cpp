#include "game/play/Effects.h"
#include "game/play/Play.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

constexpr int kLastEditorTile = 29;

// The StickKeys bit of W, A, S or D, or 0.
std::uint8_t StickKeyOf(std::uint16_t key) {
  switch (key) {
    case 'A': return kStickKeyLeft;
    case 'D': return kStickKeyRight;
    case 'W': return kStickKeyButton1;
    case 'S': return kStickKeyButton2;
    default: return 0;
  }
}

}  // namespace

tk::JoyState TPlay::KeyboardStick() const {
  // A and D alone push fully; both together cancel out, as a stick cannot point both ways.
  tk::JoyState stick;
  const bool left = (StickKeys & kStickKeyLeft) != 0;
  const bool right = (StickKeys & kStickKeyRight) != 0;
  stick.x = left && !right ? 0 : right && !left ? 65535 : 32767;
  stick.buttons = ((StickKeys & kStickKeyButton1) ? 1u : 0u) |
                  ((StickKeys & kStickKeyButton2) ? 2u : 0u);
  return stick;
}

void TPlay::PressKey(std::uint16_t key, tk::ShiftState shift) {
  // The shift keys play no part; the auto-repeat is told apart for the keys that toggle.
  const bool newGame = key == tk::vk::F1 || key == tk::vk::F2;
  // Held or not in every state, so that play resumes with the keys as they are.
  StickKeys |= StickKeyOf(key);

  if (key == 'P' || key == tk::vk::Pause) {
    // Only while the tick runs a game: not on the title screen, in the editor or at the end.
    if (!shift.repeat && !TitleVisible && !EditorMode && !Finished) {
      Paused = !Paused;
    }
    return;
  }
  // Paused, nothing changes but the display mode, or a new game.
  if (Paused && !newGame && key != tk::vk::Escape && key != tk::vk::F8) return;

  // When every player of the game is dead only SPACE (lives left) and F1/F2 act.
  if (AllPlayersDead()) {
    if (key == tk::vk::Space && Lives > kGameOver) {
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
  if (newGame) StartGame(key);
}

void TPlay::EditorKeyDown(std::uint16_t key) {
  if (key == tk::vk::Space || key == tk::vk::Add) {
    EditorTile = EditorTile + 1 > kLastEditorTile ? 0 : EditorTile + 1;
  } else if (key == tk::vk::Subtract) {
    EditorTile = EditorTile - 1 < 0 ? kLastEditorTile : EditorTile - 1;
  }
}

void TPlay::PlayKeyDown(std::uint16_t key, tk::ShiftState shift) {
  if (key == tk::vk::Escape && FullScreen) SwitchScreen(false);
  // Once per press: the auto-repeat would switch, and re-create the window, over and over.
  if (key == tk::vk::F8 && !shift.repeat) SwitchScreen(!FullScreen);
  if (key == tk::vk::Right) {
    JoystickSteering = false;
    Walk[1] = 1;
    Facing[1] = 0;
  }
  if (key == tk::vk::Left) {
    JoystickSteering = false;
    Walk[1] = 2;
    Facing[1] = 4;
  }
  if (key == tk::vk::Up && PlayerBlocked(PlayerX[1], PlayerY[1] + 1)) {
    JumpPhase[1] = 1;
    JoystickSteering = false;
  }
  if (key == tk::vk::Space && (Tag == 1 || Tag == 2)) FlipSwitch(Tag);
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
  Repaints.Cell(*this, col, row);
  AddScore(t, 5);
}

void TPlay::BeginGame(std::uint16_t key) {
  TitleVisible = false;
  Finished = false;
  Paused = false;
  Score[1] = 0;
  Score[2] = 0;
  if (key == tk::vk::F1) {
    Lives = 6;
    TwoPlayers = false;
    Tag = 1;
  } else {
    Lives = 12;  // one pool for both players
    TwoPlayers = true;
  }
  EditorEnabled = false;
  Level = 1;
  LoadLevel();
  SetupLevel();
  Repaints.Level(*this);
  EditorMode = false;
  Music.playModule("music1.mod");
}

void TPlay::FormKeyUp(std::uint16_t key, tk::ShiftState shift) {
  (void)shift;
  StickKeys &= static_cast<std::uint8_t>(~StickKeyOf(key));
  if (key == tk::vk::Right && Walk[1] == 1) Walk[1] = 0;
  if (key == tk::vk::Left && Walk[1] == 2) Walk[1] = 0;
}

}  // namespace vorpa
