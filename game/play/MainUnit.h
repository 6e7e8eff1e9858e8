// The game window: its components, its state and every handler of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/play/GameState.h"
#include "game/play/Particles.h"
#include "game/play/Play.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/ImageList.h"
#include "toolkit/Label.h"
#include "toolkit/Menu.h"
#include "toolkit/Picture.h"
#include "toolkit/Surface.h"
#include "toolkit/Timer.h"

namespace vorpa {

class TBgnd;

// What the user reads when a save fails with this error number; fills buffer, allocates
// nothing (game/play/LevelFile.cpp).
std::string_view FailureText(int error, char (&buffer)[32]);

// What start-up was told on the command line and which window stands behind the game.
struct TStartup {
  const char* firstArgument = nullptr;  // nullptr when there is none
  TBgnd* bgnd = nullptr;
};

class TForm1 : public tk::Form, public TPlay {
 public:
  using TPlay::Tag;  // the window's own Tag is left unused
  TForm1(tk::Application& app, TStartup startup);

  // Components (game/shell/MainForm.cpp builds them from the window's description).
  tk::Picture bImg;   // the 480 x 360 backdrop, hidden
  tk::Picture Title;  // the title screen, a child control covering the client area
  tk::ImageList Img{24, 24};
  tk::Label Label1;
  tk::Timer Timer1;
  tk::Timer Timer2;
  tk::PopupMenu pmEdit{"pmEdit"};
  tk::PopupMenu SysMenu{"SysMenu"};
  tk::MenuItem* mSysMenuStayOnTop = nullptr;
  tk::Picture BackBuffer;  // 479 x 359, never shown as a control

  TStartup Startup;
  // The user's copy a save goes to when LevelFilePath cannot be written ("" for none).
  std::string UserLevelFile;
  // The screen mode is the shell's to switch (game/shell/DisplayMode.cpp), which sets this;
  // without it the keys leave the screen as it is.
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

  // Program start and end (game/shell).
  void FormCreate();
  void PreloadPlayFonts();
  void FormClose();
  void mSysMenuStayOnTopClick();

  // The rules' ways out to the window.
  bool ReadStick(int index, tk::JoyState& stick) override {
    return App().GetBackend().JoyGetPos(index, stick) == 0;
  }
  void EditorTakesOver(int p) override { OpenEditor(p); }
  void SwitchScreen(bool on) override {
    if (SwitchFullScreen) SwitchFullScreen(*this, on);
  }

  // Saving the level (game/play/LevelFile.cpp).
  // false when the record could not be written (the user has been told).
  bool SaveLevel();
  // The editor's save: into LevelFilePath, or into a new user copy of it when it cannot be
  // written (game/play/UserLevelCopy.cpp). false when nothing was saved (the user has been told).
  bool SaveLevelWhereWritable();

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

  // The tick (game/play/GameTick.cpp): the guard, then PlayStep and DrawFrame.
  void Timer1Timer();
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
  void StartGame(std::uint16_t key) override;  // F1 or F2

  // Level editor (game/editor/Editor.cpp).
  void OpenEditor(int p);
  void FormMouseMove(tk::ShiftState shift, int x, int y);
  void FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y);
  void Timer2Timer();
  void Savecurrentlevel1Click();
  void Restorecurrentlevel1Click();
  void Clear1Click();
  void NextLevel1Click();
  void PrevLevel1Click();
  void SetEditorCaption();
  // Writes code into a cell (a Start moves the level's Start there).
  void PlaceTile(int col, int row, std::uint8_t code);
  // With unsaved changes, asks whether to save them: false when the user would rather stay.
  bool EditorMayLeaveLevel();
};

}  // namespace vorpa
