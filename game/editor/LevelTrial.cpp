// Trying the level being edited: a one-player game on the grid as it stands, and the way back
// to the editor with the edits as they were. The level file is not touched.
#include "game/editor/LevelEditor.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

constexpr std::int8_t kTrialLives = 6;

}  // namespace

void TLevelEditor::StartTrial(TForm1& f) {
  tried_ = f.Grid;
  aside_ = {f.Lives, f.TwoPlayers, f.Tag, {f.Score[1], f.Score[2]}};
  nameBlinks_ = 0;
  stepRecorded_ = false;
  f.Timer2.SetEnabled(false);
  f.SetContextMenu(nullptr);
  f.EditorMode = false;
  f.Paused = false;
  f.TwoPlayers = false;
  f.Tag = 1;
  f.Lives = kTrialLives;
  f.Score[1] = 0;
  f.Score[2] = 0;
  // LoadLevel takes the edited grid from here on: a restart after a death, too.
  f.TrialGrid = &tried_;
  f.LoadLevel();
  f.SetupLevel();
  f.FormPaint();
  char text[128];
  f.SetCaption(LevelText("Trying level ", f.Level, "", text));
  f.Timer1.SetEnabled(true);
}

void TLevelEditor::EndTrial(TForm1& f) {
  f.LoadLevel();  // the edited grid, and the level's moving things stopped
  f.TrialGrid = nullptr;
  f.Paused = false;
  f.Lives = aside_.lives;
  f.TwoPlayers = aside_.twoPlayers;
  f.Tag = aside_.tag;
  f.Score[1] = aside_.score[0];
  f.Score[2] = aside_.score[1];
}

bool TLevelEditor::TrialKey(TForm1& f, std::uint16_t key) {
  if (key != tk::vk::F9 && key != tk::vk::Escape) return false;
  Open(f, 1);
  return true;
}

void TLevelEditor::TrialTicked(TForm1& f) {
  // Game over: back once its message has gone by.
  if (f.Timer1.Enabled() && f.AllPlayersDead() && f.Lives <= kGameOver &&
      f.MessageText != GameOverMessage) {
    Open(f, 1);
  }
}

}  // namespace vorpa
