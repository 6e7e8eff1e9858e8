// Numbers written into a buffer little-endian, whatever the machine: the network game's
// packets and the replay files. The buffer has room for what is written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorpa {

class ByteWriter {
 public:
  explicit ByteWriter(std::uint8_t* out) : out_(out) {}
  void Byte(std::uint8_t v) { out_[n_++] = v; }
  // The low `bytes` bytes of v, the lowest first.
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U32(std::uint32_t v) { Fixed(v, 4); }
  void U64(std::uint64_t v) { Fixed(v, 8); }
  // Seven bits a byte, the lowest first, the top bit set on all but the last (LEB128).
  void Varint(std::uint32_t v) {
    for (; v >= 0x80; v >>= 7) Byte(static_cast<std::uint8_t>(v | 0x80));
    Byte(static_cast<std::uint8_t>(v));
  }
  std::size_t Size() const { return n_; }

 private:
  std::uint8_t* out_;
  std::size_t n_ = 0;
};

}  // namespace vorpa
