#include "game/assets/PictureCode.h"

#include <vector>

namespace vorpa::assets::code {
namespace {

class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next kMaxCodeLength bits, zeros past the end.
  unsigned Peek() {
    while (have_ <= 56) {
      const std::uint64_t byte = pos_ < size_ ? data_[pos_] : 0;
      if (pos_ < size_) real_ += 8;
      ++pos_;
      bits_ |= byte << (56 - have_);
      have_ += 8;
    }
    return static_cast<unsigned>(bits_ >> (64 - kMaxCodeLength));
  }
  // False where fewer bits are left than asked for.
  bool Skip(int count) {
    if (count > real_) return false;
    bits_ <<= count;
    have_ -= count;
    real_ -= count;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint64_t bits_ = 0;
  int have_ = 0;  // bits in bits_
  int real_ = 0;  // of them, read from the data
};

// Per table, what the next kMaxCodeLength bits decode to: symbol | length << 8, 0 for no code.
using Lookup = std::vector<std::uint16_t>;

bool ReadTables(const std::uint8_t* data, std::size_t size, std::size_t& pos,
                std::vector<Lookup>& tables) {
  tables.assign(kTables, Lookup());
  for (Lookup& table : tables) {
    if (pos >= size) return false;
    int count = data[pos++];
    if (count == 255) {
      if (pos >= size) return false;
      count += data[pos++];
    }
    if (count > kSymbols || pos + static_cast<std::size_t>(count + 1) / 2 > size) return false;
    std::array<std::uint8_t, kSymbols> lengths{};
    for (int s = 0; s < count; ++s)
      lengths[static_cast<std::size_t>(s)] =
          static_cast<std::uint8_t>(data[pos + static_cast<std::size_t>(s) / 2] >> (s % 2 * 4) & 15);
    pos += static_cast<std::size_t>(count + 1) / 2;
    if (count == 0) continue;
    // Kraft's sum, so that no entry is written twice.
    long room = 1L << kMaxCodeLength;
    for (int s = 0; s < kSymbols; ++s) {
      const int length = lengths[static_cast<std::size_t>(s)];
      if (length > kMaxCodeLength) return false;
      if (length) room -= 1L << (kMaxCodeLength - length);
    }
    if (room < 0) return false;
    table.assign(std::size_t{1} << kMaxCodeLength, 0);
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
  SymbolReader(BitReader& bits, const std::vector<Lookup>& tables) : bits_(bits), tables_(tables) {}
  // -1 where the table has no such code or the data has ended.
  int Read(int table) {
    const Lookup& lookup = tables_[static_cast<std::size_t>(table)];
    if (lookup.empty()) return -1;
    const std::uint16_t entry = lookup[bits_.Peek()];
    if (!entry || !bits_.Skip(entry >> 8)) return -1;
    return entry & 255;
  }
  // A run's length: seven bits a byte, low first.
  int ReadLength() {
    int value = 0;
    for (int shift = 0; shift < 14; shift += 7) {
      const int byte = Read(kRunTable);
      if (byte < 0) return -1;
      value |= (byte & 127) << shift;
      if (!(byte & 128)) return value;
    }
    return -1;
  }

 private:
  BitReader& bits_;
  const std::vector<Lookup>& tables_;
};

}  // namespace

std::array<std::uint16_t, kSymbols> CanonicalCodes(const std::array<std::uint8_t, kSymbols>& lengths) {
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
  std::vector<Lookup> tables;
  if (!ReadTables(data, size, pos, tables)) return false;
  BitReader bits(data + pos, size - pos);
  SymbolReader symbols(bits, tables);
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
        const int g = symbols.Read(GreenTable(x));
        if (g < 0) return false;
        const int greenMiss = FromSymbol(g);
        const int r = symbols.Read(kRedTables + MissClass(greenMiss));
        const int b = symbols.Read(kBlueTables + MissClass(greenMiss));
        if (r < 0 || b < 0) return false;
        const auto channel = [](int value) { return static_cast<std::uint32_t>(value & 255); };
        row[x] = channel(p[0] + RedFollows(greenMiss) + FromSymbol(r)) << 16 |
                 channel(p[1] + greenMiss) << 8 | channel(p[2] + BlueFollows(greenMiss) + FromSymbol(b));
      }
    }
  }
  return true;
}

}  // namespace vorpa::assets::code
