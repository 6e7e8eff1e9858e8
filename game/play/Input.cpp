#include "game/play/Effects.h"
#include "game/play/MainUnit.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

constexpr int kLastEditorTile = 29;

}  // namespace

void TForm1::FormKeyDown(std::uint16_t key, tk::ShiftState shift) {
  (void)shift;  // the shift keys play no part
  const bool newGame = key == tk::vk::F1 || key == tk::vk::F2;

  // When every player of the game is dead only SPACE (lives left) and F1/F2 act.
  if (AllPlayersDead()) {
    if (key == tk::vk::Space && Lives > kGameOver) {
      LoadLevel();
      SetupLevel();
      FormPaint();
    }
    if (!newGame) return;
  }

  if (EditorMode) {
    EditorKeyDown(key);
  } else {
    PlayKeyDown(key);
  }
  if (newGame) StartGame(key);
}

void TForm1::EditorKeyDown(std::uint16_t key) {
  if (key == tk::vk::Space || key == tk::vk::Add) {
    EditorTile = EditorTile + 1 > kLastEditorTile ? 0 : EditorTile + 1;
  } else if (key == tk::vk::Subtract) {
    EditorTile = EditorTile - 1 < 0 ? kLastEditorTile : EditorTile - 1;
  }
}

void TForm1::PlayKeyDown(std::uint16_t key) {
  if (SwitchFullScreen && key == tk::vk::Escape && FullScreen) SwitchFullScreen(*this, false);
  if (SwitchFullScreen && key == tk::vk::F8) SwitchFullScreen(*this, !FullScreen);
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

void TForm1::FlipSwitch(int t) {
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
      RedrawCell(c, r);
      SteelBurst(*this, c, r);
    }
  }
  Grid[CellIndex(col, row)] = SwitchOn;
  RedrawCell(col, row);
  AddScore(t, 5);
}

void TForm1::StartGame(std::uint16_t key) {
  Title.Visible = false;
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
  SetCaption("Murel Vorpa");
  SetContextMenu(nullptr);
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Level = 1;
  LoadLevel();
  SetupLevel();
  FormPaint();
  Timer1.SetEnabled(true);
  EditorMode = false;
  Music.playModule("music1.mod");
}

void TForm1::FormKeyUp(std::uint16_t key, tk::ShiftState shift) {
  (void)shift;
  if (key == tk::vk::Right && Walk[1] == 1) Walk[1] = 0;
  if (key == tk::vk::Left && Walk[1] == 2) Walk[1] = 0;
}

}  // namespace vorpa
