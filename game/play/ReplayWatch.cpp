/*
 * Plays a replay back into the form. Each Tick feeds the records that are due, steps the game and
 * repeats this up to speed_ times, while Ended decides after every step whether to stop and fills
 * in the outcome. Key only sets flags, which the next Tick acts on.
 */
#include "game/play/ReplayWatch.h"

#include "game/play/MainUnit.h"
#include "game/play/StateHash.h"

namespace vorpa {

void ReplayWatch::Key(std::uint16_t key, bool repeat) {
  // Without this, holding P down would flip the pause again and again.
  if (repeat) return;
  if (key == 'P' || key == tk::vk::Pause) paused_ = !paused_;
  if (key == '1' || key == '2' || key == '4') speed_ = key - '0';
  if (key == tk::vk::Escape) stopped_ = true;
}

void ReplayWatch::HoldStartButton(int p) {
  startButton_ = p;
  present_[p - 1] = true;
  sticks_[p - 1] = {32767, 1};
}

bool ReplayWatch::Stick(int index, tk::JoyState& stick) const {
  if (index < 0 || index > 1 || !present_[index]) return false;
  stick = sticks_[index];
  return true;
}

void ReplayWatch::Feed(TForm1& form) {
  // An event's tick counts the ticks played before it: one at tick 5 is fed after five steps and
  // ahead of the sixth.
  for (; next_ < replay_.events.size() && replay_.events[next_].tick <= tick_; ++next_) {
    const ReplayEvent& e = replay_.events[next_];
    tk::ShiftState shift;
    shift.repeat = e.repeat;
    switch (e.kind) {
      case ReplayKind::KeyDown: form.PlayKey(e.key, shift); break;
      case ReplayKind::KeyUp: form.FormKeyUp(e.key, shift); break;
      case ReplayKind::Stick:
        present_[e.stick] = e.present;
        sticks_[e.stick].x = e.x;
        sticks_[e.stick].buttons = e.buttons;
        break;
      default: break;
    }
  }
}

bool ReplayWatch::Ended(TForm1& form) {
  // Both are needed, because records made after the last step are still to be fed when the tick
  // count is reached.
  const bool atEnd = tick_ >= replay_.Ticks() && next_ == replay_.events.size();
  // At its finish the game stops its own timer, which only a new game starts again.
  if (!stopped_ && !atEnd && form.Timer1.Enabled()) return false;
  outcome_.watched = true;
  outcome_.stopped = stopped_;
  outcome_.ticks = tick_;
  // The hashes belong to one exact tick, so a watch that ended earlier is left unchecked.
  if (!stopped_ && replay_.end.reached && replay_.end.hashed && tick_ == replay_.end.tick) {
    outcome_.checked = true;
    outcome_.rulesAgree =
        RulesHash(form) == replay_.end.rulesHash && form.ReplayScore() == replay_.end.score;
    outcome_.frameAgrees = form.FrameHash() == replay_.end.frameHash;
  }
  return true;
}

bool ReplayWatch::Tick(TForm1& form) {
  // Asked before the pause, so that Esc also ends a paused replay.
  if (Ended(form)) return false;
  if (paused_) return true;
  for (int i = 0; i < speed_; ++i) {
    Feed(form);
    // Asked again after Feed, since a key just fed may have stopped the timer.
    if (tick_ < replay_.Ticks() && form.Timer1.Enabled()) {
      form.GameStep();
      ++tick_;
      // The new game reads the stick afresh: its readings are recorded from the first.
      if (startButton_ != 0) present_[startButton_ - 1] = false;
      startButton_ = 0;
      // What was recorded after the last tick belongs to the end.
      if (tick_ >= replay_.Ticks()) Feed(form);
    }
    if (Ended(form)) return false;
  }
  return true;
}

}  // namespace vorpa
