// The game window: its components, its state and every handler of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/play/GameState.h"
#include "game/play/Music.h"
#include "game/play/Particles.h"
#include "game/play/Settings.h"
#include "game/play/WindowParts.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/ImageList.h"
#include "toolkit/Label.h"
#include "toolkit/Menu.h"
#include "toolkit/Picture.h"
#include "toolkit/Surface.h"
#include "toolkit/Timer.h"

namespace vorpa {

// What the user reads when a save fails with this error number; fills buffer, allocates
// nothing (game/play/LevelFile.cpp).
std::string_view FailureText(int error, char (&buffer)[32]);

class TForm1 : public tk::Form, public TGameState {
 public:
  TForm1(tk::Application& app, TStartup startup);

  // Components (game/play/GameWindow.cpp builds them from the window's description).
  tk::Picture bImg;   // the 480 x 360 backdrop, hidden
  tk::Picture Title;  // the title screen, a child control covering the client area
  tk::ImageList Img{24, 24};
  tk::Label Label1;
  tk::Timer Timer1;
  tk::Timer Timer2;
  tk::PopupMenu pmEdit{"pmEdit"};
  tk::PopupMenu SysMenu{"SysMenu"};
  tk::MenuItem* mSysMenuStayOnTop = nullptr;
  tk::MenuItem* mSysMenuOptions = nullptr;
  tk::Picture BackBuffer;  // 479 x 359, never shown as a control

  TStartup Startup;
  TMusic Music;
  // The level file read and saved (game/shell/DataFiles.h finds it at start-up), the user's
  // copy a save goes to when that file cannot be written ("" for none), and the installed
  // file that copy follows ("" for none).
  std::string LevelFilePath = "vorpa.dat";
  std::string UserLevelFile;
  std::string InstalledLevelFile;
  // The screen mode is the shell's to switch (game/shell/DisplayMode.cpp), passed in at
  // construction; without it the keys leave the screen as it is.
  void (*SwitchFullScreen)(TForm1& form, bool on) = nullptr;

  // Toolkit events.
  void HandleCreate() override { FormCreate(); }
  void HandleFirstShown() override { PreloadPlayFonts(); }
  void HandleClose() override { FormClose(); }
  bool HandleCloseQuery() override { return EditorMayLeaveLevel(); }
  void HandlePaint() override { FormPaint(); }
  void HandleKeyDown(std::uint16_t key, tk::ShiftState shift) override { FormKeyDown(key, shift); }
  void HandleKeyUp(std::uint16_t key, tk::ShiftState shift) override { FormKeyUp(key, shift); }
  void HandleMouseMove(tk::ShiftState shift, int x, int y) override { FormMouseMove(shift, x, y); }
  void HandleMouseDown(tk::MouseButton b, tk::ShiftState s, int x, int y) override {
    FormMouseDown(b, s, x, y);
  }

  // Program start and end (game/play/GameWindow.cpp), with what Startup provides.
  void FormCreate();
  void PreloadPlayFonts();
  void FormClose();
  void mSysMenuStayOnTopClick();

  // Level file and set-up (game/play/LevelFile.cpp, LevelSetup.cpp).
  void LoadLevel();
  // false when the record could not be written (the user has been told).
  bool SaveLevel();
  // Whether the level file holds the whole record of level.
  bool LevelStored(std::uint8_t level);
  // The editor's save: into LevelFilePath, or into a new user copy of it when it cannot be
  // written (game/play/UserLevelCopy.cpp). false when nothing was saved (the user has been told).
  bool SaveLevelWhereWritable();
  void SetupLevel();

  // Progress (game/play/Progress.cpp): the file the furthest level reached is kept in ("" for
  // none) and that level, 1 while no door has led beyond the first.
  std::string ProgressFile;
  std::uint8_t FurthestLevel = 1;
  // Reads the file at path and, with a level beyond 1 to continue at, writes the Continue line
  // onto the title picture.
  void KeepProgressIn(const std::string& path);
  // A door has led into Level: kept when it is the furthest yet.
  void NoteLevelReached();
  // Where F3 and F4 start: FurthestLevel, or the level file's last level when it is shorter.
  std::uint8_t ContinueLevel();

  // Drawing (game/play/Drawing.cpp).
  void RedrawCell(int col, int row);
  void RedrawAround(int x, int y);
  void RedrawAroundPlayers();
  void FormPaint();
  // "Paused" in the middle of the window.
  void DrawPaused();
  void DrawImage(int index, int x, int y);
  // What each cell of BackBuffer holds, as far as the drawing knows: the code its backdrop and
  // tile were last painted with, or kUnknownCell once anything may have been drawn into it
  // since. Repainting a cell that already holds its code is left out. Anything that changes
  // BackBuffer or bImg other than RedrawCell and DrawImage shows in their versions.
  static constexpr std::int16_t kUnknownCell = -1;
  std::array<std::int16_t, kCells> PaintedCode{};
  std::uint64_t PaintedBackVersion = ~std::uint64_t{0};  // no picture has it: all unknown
  std::uint64_t PaintedBackdropVersion = 0;
  void CheckPaintedCells();
  // What the window may show of BackBuffer other than as it is now, for the next frame's copy
  // to take only that: per band of pixel rows a cell high, the columns [lo, hi) changed since
  // the last copy or drawn over on the window since, and the particles blended over it. Any
  // other change of BackBuffer or of the window (their versions) has the whole frame copied.
  struct RowSpan {
    std::int16_t lo = 0, hi = 0;
  };
  static constexpr int kStaleBands = (kClientHeight + kCellSize - 1) / kCellSize;
  std::array<RowSpan, kStaleBands> StaleBands{};
  std::array<BlendMark, kMaxParticles> BlendedOver{};
  std::int32_t BlendedOverCount = 0;
  bool WindowUnknown = true;
  const tk::Surface* ShownWindow = nullptr;
  std::uint64_t ShownWindowVersion = 0;
  void MarkStale(int left, int top, int right, int bottom);
  // BackBuffer onto the window, whole or where it may differ.
  void ShowBackBuffer();
  // The window as left by the frame: what the next copy may rely on.
  void NoteWindowShown();

