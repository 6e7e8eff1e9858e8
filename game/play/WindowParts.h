// What the program around the game window hands it at construction: the pictures, the level
// editor and the platform's parts of start-up. Each part left empty is done without: no
// pictures, no editor, the music silent, the files where they are named, the screen as it is.
#pragma once

#include <cstdint>

#include "toolkit/Keys.h"

namespace tk {
class Form;
}

namespace vorpa {

class TForm1;
class NetGame;

// A picture as the program carries it: 0x00RRGGBB, row-major.
// A picture the program carries packed: `unpack` writes its width x height pixels into `out`;
// `backdrop` holds the backdrop's pixels, which the title is packed over.
struct TPixels {
  int width = 0;
  int height = 0;
  void (*unpack)(std::uint32_t* out, const std::uint32_t* backdrop) = nullptr;
};

struct TWindowArt {
  TPixels backdrop;  // 480 x 360
  TPixels title;     // 480 x 360, without the start-up note
  // The sprite sheet, spritesPerRow images of 24 x 24 to a row, and one byte a pixel of it,
  // 1 where transparent.
  TPixels sprites;
  const std::uint8_t* spriteTransparent = nullptr;
  int spriteCount = 0;
  int spritesPerRow = 1;
  TPixels icon;
  const std::uint8_t* iconTransparent = nullptr;
};

// The level editor as play calls it; game/editor implements it.
class TEditorHooks {
 public:
  // Adds the editor's commands to the form's pmEdit, at construction.
  virtual void AddCommands(TForm1& form) = 0;
  // Takes the window over for player p, at an exit or at start.
  virtual void Open(TForm1& form, int p) = 0;
  // A key pressed while the editor has the window.
  virtual void KeyDown(TForm1& form, std::uint16_t key) = 0;
  // With unsaved changes, asks whether to save them: false when the user would rather stay.
  virtual bool MayLeaveLevel(TForm1& form) = 0;
  virtual void MouseMove(TForm1& form, tk::ShiftState shift, int x, int y) = 0;
  virtual void MouseDown(TForm1& form, tk::MouseButton button, tk::ShiftState shift, int x,
                         int y) = 0;
  // Timer2: the chosen tile blinks at the cell under the mouse.
  virtual void Blink(TForm1& form) = 0;
  // While the level being edited is tried (form.TrialGrid set): a key before play sees it,
  // true when the editor took it; and the end of each tick.
  virtual bool TrialKey(TForm1& form, std::uint16_t key) = 0;
  virtual void TrialTicked(TForm1& form) = 0;

 protected:
  TEditorHooks() = default;
  TEditorHooks(const TEditorHooks&) = default;
  TEditorHooks& operator=(const TEditorHooks&) = default;
  ~TEditorHooks() = default;
};

// What start-up was told on the command line and what the program provides.
struct TStartup {
  bool fullScreen = false;  // start in the 480 x 360 mode
  bool openEditor = false;  // start in the level editor on level 1
  // The level file named on the command line, read and saved in place of the one the search
  // finds; nullptr for none.
  const char* levelFile = nullptr;
  // The window standing behind the game, closed with it (the application's main window).
  tk::Form* background = nullptr;
  TWindowArt art;
  TEditorHooks* editor = nullptr;
  // Binds the music library into form.Music, with the failure boxes.
  void (*bindMusic)(TForm1& form) = nullptr;
  // Finds the level file and the modules and says so when there is no level file.
  void (*findFiles)(TForm1& form) = nullptr;
  // Switches the screen mode; becomes TForm1::SwitchFullScreen.
  void (*switchFullScreen)(TForm1& form, bool on) = nullptr;
  // The network game asked for on the command line; nullptr for none.
  NetGame* net = nullptr;
  // The game's version, recorded in each replay; and the replay to watch at start (nullptr
  // for none).
  const char* version = "";
  const char* replayFile = nullptr;
};

}  // namespace vorpa
