// Packs a picture into the form the programs carry (game/assets/PictureCode.h).
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// `under`: the picture it is drawn over, the same size, or nullptr for black. Throws where the
// packed form would not unpack to the same pixels.
std::vector<std::uint8_t> Pack(const std::vector<std::uint32_t>& pixels, int width, int height,
                               const std::vector<std::uint32_t>* under = nullptr);

}  // namespace artgen