  // Collision queries (game/play/Collision.cpp).
  bool TouchesTile(int x, int y, int w, int h, int code);
  bool PlayerTouchesTile(int x, int y, int code);
  bool PlayerBlocked(int x, int y);

  // The tick (game/play/GameTick.cpp): the guard, then PlayStep and DrawFrame.
  void Timer1Timer();
  // Everything that moves, in the tick's order; tools that play without a screen call it alone.
  void PlayStep();
  // Lives, players and overlays onto the window.
  void DrawFrame();

  // Players (game/play/PlayerUpdate.cpp): UpdatePlayer runs the steps after it in order.
  void UpdatePlayer(int p);
  void PlayerFalls(int p);
  void PlayerStick(int p);
  void PlayerWalks(int p);
  void PlayerJumps(int p);
  void PlayerTouchesTiles(int p);
  void TakeGem(int p);
  void PlayerLeavesLevel(int p);  // through an open door
  // The end of the game: the caption and the two messages (Timer1 already stopped).
  void ShowGameFinished();
  void PlayerArmsCannon(int p);
  void PlayerMeetsShots(int p);

  // Bullet, enemies and fireball (game/play/Hazards.cpp).
  void BulletStep();
  void EnemiesStep();
  void EnemyMeetsPlayers(const TEnemy& e);
  void EnemyFalls(TEnemy& e);
  // Whether e's way is free for its step (a standing enemy's never is).
  bool EnemyStepFree(const TEnemy& e);
  // Whether the repaint of e's step wholly covers e's picture at its place before it.
  static bool StepRepaintCovers(const TEnemy& e);
  // The step, or the turn when the way is not free; whether it took a step.
  bool EnemyMoves(TEnemy& e, bool free);
  void FireballStep();
  // The shell, the enemies and the fireball once more where the steps left them.
  void DrawHazardsAgain();
  // The image each enemy was drawn with in the latest enemies' step: a drawing record, not a
  // rule of the game.
  IndexedArray<std::int32_t, kMaxEnemies> EnemyShown;

  // Deaths (game/play/Deaths.cpp).
  void KillPlayer(std::uint8_t p, DeathCause cause);
  bool AllPlayersDead() const;

  // The player's settings (game/play/Settings.h) and the file they are kept in ("" for none):
  // the keys below read them.
  TSettings Settings;
  std::string SettingsFile;
  // The Options dialog (game/play/Options.cpp): on OK the settings are kept in SettingsFile
  // and take effect at once.
  void OpenOptions();

  // Keyboard (game/play/Input.cpp).
  void FormKeyDown(std::uint16_t key, tk::ShiftState shift = {});
  void FormKeyUp(std::uint16_t key, tk::ShiftState shift = {});
  // Player 2's keys (W, A, S and D) as a joystick's reading.
  tk::JoyState KeyboardStick() const;
  // Joystick p - 1's reading, its buttons as PadActions gives them; false when it is missing.
  bool ReadPad(int p, tk::JoyState& stick);
  void PlayKeyDown(std::uint16_t key, tk::ShiftState shift);
  void FlipSwitch(int p);
  // On the title screen a pad's first button starts a game as F1 (the second pad's as F2); the
  // buttons each pad held at the last tick, so that a press counts once.
  void PadsOnTitle();
  std::uint32_t PadTitleButtons[2] = {};
  // F3 or F4: a game at ContinueLevel.
  void ContinueKeyDown(std::uint16_t key);
  // Joystick p's button forwarded as key, with SPACE (player 1's switch key) acting for
  // player p.
  void StickButtonDown(int p, std::uint16_t key);
  // F1 or F3 one player, F2 or F4 two, at level.
  void StartGame(std::uint16_t key, std::uint8_t level = 1);

  // The level editor's way in, handed to Startup.editor (game/play/GameWindow.cpp); without
  // an editor the window has none.
  void OpenEditor(int p);
  void EditorKeyDown(std::uint16_t key);
  void FormMouseMove(tk::ShiftState shift, int x, int y);
  void FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y);
  void Timer2Timer();
  // With unsaved changes, asks whether to save them: false when the user would rather stay.
  bool EditorMayLeaveLevel();
};

// The game window last built; the program sets it back to nullptr once its run has ended.
extern TForm1* Form1;

}  // namespace vorpa
