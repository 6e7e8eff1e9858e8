/*
 * Turns levels drawn as text into grids, stores them as a raw level file and drives a game window
 * with no screen. A level passes from MakeGrid to WriteLevelFile, which puts it in the scratch
 * folder, and the key that HeadlessGame::Start presses then begins play on it. The scratch folder
 * is the working directory of the whole process, so objects holding one must be destroyed in
 * reverse order of creation.
 */
#include "tests/play/Fixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game/shell/GameArt.h"

namespace vorpa::test {

TGrid MakeGrid(std::initializer_list<std::string_view> rows) {
  TGrid g{};
  int row = 0;
  for (std::string_view text : rows) {
    // Characters beyond the last column are dropped unread, so even an unknown one there does not
    // throw.
    for (int col = 0; col < kCols && col < static_cast<int>(text.size()); ++col) {
      std::uint8_t code = Empty;
      switch (text[static_cast<std::size_t>(col)]) {
        case '.': code = Empty; break;
        case '#': code = Brick; break;
        case 'g': code = Gem; break;
        case 'w': code = Water; break;
        case 's': code = Slime; break;
        case 'd': code = DoorClosed; break;
        case 'D': code = DoorOpen; break;
        case 'c': code = Cannon; break;
        case 'S': code = Steel; break;
        case 'o': code = SwitchOff; break;
        case 'O': code = SwitchOn; break;
        case 'b': code = BlobSpawn; break;
        case 'f': code = FlySpawn; break;
        case 'r': code = RotorSpawn; break;
        case 'k': code = CartSpawn; break;
        case 'F': code = FaceSpawn; break;
        case 'R': code = RedGem; break;
        case 'E': code = Finish; break;
        case 'P': code = Pivot; break;
        case '@': code = Start; break;
        default: throw std::invalid_argument("unknown cell character");
      }
      g[static_cast<std::size_t>(CellIndex(col, row))] = code;
    }
    ++row;
  }
  return g;
}

TGrid FloorWith(std::initializer_list<std::string_view> rows) {
  TGrid g = MakeGrid(rows);
  // Replaces whatever the text put in row 14. That row's top is 14 x 24 = 336, so a figure 24
  // pixels high stands at 336 - 24 = 312.
  for (int col = 0; col < kCols; ++col) g[static_cast<std::size_t>(CellIndex(col, 14))] = Brick;
  return g;
}

ScratchDir::ScratchDir() {
  // A writable array, because mkdtemp puts the final name over the X's.
  char pattern[] = "/tmp/vorpa-play-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ec;
  // Leaves the folder before deleting it, so the process is not left in a removed directory.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::WriteLevels(const std::vector<TGrid>& levels) const {
  WriteLevelFile(path_, levels);
}

void WriteLevelFile(const std::string& dir, const std::vector<TGrid>& levels) {
  std::FILE* f = std::fopen((dir + "/vorpa.dat").c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write vorpa.dat");
  // Grids follow one another with no header or separator: level n starts at byte (n - 1) *
  // g.size().
  for (const TGrid& g : levels) std::fwrite(g.data(), 1, g.size(), f);
  std::fclose(f);
}

std::vector<TGrid> DeathAndDoorLevels() {
  return {FloorWith({".", ".", ".........P", ".", ".", "..........f", ".", ".", ".", ".", ".", ".",
                     ".", "D..@.g.g...w"}),
          FloorWith(
              {".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "..@.g.......b"})};
}

TStartup PlayAlone(TEditorHooks* editor) {
  TStartup startup;
  startup.art = GameArt();
  startup.editor = editor;
  return startup;
}

// Members are built in declaration order, so the scratch folder is already the working directory
// when the form is constructed.
HeadlessGame::HeadlessGame(const TStartup& startup) : form(app, startup) {
  form.BackBuffer.bitmap.Resize(kClientWidth, kClientHeight);
  app.SetActiveForm(&form);
}

void HeadlessGame::Start(const std::vector<TGrid>& levels, std::uint16_t key) {
  dir.WriteLevels(levels);
  form.FormKeyDown(key);
}

void HeadlessGame::Stick(int p, std::uint32_t x, std::uint32_t buttons) {
  // Players count from 1 but the backend's arrays from 0: player 2 is index 1.
  const auto i = static_cast<std::size_t>(p - 1);
  backend.joystickPresent[i] = true;
  backend.joysticks[i].x = x;
  backend.joysticks[i].buttons = buttons;
}

void HeadlessGame::NoStick(int p) { backend.joystickPresent[static_cast<std::size_t>(p - 1)] = false; }

void HeadlessGame::Tick(int n) {
  // Calls the handler directly, so ticks need no real time and come even while Timer1 is disabled.
  for (int i = 0; i < n; ++i) form.Timer1Timer();
}

// Facing and Dead keep their values, so a dead player stays dead when moved.
void HeadlessGame::Place(int p, int x, int y) {
  form.PlayerX[p] = x;
  form.PlayerY[p] = y;
  form.Walk[p] = 0;
  form.JumpPhase[p] = 0;
}

}  // namespace vorpa::test
