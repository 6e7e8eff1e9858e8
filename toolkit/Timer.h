// Periodic timers, fired by the application's message loop.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

class Application;

// Scheduled against the backend's monotonic clock: each period is measured from when the tick
// was due, so the rate holds on average; a tick that comes late is not made up.
class Timer {
 public:
  explicit Timer(Application& app);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetInterval(int ms);
  int Interval() const { return interval_; }
  // Enabling (again) schedules the first tick one interval from now.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

  std::function<void()> OnTimer;
  int Tag = 0;

  // Used by the application's loop.
  std::int64_t DueMs() const { return due_; }
  void Fire(std::int64_t nowMs);

 private:
  Application& app_;
  int interval_ = 1000;
  bool enabled_ = false;
  std::int64_t due_ = 0;
};

}  // namespace tk
