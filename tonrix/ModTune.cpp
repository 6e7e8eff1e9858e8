// The mixer of the Windows and browser libraries: our own module player.
#include <memory>

#include "tonrix/Mixer.h"
#include "tonrix/ModPlayer.h"
#include "tonrix/Output.h"

namespace tonrix {
namespace {

static_assert(ModPlayer::kRate == kRate);

class ModTune : public Tune {
 public:
  void Mix(std::int16_t* frames, int count) override { player.Render(frames, count); }
  ModPlayer player;
};

}  // namespace

std::unique_ptr<Tune> LoadTune(const std::vector<std::uint8_t>& bytes) {
  auto tune = std::make_unique<ModTune>();
  tune->player.SetStereoMix(kStereoMix);
  if (!tune->player.Load(bytes.data(), bytes.size())) return nullptr;
  return tune;
}

}  // namespace tonrix
