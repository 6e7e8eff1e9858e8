/*
 * Carries datagrams between the two ends of an in-memory link. Sending goes through Post, which
 * may lose or double a datagram and stamps each copy with a due time in the shared queue; Inject
 * queues one with none of these faults. Receive and WaitReadable look only at datagrams addressed
 * to their own end and due by the link's clock, so nothing arrives until the test moves that
 * clock.
 */
#include "tests/net/FakeLink.h"

#include <algorithm>

namespace nettest {

// A seed of 0 would stay 0 for ever, since every step only shifts and xors the state.
std::uint32_t FakeLink::Next() {
  // xorshift32: the same faults on every run.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

void FakeLink::Post(const tk::NetAddress& from, const tk::NetAddress& to, const std::uint8_t* data,
                    std::size_t size) {
  // Checked only at sending: datagrams already in flight still arrive, and Inject goes past it.
  if (!joinAlive && (from == join.Address() || to == join.Address())) return;
  if (static_cast<int>(Next() % 100) < faults.dropPercent) return;
  const int copies = static_cast<int>(Next() % 100) < faults.doublePercent ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    // With jitterMs 30 the draw is 0 to 60, less 30, so -30 to 30; each copy draws its own and the
    // two may arrive apart.
    const int jitter = faults.jitterMs
                           ? static_cast<int>(Next() % (2 * faults.jitterMs + 1)) - faults.jitterMs
                           : 0;
    inFlight_.push_back({now + faults.delayMs + jitter, from, to, {data, data + size}});
  }
}

void FakeLink::Inject(const tk::NetAddress& from, const tk::NetAddress& to,
                      std::vector<std::uint8_t> bytes, std::int64_t atMs) {
  inFlight_.push_back({atMs, from, to, std::move(bytes)});
}

bool FakeEnd::Send(const tk::NetAddress& to, const std::uint8_t* data, std::size_t size) {
  sent.emplace_back(data, data + size);
  link_.Post(self_, to, data, size);
  return true;
}

// Returns -1 when nothing is due. Of datagrams due at the same time the one queued first wins, and
// bytes beyond the capacity are lost with the erased datagram.
int FakeEnd::Receive(tk::NetAddress& from, std::uint8_t* buffer, std::size_t capacity) {
  // The earliest datagram due for this end: a later one sent with less delay overtakes.
  auto& flight = link_.inFlight_;
  auto best = flight.end();
  for (auto it = flight.begin(); it != flight.end(); ++it) {
    if (it->to == self_ && it->atMs <= link_.now &&
        (best == flight.end() || it->atMs < best->atMs)) {
      best = it;
    }
  }
  if (best == flight.end()) return -1;
  from = best->from;
  const std::size_t n = std::min(capacity, best->bytes.size());
  std::copy_n(best->bytes.begin(), n, buffer);
  flight.erase(best);
  return static_cast<int>(n);
}

// The timeout is ignored: waiting could not help, as the clock stands still during the call.
bool FakeEnd::WaitReadable(int) {
  return std::any_of(link_.inFlight_.begin(), link_.inFlight_.end(),
                     [&](const auto& d) { return d.to == self_ && d.atMs <= link_.now; });
}

}  // namespace nettest
