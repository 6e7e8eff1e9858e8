// A relay on the loopback between a joining vorpa-sim and its host that delays every datagram
// (100 ms +- 30, so they overtake each other), doubles some and drops others, all drawn from
// a seed. It runs on a thread of its own until stopped, two minutes at most.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "toolkit/Net.h"

namespace nettest {

struct RelayFaults {
  int delayMs = 100;
  int jitterMs = 30;
  int dropPercent = 5;
  int doublePercent = 5;
};

class Relay {
 public:
  Relay(std::uint16_t hostPort, RelayFaults faults, std::uint32_t seed);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;
  // The port the joining side calls.
  std::uint16_t Port() const { return socket_->LocalPort(); }
  int Forwarded() const { return forwarded_; }

 private:
  void Run();

  std::unique_ptr<tk::DatagramSocket> socket_;
  tk::NetAddress host_;
  RelayFaults faults_;
  std::uint32_t seed_;
  std::atomic<bool> stop_{false};
  std::atomic<int> forwarded_{0};
  std::thread thread_;
};

}  // namespace nettest
