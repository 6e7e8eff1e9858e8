// Any file handed to the game as a replay (--replay=FILE, a file dropped onto the page): read
// for its own version and level file so that the records are read too, then written again and
// read back to the same replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/play/ReplayFile.h"

namespace {

bool Same(const vorpa::ReplayEvent& a, const vorpa::ReplayEvent& b) {
  return a.tick == b.tick && a.kind == b.kind && a.key == b.key && a.repeat == b.repeat &&
         a.stick == b.stick && a.present == b.present && a.x == b.x && a.buttons == b.buttons;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorpa;
  ReplayContents r = ReadReplay(data, size, "", 0);
  if (r.status == ReplayStatus::NotReplay) return 0;
  r = ReadReplay(data, size, r.header.Version(), r.header.levelHash);
  if (r.status != ReplayStatus::Ok) std::abort();

  std::vector<std::uint8_t> again(kReplayMaxHeader + (r.events.size() + 1) * kReplayMaxRecord);
  std::size_t n = WriteReplayHeader(r.header, again.data());
  std::uint32_t tick = 0;
  for (const ReplayEvent& e : r.events) {
    if (e.tick < tick) std::abort();
    n += WriteReplayEvent(e, e.tick - tick, again.data() + n);
    tick = e.tick;
  }
  if (r.end.reached) {
    if (r.end.tick < tick) std::abort();
    n += WriteReplayEnd(r.end, r.end.tick - tick, again.data() + n);
  }
  const ReplayContents back = ReadReplay(again.data(), n, r.header.Version(), r.header.levelHash);
  if (back.status != ReplayStatus::Ok || back.events.size() != r.events.size() ||
      back.end.reached != r.end.reached || back.end.tick != r.end.tick ||
      back.end.score != r.end.score || back.end.hashed != r.end.hashed ||
      back.end.rulesHash != r.end.rulesHash || back.end.frameHash != r.end.frameHash ||
      back.header.keys != r.header.keys || back.header.startKey != r.header.startKey ||
      back.header.randSeed != r.header.randSeed) {
    std::abort();
  }
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    if (!Same(back.events[i], r.events[i])) std::abort();
  }
  return 0;
}
