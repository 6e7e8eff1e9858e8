/*
 * Stands between a host port and the first other loopback sender and passes datagrams both ways
 * with seeded faults. The constructor opens the socket and starts the thread; Run then reads what
 * has arrived, draws each datagram's fate, queues the copies in held and sends those that are due.
 * The destructor raises stop_ and joins.
 */
#include "tests/net/Relay.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace nettest {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::int64_t kLongestRunMs = 120000;

struct Held {
  std::int64_t dueMs;
  tk::NetAddress to;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

// A zero seed becomes 1, because the shift-and-xor generator in Run would stay at 0 forever.
Relay::Relay(std::uint16_t hostPort, RelayFaults faults, std::uint32_t seed)
    : host_{kLoopback, hostPort}, faults_(faults), seed_(seed ? seed : 1) {
  std::string error;
  socket_ = tk::OpenDatagramSocket(0, error);
  if (!socket_) throw std::runtime_error("relay: " + error);
  thread_ = std::thread([this] { Run(); });
}

Relay::~Relay() {
  stop_ = true;
  thread_.join();
}

void Relay::Run() {
  const auto next = [this] {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
  };
  tk::NetAddress joiner;
  bool joinerKnown = false;
  std::vector<Held> held;
  const std::int64_t start = tk::MonotonicMs();
  std::uint8_t buffer[2048];
  while (!stop_ && tk::MonotonicMs() - start < kLongestRunMs) {
    socket_->WaitReadable(2);
    tk::NetAddress from;
    for (int n; (n = socket_->Receive(from, buffer, sizeof(buffer))) >= 0;) {
      // Only the loopback is relayed, and only between the host and the first joiner.
      if (from.ip != kLoopback) continue;
      if (!joinerKnown && !(from == host_)) {
        joiner = from;
        joinerKnown = true;
      }
      const bool toHost = from == joiner;
      if (!toHost && !(from == host_)) continue;
      if (!toHost && !joinerKnown) continue;
      // With dropPercent 5, the draws 0 to 4 out of 0 to 99 drop the datagram.
      if (static_cast<int>(next() % 100) < faults_.dropPercent) continue;
      const int copies = static_cast<int>(next() % 100) < faults_.doublePercent ? 2 : 1;
      for (int i = 0; i < copies; ++i) {
        // With jitterMs 30 the draw modulo 61 gives 0 to 60, so jitter is -30 to 30. Each copy
        // draws its own.
        const int jitter = static_cast<int>(next() % (2 * faults_.jitterMs + 1)) - faults_.jitterMs;
        held.push_back({tk::MonotonicMs() + faults_.delayMs + jitter,
                        toHost ? host_ : joiner,
                        {buffer, buffer + n}});
      }
    }
    const std::int64_t now = tk::MonotonicMs();
    for (std::size_t i = 0; i < held.size();) {
      if (held[i].dueMs <= now) {
        socket_->Send(held[i].to, held[i].bytes.data(), held[i].bytes.size());
        ++forwarded_;
        // Erasing moves the next entry to index i, so i advances only past entries that stay.
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

}  // namespace nettest
