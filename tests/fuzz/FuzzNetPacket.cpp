// Any datagram that reaches the game's port: read as a packet, and when it is one, written
// back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/play/NetPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorpa::NetPacket p;
  if (!vorpa::ReadPacket(data, size, p)) return 0;
  std::uint8_t again[vorpa::kNetMaxPacket];
  const std::size_t n = vorpa::WritePacket(p, again);
  if (n != size || std::memcmp(again, data, size) != 0) std::abort();
  return 0;
}
