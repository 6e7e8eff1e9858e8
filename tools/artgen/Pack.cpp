/*
 * Packs a picture as strips of rows, each coded by itself. PackStrip turns rows into symbols, run
 * lengths for pixels equal to those under them and prediction misses for the rest, then derives
 * Huffman code lengths from the symbol counts and writes those lengths followed by three bit
 * streams. Symbol order and layout must match what the decoder in PictureCode.h reads. Pack
 * unpacks its own result and throws if a pixel differs.
 */
#include "tools/artgen/Pack.h"

#include <algorithm>
#include <array>
#include <queue>
#include <stdexcept>

#include "game/assets/PictureCode.h"

namespace artgen {
namespace {

namespace code = vorpa::assets::code;
using Counts = std::array<long, code::kSymbols>;
using Lengths = std::array<std::uint8_t, code::kSymbols>;

// Huffman's lengths, the counts flattened until none is longer than the decoder reads.
Lengths CodeLengths(Counts counts) {
  // Each round builds the Huffman tree and measures the depth of each used symbol. If one is too
  // deep, the counts are halved and the tree is built again.
  for (;;) {
    std::vector<int> used;
    for (int s = 0; s < code::kSymbols; ++s)
      if (counts[static_cast<std::size_t>(s)]) used.push_back(s);
    Lengths lengths{};
    if (used.empty()) return lengths;
    // A lone symbol would be the root, at depth 0, with no code to write, so it gets one bit.
    if (used.size() == 1) {
      lengths[static_cast<std::size_t>(used[0])] = 1;
      return lengths;
    }
    // Nodes: the symbols, then the joins; parent links give each symbol's depth.
    std::vector<int> parent(used.size() * 2, -1);
    using Node = std::pair<long, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (std::size_t i = 0; i < used.size(); ++i)
      queue.emplace(counts[static_cast<std::size_t>(used[i])], static_cast<int>(i));
    // Joins are numbered after the symbols. The last one keeps parent -1, which ends the walks
    // below.
    int next = static_cast<int>(used.size());
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      parent[static_cast<std::size_t>(a.second)] = next;
      parent[static_cast<std::size_t>(b.second)] = next;
      queue.emplace(a.first + b.first, next++);
    }
    bool fits = true;
    for (std::size_t i = 0; i < used.size(); ++i) {
      int depth = 0;
      for (int n = static_cast<int>(i); parent[static_cast<std::size_t>(n)] >= 0;
           n = parent[static_cast<std::size_t>(n)])
        ++depth;
      if (depth > code::kMaxCodeLength) fits = false;
      lengths[static_cast<std::size_t>(used[i])] = static_cast<std::uint8_t>(depth);
    }
    if (fits) return lengths;
    // Rounding up keeps a used symbol above 0, or it would lose its code: 5 becomes 3, 1 stays 1.
    for (long& c : counts)
      if (c) c = (c + 1) / 2;
  }
}

class BitWriter {
 public:
  void Put(unsigned code, int length) {
    for (int b = length - 1; b >= 0; --b) {
      current_ = static_cast<std::uint8_t>(current_ << 1 | (code >> b & 1));
      if (++filled_ == 8) {
        bytes_.push_back(current_);
        current_ = 0;
        filled_ = 0;
      }
    }
  }
  // Moves the last bits to the top of their byte: after Put(5, 3) alone the result is 160, binary
  // 10100000. Call it once, after the last Put, as the leftover bits stay in current_.
  std::vector<std::uint8_t> Finish() {
    if (filled_) bytes_.push_back(static_cast<std::uint8_t>(current_ << (8 - filled_)));
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint8_t current_ = 0;
  int filled_ = 0;
};

// The symbols in the order the decoder reads them, each with its table.
struct Symbol {
  int table;
  int value;
  int stream = 0;  // the runs and the green's, the red's, the blue's
};

// Seven bits a symbol, lowest first, with 128 added while more follow: 300 becomes 172, then 2. A
// length of 0 still yields one symbol, which keeps the two kinds of length alternating.
void AddLength(std::vector<Symbol>& out, int length) {
  do {
    const int low = length & 127;
    length >>= 7;
    out.push_back({code::kRunTable, low | (length ? 128 : 0)});
  } while (length);
}

void AddPixel(std::vector<Symbol>& out, const std::uint32_t* pixels, int width, int x, int y) {
  const std::array<int, 3> p = code::Predict(pixels, width, x, y);
  const std::uint32_t v = pixels[static_cast<std::size_t>(y) * width + x];
  const int red = static_cast<int>(v >> 16 & 255);
  const int green = static_cast<int>(v >> 8 & 255);
  const int blue = static_cast<int>(v & 255);
  // Going through the symbol and back gives the miss as the decoder will know it, so both sides
  // choose the same red and blue tables.
  const int greenMiss = code::FromSymbol(code::ToSymbol(green - p[1]));
  out.push_back({code::GreenTable(x), code::ToSymbol(greenMiss)});
  const int miss = code::MissClass(greenMiss);
  out.push_back(
      {code::kRedTables + miss, code::ToSymbol(red - p[0] - code::RedFollows(greenMiss)), 1});
  out.push_back(
      {code::kBlueTables + miss, code::ToSymbol(blue - p[2] - code::BlueFollows(greenMiss)), 2});
}

// A run of pixels the same as under it shorter than this is cheaper coded as the picture's own.
constexpr int kShortestSameRun = 3;

// One strip of rows, packed on its own.
std::vector<std::uint8_t> PackStrip(const std::uint32_t* pixels, int width, int height,
                                    const std::uint32_t* under) {
  std::vector<Symbol> symbols;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    auto same = [&](int x) { return pixels[row + x] == (under ? under[row + x] : 0); };
    // Each row alternates a same-run length with an own length and its pixels. In a row of 10 with
    // 4 same, 3 own and 3 same pixels the lengths are 4, 3, 3, 0.
    int x = 0;
    while (x < width) {
      int run = 0;
      while (x + run < width && same(x + run)) ++run;
      AddLength(symbols, run);
      x += run;
      // Own pixels up to the next run of the same long enough to be worth its two lengths.
      int end = x;
      while (end < width) {
        int next = 0;
        while (end + next < width && same(end + next)) ++next;
        if (next >= kShortestSameRun || end + next == width) break;
        // Takes in the short run and the differing pixel that ended it. That pixel exists, because
        // a run reaching the row's end has already left the loop.
        end += next + 1;
      }
      AddLength(symbols, end - x);
      for (; x < end; ++x) AddPixel(symbols, pixels, width, x, y);
    }
  }
  std::vector<Counts> counts(code::kTables, Counts{});
  for (const Symbol& s : symbols)
    ++counts[static_cast<std::size_t>(s.table)][static_cast<std::size_t>(s.value)];
  std::vector<std::uint8_t> out;
  std::vector<std::array<std::uint16_t, code::kSymbols>> codes;
  std::vector<Lengths> lengths;
  for (const Counts& c : counts) {
    lengths.push_back(CodeLengths(c));
    const Lengths& l = lengths.back();
    codes.push_back(code::CanonicalCodes(l).codes);
    // Lengths after the last used symbol are dropped. The count takes one byte below 255, else
    // two: 256 is written as 255, 1. Two lengths then share a byte, the first in the low half, so
    // each must fit in 4 bits.
    int count = code::kSymbols;
    while (count > 0 && !l[static_cast<std::size_t>(count - 1)]) --count;
    out.push_back(static_cast<std::uint8_t>(std::min(count, 255)));
    if (count >= 255) out.push_back(static_cast<std::uint8_t>(count - 255));
    for (int s = 0; s < count; s += 2)
      out.push_back(
          static_cast<std::uint8_t>(l[static_cast<std::size_t>(s)] |
                                    (s + 1 < count ? l[static_cast<std::size_t>(s + 1)] : 0) << 4));
  }
  std::array<BitWriter, 3> bits;
  for (const Symbol& s : symbols) {
    const auto t = static_cast<std::size_t>(s.table);
    const auto v = static_cast<std::size_t>(s.value);
    bits[static_cast<std::size_t>(s.stream)].Put(codes[t][v], lengths[t][v]);
  }
  std::array<std::vector<std::uint8_t>, 3> streams;
  for (std::size_t k = 0; k < 3; ++k) streams[k] = bits[k].Finish();
  // Only the first two sizes are written; the third stream fills the rest of the strip, whose size
  // Pack records.
  for (std::size_t k = 0; k < 2; ++k)
    for (int b = 0; b < 4; ++b)
      out.push_back(static_cast<std::uint8_t>(streams[k].size() >> (8 * b)));
  for (const std::vector<std::uint8_t>& stream : streams)
    out.insert(out.end(), stream.begin(), stream.end());

