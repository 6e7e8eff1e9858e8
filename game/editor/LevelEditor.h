// The level editor: it takes over the game window at an exit while EditorEnabled is set,
// blinks the chosen tile at the cell under the mouse, draws it with the left button, steps,
// saves and restores levels from pmEdit, undoes changes and has the level tried in play. Its
// state is the window's, but for the history and what a trial keeps aside.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/editor/EditHistory.h"
#include "game/play/MainUnit.h"

namespace vorpa {

class TLevelEditor final : public TEditorHooks {
 public:
  void AddCommands(TForm1& form) override;
  void Open(TForm1& form, int p) override;
  void KeyDown(TForm1& form, std::uint16_t key) override;
  bool MayLeaveLevel(TForm1& form) override;
  void MouseMove(TForm1& form, tk::ShiftState shift, int x, int y) override;
  void MouseDown(TForm1& form, tk::MouseButton button, tk::ShiftState shift, int x, int y) override;
  void Blink(TForm1& form) override;
  bool TrialKey(TForm1& form, std::uint16_t key) override;
  void TrialTicked(TForm1& form) override;

  // pmEdit's commands.
  static void Savecurrentlevel1Click(TForm1& form);
  void Restorecurrentlevel1Click(TForm1& form);
  void Clear1Click(TForm1& form);
  void NextLevel1Click(TForm1& form);
  void PrevLevel1Click(TForm1& form);
  void UndoClick(TForm1& form);
  void RedoClick(TForm1& form);
  void WallsClick(TForm1& form);

  static void SetEditorCaption(TForm1& form);
  // Writes code into a cell (a Start moves the level's Start there), as part of the change
  // under way.
  void PlaceTile(TForm1& form, int col, int row, std::uint8_t code);
  // The chosen tile, its name shown for a while and checked in the Tile menu.
  void ChooseTile(TForm1& form, int tile);
  // Plays the grid being edited from its Start, as a one-player game.
  void StartTrial(TForm1& form);

  // How many blinks the chosen tile's name stays: 1.5 s.
  static constexpr int kNameBlinks = 10;

 private:
  // The game's state a trial changes, given back when it ends.
  struct TPlayAside {
    std::int8_t lives = 0;
    bool twoPlayers = false;
    std::int32_t tag = 0;
    std::array<std::int32_t, 2> score{};
  };

  // A change to the grid begins: the grid before it is kept for undo, once a step.
  void BeforeChange(TForm1& form);
  void ChangeDone(TForm1& form);
  void NewLevelShown();
  void ShowGrid(TForm1& form);
  void EndTrial(TForm1& form);
  void ShowWholeBackBuffer(TForm1& form);
  void CheckChosenTile(const TForm1& form);

  TEditHistory history_;
  bool stepRecorded_ = false;  // the change under way (a drag) has its grid kept already
  int nameBlinks_ = 0;
  std::shared_ptr<tk::PopupMenu> tileMenu_;
  TGrid tried_{};  // the grid being edited while it is tried
  TPlayAside aside_;
};

// prefix, the level number and suffix, into buffer: the editor's captions and questions.
std::string_view LevelText(std::string_view prefix, int level, std::string_view suffix,
                           char (&buffer)[128]);

// The one editor the program plugs into its game window.
TLevelEditor& LevelEditor();

}  // namespace vorpa
