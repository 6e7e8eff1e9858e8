// Small levels drawn as text, a level file in a scratch folder, and a game window without a
// screen, for the play tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/play/MainUnit.h"
#include "toolkit/Keys.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace vorpa::test {

// One character a cell, rows from the top; missing rows and cells are Empty.
//   . empty  # brick  g gem  w water  s slime  d closed door  D open door  c cannon
//   S steel  o switch off  O switch on  b blob  f fly  r rotor  k cart  F face
//   R red gem  E finish  P pivot  @ start
TGrid MakeGrid(std::initializer_list<std::string_view> rows);
// The same with a floor of brick along the bottom row; a player set up in row 13 stands on it
// at y = 312.
TGrid FloorWith(std::initializer_list<std::string_view> rows);

// The 24 x 24 pixels of cell (col, row) of a picture, row by row, each read by at(x, y).
template <class At>
auto CellPixels(int col, int row, At at) {
  std::vector<decltype(at(0, 0))> out;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) out.push_back(at(col * kCellSize + x, row * kCellSize + y));
  }
  return out;
}

// Writes DIR/vorpa.dat: level 1 first.
void WriteLevelFile(const std::string& dir, const std::vector<TGrid>& levels);

// Two levels for a recorded game. Level 1: the start in row 13 at x = 72, two gems on the way
// right into the water, the open door on the left; a fly and the fireball move all the while.
// Level 2: a blob walking left towards the start, a gem beside it.
std::vector<TGrid> DeathAndDoorLevels();

// A fresh folder that is the working directory while this lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  // Writes "vorpa.dat" here: level 1 first.
  void WriteLevels(const std::vector<TGrid>& levels) const;

 private:
  std::string path_;
  std::string previous_;
};

// The game's pictures and nothing else of the program: the window as play alone builds it,
// without the music library or the display-mode switch, and with this editor or none.
TStartup PlayAlone(TEditorHooks* editor = nullptr);

// Stands for the level editor: notes what play hands it.
struct RecordingEditor final : TEditorHooks {
  std::vector<int> opened;  // the players who opened it
  std::vector<std::uint16_t> keys;
  void AddCommands(TForm1&) override {}
  void Open(TForm1&, int p) override { opened.push_back(p); }
  void KeyDown(TForm1&, std::uint16_t key) override { keys.push_back(key); }
  bool MayLeaveLevel(TForm1&) override { return true; }
  void MouseMove(TForm1&, tk::ShiftState, int, int) override {}
  void MouseDown(TForm1&, tk::MouseButton, tk::ShiftState, int, int) override {}
  void Blink(TForm1&) override {}
  bool TrialKey(TForm1&, std::uint16_t) override { return false; }
  void TrialTicked(TForm1&) override {}
};

// The game window on the headless backend, active, with its back buffer, but without start-up.
struct HeadlessGame {
  tk::HeadlessBackend backend;
  tk::Application app{backend};
  ScratchDir dir;
  TForm1 form;

  explicit HeadlessGame(const TStartup& startup = PlayAlone());
  // Writes the levels and starts a game on level 1 with F1 or F2.
  void Start(const std::vector<TGrid>& levels, std::uint16_t key = tk::vk::F1);
  // The joystick of player p (1 or 2): present with this X and button mask.
  void Stick(int p, std::uint32_t x, std::uint32_t buttons = 0);
  void NoStick(int p);
  void Tick(int n = 1);
  void Key(std::uint16_t key) { form.FormKeyDown(key); }
  void KeyUp(std::uint16_t key) { form.FormKeyUp(key); }
  // Puts player p at (x, y), standing still.
  void Place(int p, int x, int y);
};

}  // namespace vorpa::test
