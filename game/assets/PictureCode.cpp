/*
 * Unpacks pictures made of strips of rows that are packed independently. Unpack has ReadStrips
 * split the data, then runs UnpackStrip on each strip, which moves the pixel pointers to the
 * strip's first row and leaves the rest to UnpackRows. That reads the code tables, then draws on
 * three bit streams in step: run lengths and greens from the first, reds from the second, blues
 * from the third. A coded pixel is a prediction from pixels already written plus the decoded
 * misses, so the order within a strip is fixed. Broken data gives false, and `out` may then be
 * partly written.
 */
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
    // Once fewer than eight bytes are left, this branch is not taken again, since at_ never goes
    // back. The loop below can leave have_ at 64, which would be an invalid shift here.
    if (end_ - at_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at_, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      bits_ |= word >> have_;
      // Counts whole bytes alone: with 13 bits held, 50 >> 3 moves on six bytes and 13 | 56 gives
      // 61. The three extra bits already in bits_ are ORed in again next time with the same
      // values.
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
  // The next bit to read is the highest; the top have_ bits count as held.
  std::uint64_t bits_ = 0;
  int have_ = 0;
  int missing_ = 0;  // bytes of zeros put in past the end
};

// One table: the codes of up to kShortBits bits found by the next kShortBits bits at once
// (symbol | length << 8, 0 for a longer code or none), the longer ones by their canonical order.
constexpr int kShortBits = 8;
struct Table {
  std::array<std::uint16_t, std::size_t{1} << kShortBits> shortCodes{};
  std::array<int, kMaxCodeLength + 1> firstCode{};   // per length, the first code's value
  std::array<int, kMaxCodeLength + 1> firstIndex{};  // and its place in `sorted`
  std::array<int, kMaxCodeLength + 1> count{};
  std::array<std::uint8_t, kSymbols> sorted{};  // the symbols by code
};

bool ReadTables(const std::uint8_t* data, std::size_t size, std::size_t& pos,
                std::vector<Table>& tables) {
  tables.assign(kTables, Table());
  for (Table& table : tables) {
    if (pos >= size) return false;
    int count = data[pos++];
    // A second byte extends the count: 255 then 1 gives all 256 symbols.
    if (count == 255) {
      if (pos >= size) return false;
      count += data[pos++];
    }
    if (count > kSymbols || pos + static_cast<std::size_t>(count + 1) / 2 > size) return false;
    std::array<std::uint8_t, kSymbols> lengths{};
    // Two lengths a byte, the even symbol's in the low half: 0x53 gives 3, then 5.
    for (int s = 0; s < count; ++s)
      lengths[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(
          data[pos + static_cast<std::size_t>(s) / 2] >> (s % 2 * 4) & 15);
    pos += static_cast<std::size_t>(count + 1) / 2;
    // Kraft's sum, so that no code is a prefix of another.
    long room = 1L << kMaxCodeLength;
    for (int s = 0; s < count; ++s) {
      const int length = lengths[static_cast<std::size_t>(s)];
      // Four bits can say up to 15, which would make the shift below negative and overrun
      // table.count.
      if (length > kMaxCodeLength) return false;
      if (length) {
        // Lengths 1, 2 and 2 take 1024 + 512 + 512 of the 2048 patterns and leave none. Patterns
        // left over are accepted here; Read answers -1 if one turns up.
        room -= 1L << (kMaxCodeLength - length);
        ++table.count[static_cast<std::size_t>(length)];
      }
    }
    if (room < 0) return false;
    const Canonical canonical = CanonicalCodes(lengths);
    table.firstCode = canonical.firstCode;
    table.firstIndex = canonical.firstIndex;
    for (int s = 0; s < count; ++s) {
      const auto length = static_cast<std::size_t>(lengths[static_cast<std::size_t>(s)]);
      if (!length) continue;
      const int code = canonical.codes[static_cast<std::size_t>(s)];
      table.sorted[static_cast<std::size_t>(table.firstIndex[length] + code -
                                            table.firstCode[length])] =
          static_cast<std::uint8_t>(s);
      if (length > kShortBits) continue;
      // Every slot that begins with the code gets its entry: code 101 of length 3 fills slots 160
      // to 191.
      const auto first = static_cast<unsigned>(code) << (kShortBits - length);
      for (unsigned e = 0; e < 1u << (kShortBits - length); ++e)
        table.shortCodes[first + e] = static_cast<std::uint16_t>(s | static_cast<int>(length) << 8);
    }
  }
  return true;
}

// One stream of codes. The green's, the red's and the blue's codes are three streams, so that
// the processor reads a pixel's three codes side by side rather than one after the other.
class SymbolReader {
 public:
  SymbolReader(BitReader bits, const std::vector<Table>& tables)
      : bits_(bits), tables_(tables.data()) {}
  void Refill() { bits_.Refill(); }
  bool Whole() const { return bits_.Whole(); }
  // -1 where the table has no such code. The caller refills: one refill serves four codes.
  int Read(int which) {
    const Table& table = tables_[which];
    const unsigned next = bits_.Peek();
    const std::uint16_t entry = table.shortCodes[next >> (kMaxCodeLength - kShortBits)];
    // An entry is nonzero even for symbol 0, because its length of at least 1 sits above the low
    // byte.
    if (entry) {
      bits_.Skip(entry >> 8);
      return entry & 255;
    }
    for (int length = kShortBits + 1; length <= kMaxCodeLength; ++length) {
      const auto l = static_cast<std::size_t>(length);
      // Codes of one length are consecutive, so the distance from the first is also the place
      // among that length's symbols.
      const int k = static_cast<int>(next >> (kMaxCodeLength - length)) - table.firstCode[l];
      if (k >= 0 && k < table.count[l]) {
        bits_.Skip(length);
        return table.sorted[static_cast<std::size_t>(table.firstIndex[l] + k)];
      }
    }
    return -1;
  }
  // A run's length: seven bits a byte, low first.
  int ReadLength() {
    // At most two bytes, so up to 16383: 172 then 2 gives 44 + 256 = 300. A second byte with its
    // high bit set is refused.
    int value = 0;
    for (int shift = 0; shift < 14; shift += 7) {
      Refill();
      const int byte = Read(kRunTable);
      if (byte < 0 || !bits_.Whole()) return -1;
      value |= (byte & 127) << shift;
      if (!(byte & 128)) return value;
    }
    return -1;
  }

 private:
  BitReader bits_;
  const Table* tables_;
};

}  // namespace

