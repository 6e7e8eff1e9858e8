// The level editor: it takes over the game window at an exit while EditorEnabled is set,
// blinks the chosen tile at the cell under the mouse, draws it with the left button, and
// steps, saves and restores levels from pmEdit. Its state is the window's.
#pragma once

#include <cstdint>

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

  // pmEdit's commands.
  static void Savecurrentlevel1Click(TForm1& form);
  static void Restorecurrentlevel1Click(TForm1& form);
  static void Clear1Click(TForm1& form);
  static void NextLevel1Click(TForm1& form);
  static void PrevLevel1Click(TForm1& form);

  static void SetEditorCaption(TForm1& form);
  // Writes code into a cell (a Start moves the level's Start there).
  static void PlaceTile(TForm1& form, int col, int row, std::uint8_t code);
};

// The one editor the program plugs into its game window.
TLevelEditor& LevelEditor();

}  // namespace vorpa
