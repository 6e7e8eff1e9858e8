/*
 * Keeps a timer registered with its application from construction to destruction, so the
 * application must outlive it.
 */
#include "toolkit/Timer.h"

#include "toolkit/Application.h"

namespace tk {

Timer::Timer(Application& app) : app_(app) { app_.AddTimer(this); }

Timer::~Timer() { app_.RemoveTimer(this); }

void Timer::SetInterval(int ms) {
  interval_ = ms > 0 ? ms : 1;
  if (enabled_) due_ = app_.GetBackend().NowMs() + interval_;
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) due_ = app_.GetBackend().NowMs() + interval_;
}

void Timer::Fire(std::int64_t nowMs) {
  // With interval 100 and due 500, a call at 530 gives 600; one at 650 gives 750.
  due_ += interval_;
  if (due_ <= nowMs) due_ = nowMs + interval_;  // late: the missed ticks are dropped
  // Runs last, so a due time set by the handler through SetInterval is not overwritten.
  if (OnTimer) OnTimer();
}

}  // namespace tk
