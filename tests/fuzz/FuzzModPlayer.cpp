// The Windows music library's module player: any bytes as a module, then mixed for a while.
#include <cstddef>
#include <cstdint>

#include "tonrix/ModPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonrix::ModPlayer player;
  if (!player.Load(data, size)) return 0;
  // Odd frame counts too: a buffer may end inside a tick.
  static std::int16_t out[2 * 4099];
  for (int frames : {4099, 1, 4096, 777, 4096, 4096}) player.Render(out, frames);
  return 0;
}
