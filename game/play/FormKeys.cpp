// The game window's keys: what PressKey makes of them, then the window brought up to the state.
#include "game/play/MainUnit.h"
#include "game/play/NetGame.h"

namespace vorpa {

void TForm1::FormKeyDown(std::uint16_t key, tk::ShiftState shift) {
  // While a replay plays, the keys are the viewer's.
  if (Watch) {
    const bool wasPaused = Watch->Paused();
    Watch->Key(key, shift.repeat);
    // As the game's own pause shows: the next tick's copy takes it away.
    if (Watch->Paused() && !wasPaused) DrawPaused();
    return;
  }
  // In a network game the keys go to both games through the network.
  if (Startup.net && Startup.net->TakeKey(key, true)) return;
  if (key == tk::vk::F10 && TitleVisible && !EditorMode) {
    OpenOptions();
    return;
  }
  if (key == tk::vk::F5 && MayWatch()) {
    WatchReplay(Recorder.LastPath());
    return;
  }
  // A key that starts a game is that game's start, not one of its inputs.
  const std::uint32_t games = Recorder.Games();
  PlayKey(key, shift);
  if (Recorder.Games() == games) Recorder.Key(true, key, shift.repeat);
}

void TForm1::PlayKey(std::uint16_t key, tk::ShiftState shift) {
  const bool wasPaused = Paused;
  PressKey(key, shift);
  ShowState();
  // On the window alone: the next tick's copy takes it away.
  if (Paused && !wasPaused) DrawPaused();
}

void TForm1::HandleKeyUp(std::uint16_t key, tk::ShiftState shift) {
  if (Watch) return;
  if (Startup.net && Startup.net->TakeKey(key, false)) return;
  ReleaseKey(key, shift);
}

void TForm1::ReleaseKey(std::uint16_t key, tk::ShiftState shift) {
  FormKeyUp(key, shift);
  Recorder.Key(false, key, false);
}

void TForm1::StartGame(std::uint16_t key, std::uint8_t level) {
  // The editor's changes are saved or dropped first, or the game does not start.
  if (!EditorMayLeaveLevel()) return;
  Unsaved = false;
  SetCaption("Murel Vorpa");
  SetContextMenu(nullptr);
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  if (!Watch) BeginRecording(key, level);
  BeginGame(key, level);
  Timer1.SetEnabled(true);
}

void TForm1::PadStartButtons() {
  for (int p = 1; p <= 2; ++p) {
    tk::JoyState stick;
    if (App().GetBackend().JoyGetPos(p - 1, stick) != 0) stick = {};
    const bool down = stick.hasStart ? stick.start : (stick.buttons & 1u) != 0;
    const bool pressed = down && !PadStartDown[p - 1];
    PadStartDown[p - 1] = down;
    // Not while a menu is open: the press is the menu's.
    if (!pressed || !Active() || App().PopupOpen() || EditorMode) continue;
    if (TitleVisible) {
      FormKeyDown(p == 1 ? tk::vk::F1 : tk::vk::F2);
      return;
    }
    // In play button 1 is the pad's jump, never a pause. Start is pressed and let go, as a
    // network game holds a key until it is up.
    if (stick.hasStart) {
      FormKeyDown(tk::vk::Pause);
      HandleKeyUp(tk::vk::Pause, {});
      return;
    }
  }
}

}  // namespace vorpa
