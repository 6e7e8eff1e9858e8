// Watching a replay: the recorded inputs fed, tick by tick, into the game's own key and tick
// path, so that every frame is the one the game showed. The viewer's keys are P (pause), 1, 2
// and 4 (the speed) and Esc (back to the title); no other key plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "game/play/ReplayFile.h"
#include "toolkit/Backend.h"

namespace vorpa {

class TForm1;

// How the latest watch ended.
struct ReplayOutcome {
  bool watched = false;
  bool stopped = false;  // Esc before the end
  std::uint32_t ticks = 0;
  // Against the recorded end, when the file has one: whether the rules' state (and the
  // score) and the last frame came out as recorded. A window painted again after its last
  // tick was recorded with that painting: only the rules' state then counts.
  bool checked = false;
  bool rulesAgree = false;
  bool frameAgrees = false;
};

class ReplayWatch {
 public:
  explicit ReplayWatch(ReplayContents replay) : replay_(std::move(replay)) {}

  const ReplayHeader& Header() const { return replay_.header; }
  // A key of the viewer's.
  void Key(std::uint16_t key, bool repeat);
  // One tick of the timer: up to the speed's ticks of the game. false once the replay has
  // ended (its end reached, Esc, or the game stopped its timer at its finish).
  bool Tick(TForm1& form);
  // Player p's pad's button held for the first tick alone: the one that started the game.
  void HoldStartButton(int p);
  // The stick reading recorded for joystick index; false when none was present.
  bool Stick(int index, tk::JoyState& stick) const;
  bool Paused() const { return paused_; }
  std::uint32_t Ticks() const { return tick_; }
  int Speed() const { return speed_; }
  // Filled in once Tick has returned false.
  const ReplayOutcome& Outcome() const { return outcome_; }

 private:
  // The records due before the next tick, into the game.
  void Feed(TForm1& form);
  bool Ended(TForm1& form);

  ReplayContents replay_;
  std::size_t next_ = 0;
  std::uint32_t tick_ = 0;
  bool paused_ = false;
  bool stopped_ = false;
  int speed_ = 1;
  bool present_[2] = {false, false};
  int startButton_ = 0;
  tk::JoyState sticks_[2];
  ReplayOutcome outcome_;
};

}  // namespace vorpa
