// Time for the scripted backends (headless, and the browser's tests): it stands still until it
// is allowed to run, and then runs at once as far as the loop waits for.
#pragma once

#include <cstdint>

namespace tk {

class VirtualClock {
 public:
  std::int64_t Now() const { return now_; }
  std::int64_t Allowed() const { return allowed_; }
  // Lets time run up to this point.
  void AllowUntil(std::int64_t ms) { allowed_ = ms; }
  // A wait until untilMs with no event: time moves on to it, or as far as it is allowed. False
  // when it may not move at all: the caller must wait for more time, or for an event.
  bool Advance(std::int64_t untilMs) {
    if (untilMs <= allowed_) {
      if (untilMs > now_) now_ = untilMs;
      return true;
    }
    if (allowed_ > now_) {
      now_ = allowed_;
      return true;
    }
    return false;
  }

 private:
  std::int64_t now_ = 0;
  std::int64_t allowed_ = 0;
};

}  // namespace tk
