/*
 * Turns a Module into the bytes of a four-channel M.K. file: title, sample headers, order table,
 * tag, patterns, then sample data. The put helpers only append to one output vector, so the order
 * of the calls is the file layout. WriteModule checks counts, sample lengths, loops, order entries
 * and notes on the way and throws at the first bad one, so a caller gets a whole image or none.
 */
#include "tools/modgen/Module.h"

#include <algorithm>
#include <stdexcept>

namespace modgen {

namespace {

constexpr std::array<int, kNotes> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 340, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Cuts or zero-pads to exactly width bytes: "kick" in a 22-byte field is 4 letters and 18 zeros. A
// text that fills the field gets no terminator.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// High byte first, as the format wants its 16-bit fields.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace

int AmigaPeriod(int note) {
  if (note < 0 || note >= kNotes) throw std::out_of_range("note outside C-1..B-3");
  return kPeriods[static_cast<size_t>(note)];
}

std::vector<uint8_t> WriteModule(const Module& module) {
  if (module.samples.size() > kSampleSlots) throw std::runtime_error("more than 31 samples");
  if (module.patterns.empty() || module.patterns.size() > kMaxPatterns)
    throw std::runtime_error("a module holds 1 to 64 patterns");
  if (module.order.empty() || module.order.size() > kMaxOrder)
    throw std::runtime_error("the order holds 1 to 128 positions");

  std::vector<uint8_t> out;
  PutText(out, module.title, 20);
  for (int slot = 0; slot < kSampleSlots; ++slot) {
    if (slot < static_cast<int>(module.samples.size())) {
      const Sample& s = module.samples[static_cast<size_t>(slot)];
      // Headers count lengths in two-byte words, so an odd length cannot be expressed, and 0x1FFFE
      // bytes is 0xFFFF words, the most a field holds.
      if (s.data.size() % 2 != 0 || s.data.size() > 0x1FFFE)
        throw std::runtime_error("sample '" + s.name + "' has an odd or too large length");
      if (s.loopStart % 2 != 0 || s.loopLength % 2 != 0 ||
          s.loopStart + s.loopLength > static_cast<int>(s.data.size()))
        throw std::runtime_error("sample '" + s.name + "' has a bad loop");
      PutText(out, s.name, 22);
      PutWord(out, static_cast<int>(s.data.size() / 2));
      out.push_back(0);  // finetune
      out.push_back(static_cast<uint8_t>(std::clamp(s.volume, 0, 64)));
      // A loop of at most 2 bytes is written as start 0 and length 1 word, the format's sign for a
      // sample that plays once.
      PutWord(out, s.loopLength > 2 ? s.loopStart / 2 : 0);
      PutWord(out, s.loopLength > 2 ? s.loopLength / 2 : 1);
    } else {
      PutText(out, "", 22);
      PutWord(out, 0);
      out.push_back(0);
      out.push_back(0);
      PutWord(out, 0);
      PutWord(out, 1);
    }
  }
  out.push_back(static_cast<uint8_t>(module.order.size()));
  out.push_back(127);
  // The table has a fixed 128 entries; those past the order's end become 0, a pattern that the
  // check at the top ensures exists.
  for (int i = 0; i < kMaxOrder; ++i) {
    int p = i < static_cast<int>(module.order.size()) ? module.order[static_cast<size_t>(i)] : 0;
    if (p < 0 || p >= static_cast<int>(module.patterns.size()))
      throw std::runtime_error("the order names a missing pattern");
    out.push_back(static_cast<uint8_t>(p));
  }
  PutText(out, "M.K.", 4);

  for (const Pattern& pattern : module.patterns) {
    for (const auto& row : pattern.rows) {
      for (const Cell& cell : row) {
        int period = cell.note >= 0 ? AmigaPeriod(cell.note) : 0;
        int effect = cell.hasEffect ? cell.effect : 0;
        int param = cell.hasEffect ? cell.param : 0;
        // The sample number is split over bytes one and three. Sample 17 (0x11), period 428
        // (0x1AC) and effect C20 give 11 AC 1C 20.
        out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | ((period >> 8) & 0x0F)));
        out.push_back(static_cast<uint8_t>(period & 0xFF));
        out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (effect & 0x0F)));
        out.push_back(static_cast<uint8_t>(param & 0xFF));
      }
    }
  }
  for (const Sample& s : module.samples)
    for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
  return out;
}

}  // namespace modgen
