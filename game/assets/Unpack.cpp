#include <cstdlib>

#include "game/assets/PictureCode.h"
#include "game/assets/Pictures.h"

namespace vorpa::assets {

void Unpack(const Picture& picture, std::uint32_t* out, const std::uint32_t* backdrop) {
  // The data was checked when artgen packed it: a failure here is a broken build.
  if ((picture.overBackdrop && !backdrop) ||
      !code::Unpack(picture.packed, picture.size, picture.width, picture.height,
                    picture.overBackdrop ? backdrop : nullptr, out))
    std::abort();
}

std::vector<std::uint32_t> Pixels(const Picture& picture) {
  std::vector<std::uint32_t> under;
  if (picture.overBackdrop) under = Pixels(Backdrop());
  std::vector<std::uint32_t> out(static_cast<std::size_t>(picture.width) * picture.height);
  Unpack(picture, out.data(), under.data());
  return out;
}

}  // namespace vorpa::assets
