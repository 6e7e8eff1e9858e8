// The packed form the programs carry their pictures in, shared by artgen, which packs them, and
// the programs, which unpack them once at start. Each channel of a pixel is predicted from the
// pixels left, above and above right; what the prediction missed is Huffman coded, the green's
// by column band and the red's and blue's by the green's miss (the three move together in the
// backdrop's grain), each channel's codes in a stream of its own. Each row is runs of pixels the
// same as those under them (black where no picture lies under, as around the sprites; the
// backdrop, for the title) and runs of its own. A picture is strips of rows packed apart.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorpa::assets::code {

constexpr int kMaxCodeLength = 11;
constexpr int kSymbols = 256;
constexpr int kColumnsPerBand = 40;
constexpr int kGreenTables = 12;  // 480 / kColumnsPerBand; wider pictures share the last
constexpr int kMissClasses = 9;   // the green's miss, -4 .. 4
constexpr int kRedTables = kGreenTables;
constexpr int kBlueTables = kRedTables + kMissClasses;
constexpr int kRunTable = kBlueTables + kMissClasses;
constexpr int kTables = kRunTable + 1;

constexpr int GreenTable(int x) {
  const int band = x / kColumnsPerBand;
  return band < kGreenTables ? band : kGreenTables - 1;
}
constexpr int MissClass(int greenMiss) { return std::clamp(greenMiss, -4, 4) + 4; }
// The share of the green's miss the red and the blue are expected to make as well.
constexpr int RedFollows(int greenMiss) { return (3 * greenMiss) >> 1; }
constexpr int BlueFollows(int greenMiss) { return (5 * greenMiss) >> 3; }

// A signed miss, -128 .. 127 as a byte, and back: small misses get small symbols.
constexpr int ToSymbol(int miss) {
  const int m = ((miss & 255) ^ 128) - 128;
  return m >= 0 ? 2 * m : -2 * m - 1;
}
constexpr int FromSymbol(int symbol) { return (symbol >> 1) ^ -(symbol & 1); }

// The prediction of pixel (x, y) from those before it, per channel (red, green, blue).
inline std::array<int, 3> Predict(const std::uint32_t* pixels, int width, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y) * width + x;
  const std::uint32_t left = x > 0 ? pixels[i - 1] : y > 0 ? pixels[i - width] : 0;
  const std::uint32_t up = y > 0 ? pixels[i - width] : left;
  const std::uint32_t upRight = y > 0 && x + 1 < width ? pixels[i - width + 1] : up;
  std::array<int, 3> p{};
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const int sum = static_cast<int>((left >> shift) & 255) +
                    static_cast<int>((up >> shift) & 255) +
                    static_cast<int>((upRight >> shift) & 255);
    p[static_cast<std::size_t>(c)] = (sum + 1) / 3;
  }
  return p;
}

// The canonical codes for the lengths (0: the symbol does not occur), each code's bits in the
// low `length` bits, most significant first: by length, then by symbol.
struct Canonical {
  std::array<std::uint16_t, kSymbols> codes{};
  std::array<int, kMaxCodeLength + 1> firstCode{};   // per length, its first code
  std::array<int, kMaxCodeLength + 1> firstIndex{};  // and how many codes are shorter
};
Canonical CanonicalCodes(const std::array<std::uint8_t, kSymbols>& lengths);

// A picture is packed in strips of rows, each on its own, so that they can be unpacked side by
// side.
struct Strip {
  int firstRow = 0;
  int rows = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
// False where the list of strips is broken or does not cover `height` rows.
bool ReadStrips(const std::uint8_t* data, std::size_t size, int height, std::vector<Strip>& strips);
// Unpacks the strip's rows of the picture `out` (`under`: the whole picture under it).
bool UnpackStrip(const Strip& strip, int width, const std::uint32_t* under, std::uint32_t* out);

// Unpacks `width` x `height` pixels into `out`, strip after strip; `under` holds the pixels of the
// picture it was packed over, or nullptr for black. False where the data ends early or holds an
// impossible code.
bool Unpack(const std::uint8_t* data, std::size_t size, int width, int height,
            const std::uint32_t* under, std::uint32_t* out);

}  // namespace vorpa::assets::code
