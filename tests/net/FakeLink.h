// Two ends of a datagram link in memory, on a clock the test moves: each datagram arrives
// after a delay, and may be dropped or doubled, all drawn from a seed so every run is the same.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "toolkit/Net.h"

namespace nettest {

struct LinkFaults {
  int delayMs = 0;
  int jitterMs = 0;  // the delay varies by up to this either way
  int dropPercent = 0;
  int doublePercent = 0;
};

class FakeLink;

class FakeEnd final : public tk::DatagramSocket {
 public:
  FakeEnd(FakeLink& link, tk::NetAddress self) : link_(link), self_(self) {}
  bool Send(const tk::NetAddress& to, const std::uint8_t* data, std::size_t size) override;
  int Receive(tk::NetAddress& from, std::uint8_t* buffer, std::size_t capacity) override;
  bool WaitReadable(int) override;
  std::uint16_t LocalPort() const override { return self_.port; }
  const tk::NetAddress& Address() const { return self_; }
  // Everything this end has sent, as sent.
  std::vector<std::vector<std::uint8_t>> sent;

 private:
  FakeLink& link_;
  tk::NetAddress self_;
};

class FakeLink {
 public:
  FakeLink(LinkFaults faults, std::uint32_t seed) : faults(faults), seed_(seed) {}
  // What befalls the datagrams sent from now on.
  LinkFaults faults;
  std::int64_t now = 0;
  FakeEnd host{*this, {0x7F000001, 7460}};
  FakeEnd join{*this, {0x7F000001, 50000}};
  // Any address may send to either end: a stranger, or a copy of an old packet.
  void Inject(const tk::NetAddress& from, const tk::NetAddress& to, std::vector<std::uint8_t> bytes,
              std::int64_t atMs);
  // When false, nothing more is delivered to or from the joining end (its machine is gone).
  bool joinAlive = true;

 private:
  friend class FakeEnd;
  struct Datagram {
    std::int64_t atMs;
    tk::NetAddress from, to;
    std::vector<std::uint8_t> bytes;
  };
  std::uint32_t Next();
  void Post(const tk::NetAddress& from, const tk::NetAddress& to, const std::uint8_t* data,
            std::size_t size);
  std::uint32_t seed_;
  std::deque<Datagram> inFlight_;
};

}  // namespace nettest
