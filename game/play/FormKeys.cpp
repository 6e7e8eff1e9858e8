// The game window's keys: what PressKey makes of them, then the window brought up to the state.
#include "game/play/MainUnit.h"
#include "game/play/NetGame.h"

namespace vorpa {

void TForm1::FormKeyDown(std::uint16_t key, tk::ShiftState shift) {
  // In a network game the keys go to both games through the network.
  if (Startup.net && Startup.net->TakeKey(key, true)) return;
  const bool wasPaused = Paused;
  PressKey(key, shift);
  ShowState();
  // On the window alone: the next tick's copy takes it away.
  if (Paused && !wasPaused) DrawPaused();
}

void TForm1::HandleKeyUp(std::uint16_t key, tk::ShiftState shift) {
  if (Startup.net && Startup.net->TakeKey(key, false)) return;
  FormKeyUp(key, shift);
}

void TForm1::StartGame(std::uint16_t key, std::uint8_t level) {
  // The editor's changes are saved or dropped first, or the game does not start.
  if (!EditorMayLeaveLevel()) return;
  Unsaved = false;
  SetCaption("Murel Vorpa");
  SetContextMenu(nullptr);
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  BeginGame(key, level);
  Timer1.SetEnabled(true);
}

}  // namespace vorpa
