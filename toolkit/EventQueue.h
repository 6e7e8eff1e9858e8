// Events waiting for the loop, first in first out.
#pragma once

#include <deque>

#include "toolkit/Backend.h"

namespace tk {

class EventQueue {
 public:
  void Push(const Event& e) { events_.push_back(e); }
  // Ahead of everything waiting: an event put back, to be read first.
  void PushFront(const Event& e) { events_.push_front(e); }
  // The oldest event; false when none waits.
  bool Pop(Event& e) {
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    return true;
  }
  bool Empty() const { return events_.empty(); }

 private:
  std::deque<Event> events_;
};

}  // namespace tk
