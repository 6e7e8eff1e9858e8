#include "game/assets/PictureCode.h"

#include <bit>
#include <cstring>
#include <vector>

namespace vorpa::assets::code {
namespace {

// Bits most significant first, refilled eight bytes at a time where eight are left.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

  void Refill() {
    if (end_ - at_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at_, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      bits_ |= word >> have_;
      at_ += (63 - have_) >> 3;
      have_ |= 56;
      return;
    }
    while (have_ <= 56) {
      if (at_ < end_) {
        bits_ |= static_cast<std::uint64_t>(*at_++) << (56 - have_);
      } else {
        ++missing_;  // zeros past the end
      }
      have_ += 8;
    }
  }
  unsigned Peek() const { return static_cast<unsigned>(bits_ >> (64 - kMaxCodeLength)); }
  void Skip(int count) {
    bits_ <<= count;
    have_ -= count;
  }
  // False once a code has taken bits from past the end.
  bool Whole() const { return missing_ * 8 <= have_; }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  int have_ = 0;
  int missing_ = 0;  // bytes of zeros put in past the end
};

// Per table, what the next kMaxCodeLength bits decode to: symbol | length << 8, 0 for no code;
// the tables one after the other.
constexpr std::size_t kLookupSize = std::size_t{1} << kMaxCodeLength;
using Lookups = std::vector<std::uint16_t>;

bool ReadTables(const std::uint8_t* data, std::size_t size, std::size_t& pos, Lookups& lookups) {
  lookups.assign(kLookupSize * kTables, 0);
  for (int t = 0; t < kTables; ++t) {
    if (pos >= size) return false;
    int count = data[pos++];
    if (count == 255) {
      if (pos >= size) return false;
      count += data[pos++];
    }
    if (count > kSymbols || pos + static_cast<std::size_t>(count + 1) / 2 > size) return false;
    std::array<std::uint8_t, kSymbols> lengths{};
    for (int s = 0; s < count; ++s)
      lengths[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(
          data[pos + static_cast<std::size_t>(s) / 2] >> (s % 2 * 4) & 15);
    pos += static_cast<std::size_t>(count + 1) / 2;
    // Kraft's sum, so that no entry is written twice.
    long room = 1L << kMaxCodeLength;
    for (const std::uint8_t length : lengths) {
      if (length > kMaxCodeLength) return false;
      if (length) room -= 1L << (kMaxCodeLength - length);
    }
    if (room < 0) return false;
    std::uint16_t* table = lookups.data() + kLookupSize * static_cast<std::size_t>(t);
    const std::array<std::uint16_t, kSymbols> codes = CanonicalCodes(lengths);
    for (int s = 0; s < kSymbols; ++s) {
      const int length = lengths[static_cast<std::size_t>(s)];
      if (!length) continue;
      const unsigned first = static_cast<unsigned>(codes[static_cast<std::size_t>(s)])
                             << (kMaxCodeLength - length);
      const unsigned span = 1u << (kMaxCodeLength - length);
      for (unsigned e = 0; e < span; ++e)
        table[first + e] = static_cast<std::uint16_t>(s | length << 8);
    }
  }
  return true;
}

class SymbolReader {
 public:
  SymbolReader(BitReader& bits, const Lookups& lookups) : bits_(bits), lookups_(lookups.data()) {}
  // -1 where the table has no such code. The caller refills: one refill serves three codes.
  int Read(int table) {
    const std::uint16_t entry =
        lookups_[kLookupSize * static_cast<std::size_t>(table) + bits_.Peek()];
    if (!entry) return -1;
    bits_.Skip(entry >> 8);
    return entry & 255;
  }
  // A run's length: seven bits a byte, low first.
  int ReadLength() {
    int value = 0;
    for (int shift = 0; shift < 14; shift += 7) {
      bits_.Refill();
      const int byte = Read(kRunTable);
      if (byte < 0 || !bits_.Whole()) return -1;
      value |= (byte & 127) << shift;
      if (!(byte & 128)) return value;
    }
    return -1;
  }

 private:
  BitReader& bits_;
  const std::uint16_t* lookups_;
};

}  // namespace

std::array<std::uint16_t, kSymbols> CanonicalCodes(
    const std::array<std::uint8_t, kSymbols>& lengths) {
  std::array<std::uint16_t, kSymbols> codes{};
  unsigned code = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    for (int s = 0; s < kSymbols; ++s)
      if (lengths[static_cast<std::size_t>(s)] == length)
        codes[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(code++);
    code <<= 1;
  }
  return codes;
}

bool Unpack(const std::uint8_t* data, std::size_t size, int width, int height,
            const std::uint32_t* under, std::uint32_t* out) {
  std::size_t pos = 0;
  Lookups lookups;
  if (!ReadTables(data, size, pos, lookups)) return false;
  BitReader bits(data + pos, size - pos);
  SymbolReader symbols(bits, lookups);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      int own = width - x;
      if (under) {
        const int same = symbols.ReadLength();
        if (same < 0 || same > width - x) return false;
        const std::uint32_t* from = under + static_cast<std::size_t>(y) * width + x;
        for (int k = 0; k < same; ++k) row[x + k] = from[k];
        x += same;
        own = symbols.ReadLength();
        if (own < 0 || own > width - x || same + own == 0) return false;
      }
      for (const int end = x + own; x < end; ++x) {
        const std::array<int, 3> p = Predict(out, width, x, y);
        bits.Refill();
        const int g = symbols.Read(GreenTable(x));
        if (g < 0) return false;
        const int greenMiss = FromSymbol(g);
        const int r = symbols.Read(kRedTables + MissClass(greenMiss));
        const int b = symbols.Read(kBlueTables + MissClass(greenMiss));
        if (r < 0 || b < 0) return false;
        const auto channel = [](int value) { return static_cast<std::uint32_t>(value & 255); };
        row[x] = channel(p[0] + RedFollows(greenMiss) + FromSymbol(r)) << 16 |
                 channel(p[1] + greenMiss) << 8 |
                 channel(p[2] + BlueFollows(greenMiss) + FromSymbol(b));
      }
    }
    if (!bits.Whole()) return false;
  }
  return true;
}

}  // namespace vorpa::assets::code
