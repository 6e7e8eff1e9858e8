// The game window: its components, its state and every handler of the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/play/GameState.h"
#include "game/play/Particles.h"
#include "game/play/Play.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ReplayWatch.h"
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

class TForm1 : public tk::Form, public TPlay {
 public:
  using TPlay::Tag;  // the window's own Tag is left unused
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
  // The user's copy a save goes to when LevelFilePath cannot be written ("" for none), and
  // the installed file that copy follows ("" for none).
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
  void HandleKeyDown(std::uint16_t key, tk::ShiftState shift) override {
    if (!EditorTrialKey(key)) FormKeyDown(key, shift);
  }
  void HandleKeyUp(std::uint16_t key, tk::ShiftState shift) override;
  void HandleMouseMove(tk::ShiftState shift, int x, int y) override { FormMouseMove(shift, x, y); }
  void HandleMouseDown(tk::MouseButton b, tk::ShiftState s, int x, int y) override {
    FormMouseDown(b, s, x, y);
  }

  // Program start and end (game/play/GameWindow.cpp), with what Startup provides.
  void FormCreate();
  void PreloadPlayFonts();
  void FormClose();
  void mSysMenuStayOnTopClick();

  // The rules' ways out to the window.
  // In a network game both players' sticks come through the network: no local one counts.
  bool ReadStick(int index, tk::JoyState& stick) override;
  void EditorTakesOver(int p) override { OpenEditor(p); }
  // A replay leaves the screen mode as the viewer has it.
  void SwitchScreen(bool on) override {
    if (SwitchFullScreen && !Watch) SwitchFullScreen(*this, on);
  }

  // Saving the level (game/play/LevelFile.cpp).
  // false when the record could not be written (the user has been told).
  bool SaveLevel();
  // The editor's save: into LevelFilePath, or into a new user copy of it when it cannot be
  // written (game/play/UserLevelCopy.cpp). false when nothing was saved (the user has been told).
  bool SaveLevelWhereWritable();

  // Progress (game/play/Progress.cpp): reads the file at path and, with a level beyond 1 to
  // continue at, writes the Continue line onto the title picture.
  void KeepProgressIn(const std::string& path);

  // Drawing (game/play/Drawing.cpp).
  void RedrawCell(int col, int row);
  void RedrawCellAs(int col, int row, std::uint8_t code);
  // The whole level now; what the steps left to repaint is dropped, as it would lie under it.
  void FormPaint();
  void PaintLevel(const TLevelPicture& level);
  // What the rule steps recorded, in their order; the list is empty afterwards.
  void ApplyRepaints();
  // "Paused" in the middle of the window.
  void DrawPaused();
  // A line in the middle of the window, until the next frame.
  void DrawNote(std::string_view text);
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
  // The window's tiles those particles touch, for the frame's damage.
  tk::TileDamage BlendedTiles{tk::Surface::kDamageTile, kClientWidth, kClientHeight};
  bool WindowUnknown = true;
  const tk::Surface* ShownWindow = nullptr;
  std::uint64_t ShownWindowVersion = 0;
  void MarkStale(int left, int top, int right, int bottom);
  // BackBuffer onto the window, whole or where it may differ.
  void ShowBackBuffer();
  // The window as left by the frame: what the next copy may rely on.
  void NoteWindowShown();

  // The tick (game/play/GameTick.cpp): the guard, then PlayStep and DrawFrame.
  void Timer1Timer();
  // The step and the frame, unless the title shows or the game is paused.
  void GameStep();
  // Lives, players and overlays onto the window.
  void DrawFrame();
  // The window after the rules: their repaints, the title, the message's text, the game's end.
  void ShowState();

  // The end of the game: the caption and the two messages (Timer1 already stopped).
  void ShowGameFinished();
  // The shell, the enemies and the fireball once more where the steps left them.
  void DrawHazardsAgain();

  // Keyboard (game/play/Input.cpp): PressKey, then what it left to repaint.
  void FormKeyDown(std::uint16_t key, tk::ShiftState shift = {});
  // A key of the game, as the window's keys and a replay's give it.
  void PlayKey(std::uint16_t key, tk::ShiftState shift);
  // A key let go, as the window's keys and the network game's give it: recorded.
  void ReleaseKey(std::uint16_t key, tk::ShiftState shift = {});
  void StartGame(std::uint16_t key, std::uint8_t level) override;

  // The file the player's settings (TPlay::Settings) are kept in ("" for none).
  std::string SettingsFile;
  // The Options dialog (game/play/Options.cpp): on OK the settings are kept in SettingsFile
  // and take effect at once.
  void OpenOptions();
  // Puts Settings' window scale and volumes into effect, at start and on the dialog's OK.
  void ApplySettings();
  // A pad's Start: on the title screen it starts a game as F1 (the second pad's as F2), with
  // button 1 in its place on a pad without Start; in play it pauses as the Pause key does.
  // Whether each was down at the last tick, so that a press counts once.
  void PadStartButtons();
  bool PadStartDown[2] = {};

  // Replays (game/play/Replays.cpp). Every game is recorded into ReplayFolder (ending in its
  // separator; "" for none), unless it is a replay being watched.
  ReplayRecorder Recorder;
  std::optional<ReplayWatch> Watch;
  ReplayOutcome LastWatch;
  void KeepReplaysIn(const std::string& folder);
  void BeginRecording(std::uint16_t key, std::uint8_t level);
  void FinishRecording();
  // On the title screen, or once the game is over or finished: where F5 watches the last game.
  bool MayWatch() const;
  // The replay in the file at path; refused with a box when it is not one of this version and
  // level file.
  void WatchReplay(const std::string& path);
  // The end of the watch: back to the title with the player's own keys.
  void EndWatch();
  // What a replay's end is checked against: the window's pixels and both players' score.
  std::uint64_t FrameHash();
  std::uint32_t ReplayScore() const;
  // From a game to the title screen (a network game's end, a replay's).
  void BackToTitle();
  // The title picture as it comes with the game; given back while a local game plays.
  void LoadTitlePicture();
  void DrawPreviewNote();

  // The level editor's way in, handed to Startup.editor (game/play/GameWindow.cpp); without
  // an editor the window has none.
  void OpenEditor(int p);
  void EditorKeyDown(std::uint16_t key) override;
  void FormMouseMove(tk::ShiftState shift, int x, int y);
  void FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y);
  void Timer2Timer();
  // With unsaved changes, asks whether to save them: false when the user would rather stay.
  bool EditorMayLeaveLevel();
  // While a level is tried: the keys that end the trial, taken before play sees them (true
  // when the key was taken), and the check after each tick.
  bool EditorTrialKey(std::uint16_t key);
  void EditorTrialTicked();

 private:
  // The player's own while a replay's keys are in use.
  std::array<std::uint16_t, kKeyActions> keysAside_{};
  std::string progressAside_;
  // Whether PlayStep runs, and the player whose stick was read last: a pad's button starts a
  // game inside a tick.
  bool inStep_ = false;
  std::uint8_t stickRead_ = 0;
};

// The game window last built; the program sets it back to nullptr once its run has ended.
extern TForm1* Form1;

}  // namespace vorpa