// Lengths must not exceed kMaxCodeLength, as they index the arrays here. For symbols 0, 1, 2 with
// lengths 2, 1, 2, symbol 1 gets 0, symbol 0 gets 10 and symbol 2 gets 11.
Canonical CanonicalCodes(const std::array<std::uint8_t, kSymbols>& lengths) {
  Canonical c;
  std::array<int, kMaxCodeLength + 1> count{};
  for (const std::uint8_t length : lengths)
    if (length) ++count[length];
  std::array<int, kMaxCodeLength + 1> next{};
  int code = 0;
  int index = 0;
  for (std::size_t length = 1; length <= kMaxCodeLength; ++length) {
    c.firstCode[length] = code;
    c.firstIndex[length] = index;
    next[length] = code;
    // Stepping past this length's codes before appending a zero keeps them from being prefixes of
    // longer ones.
    code = (code + count[length]) << 1;
    index += count[length];
  }
  for (std::size_t s = 0; s < kSymbols; ++s)
    if (lengths[s]) c.codes[s] = static_cast<std::uint16_t>(next[lengths[s]]++);
  return c;
}

namespace {

bool UnpackRows(const std::uint8_t* data, std::size_t size, int width, int height,
                const std::uint32_t* under, std::uint32_t* out) {
  std::size_t pos = 0;
  std::vector<Table> tables;
  if (!ReadTables(data, size, pos, tables)) return false;
  // The sizes of the first two streams, then the three.
  std::array<std::size_t, 3> sizes{};
  for (int k = 0; k < 2; ++k) {
    if (size - pos < 4) return false;
    for (int b = 0; b < 4; ++b)
      sizes[static_cast<std::size_t>(k)] |= std::size_t{data[pos++]} << (8 * b);
  }
  // Subtracting from what is left, rather than adding the sizes up, cannot wrap around.
  if (sizes[0] > size - pos || sizes[1] > size - pos - sizes[0]) return false;
  sizes[2] = size - pos - sizes[0] - sizes[1];
  SymbolReader symbols(BitReader(data + pos, sizes[0]), tables);
  SymbolReader reds(BitReader(data + pos + sizes[0], sizes[1]), tables);
  SymbolReader blues(BitReader(data + pos + sizes[0] + sizes[1], sizes[2]), tables);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      const int same = symbols.ReadLength();
      if (same < 0 || same > width - x) return false;
      if (under) {
        const std::uint32_t* from = under + static_cast<std::size_t>(y) * width + x;
        for (int k = 0; k < same; ++k) row[x + k] = from[k];
      } else {
        for (int k = 0; k < same; ++k) row[x + k] = 0;
      }
      x += same;
      // Read even when the first run reached the row's end; it must then be 0.
      const int own = symbols.ReadLength();
      // Two empty runs would leave x where it was, so they are refused to keep the loop advancing.
      if (own < 0 || own > width - x || same + own == 0) return false;
      for (const int end = x + own; x < end; ++x) {
        // y counts from the strip's top, so the prediction never looks into the strip above. It
        // may use pixels the run before has just copied.
        const std::array<int, 3> p = Predict(out, width, x, y);
        symbols.Refill();
        reds.Refill();
        blues.Refill();
        // Green comes first because its miss chooses the tables for red and blue.
        const int g = symbols.Read(GreenTable(x));
        if (g < 0) return false;
        const int greenMiss = FromSymbol(g);
        const int r = reds.Read(kRedTables + MissClass(greenMiss));
        const int b = blues.Read(kBlueTables + MissClass(greenMiss));
        if (r < 0 || b < 0) return false;
        // Sums wrap to a byte, so a prediction of 250 with a miss of 10 gives 4.
        const auto channel = [](int value) { return static_cast<std::uint32_t>(value & 255); };
        row[x] = channel(p[0] + RedFollows(greenMiss) + FromSymbol(r)) << 16 |
                 channel(p[1] + greenMiss) << 8 |
                 channel(p[2] + BlueFollows(greenMiss) + FromSymbol(b));
      }
    }
    // Zeros past the end can decode as valid codes, so a stream that ran out is caught here, at
    // most one row late.
    if (!symbols.Whole() || !reds.Whole() || !blues.Whole()) return false;
  }
  return true;
}

}  // namespace