  return out;
}

// Rows a strip: the programs unpack the strips of the large pictures side by side.
constexpr int kStripRows = 90;

}  // namespace

// The result is the number of strips, then two bytes of rows and four of packed size for each,
// then the strips, so a reader can find a strip without decoding those before it. A height of 100
// gives strips of 90 and 10 rows. The strip count must fit in one byte, and under needs as many
// pixels as the picture.
std::vector<std::uint8_t> Pack(const std::vector<std::uint32_t>& pixels, int width, int height,
                               const std::vector<std::uint32_t>* under) {
  const int strips = std::max(1, (height + kStripRows - 1) / kStripRows);
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(strips)};
  std::vector<std::vector<std::uint8_t>> packed;
  for (int k = 0; k < strips; ++k) {
    const int first = k * kStripRows;
    const int rows = std::min(kStripRows, height - first);
    const std::size_t at = static_cast<std::size_t>(first) * width;
    packed.push_back(
        PackStrip(pixels.data() + at, width, rows, under ? under->data() + at : nullptr));
    for (int b = 0; b < 2; ++b) out.push_back(static_cast<std::uint8_t>(rows >> (8 * b)));
    for (int b = 0; b < 4; ++b)
      out.push_back(static_cast<std::uint8_t>(packed.back().size() >> (8 * b)));
  }
  for (const std::vector<std::uint8_t>& strip : packed)
    out.insert(out.end(), strip.begin(), strip.end());

  std::vector<std::uint32_t> check(pixels.size());
  if (!code::Unpack(out.data(), out.size(), width, height, under ? under->data() : nullptr,
                    check.data()) ||
      check != pixels)
    throw std::runtime_error("a packed picture does not unpack to its pixels");
  return out;
}

}  // namespace artgen
