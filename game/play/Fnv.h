// FNV-1a, the hash of a level file's bytes and of a frame's pixels: the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorpa {

inline constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ULL;

inline std::uint64_t FnvAdd(std::uint64_t h, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ULL;
  return h;
}

}  // namespace vorpa