// The data opens with a count byte, then six bytes a strip: two for its rows and four for its
// size, low byte first. The strips' bytes follow in the same order. Each Strip points into `data`,
// which must outlive it.
bool ReadStrips(const std::uint8_t* data, std::size_t size, int height,
                std::vector<Strip>& strips) {
  strips.clear();
  if (size < 1) return false;
  const int count = data[0];
  std::size_t pos = 1;
  std::size_t at = pos + static_cast<std::size_t>(count) * 6;
  if (at > size) return false;
  int row = 0;
  for (int k = 0; k < count; ++k) {
    Strip strip;
    strip.firstRow = row;
    strip.rows = data[pos] | data[pos + 1] << 8;
    std::size_t bytes = 0;
    for (int b = 0; b < 4; ++b)
      bytes |= std::size_t{data[pos + 2 + static_cast<std::size_t>(b)]} << (8 * b);
    pos += 6;
    // Keeps `at` within size and `row` within height, so neither subtraction can go below zero.
    if (bytes > size - at || strip.rows > height - row) return false;
    strip.data = data + at;
    strip.size = bytes;
    at += bytes;
    row += strip.rows;
    strips.push_back(strip);
  }
  return row == height;
}

// Writes the strip's own rows of `out` and reads the same rows of `under`, so different strips can
// run on different threads once their rows of `under` are ready.
bool UnpackStrip(const Strip& strip, int width, const std::uint32_t* under, std::uint32_t* out) {
  const std::size_t at = static_cast<std::size_t>(strip.firstRow) * width;
  // A null `under` stays null, since UnpackRows tests for it to fill with black.
  return UnpackRows(strip.data, strip.size, width, strip.rows, under ? under + at : nullptr,
                    out + at);
}

bool Unpack(const std::uint8_t* data, std::size_t size, int width, int height,
            const std::uint32_t* under, std::uint32_t* out) {
  std::vector<Strip> strips;
  if (!ReadStrips(data, size, height, strips)) return false;
  for (const Strip& strip : strips)
    if (!UnpackStrip(strip, width, under, out)) return false;
  return true;
}

}  // namespace vorpa::assets::code
