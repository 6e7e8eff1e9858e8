// A four-channel module as the writer stores it: samples, 64-row patterns and the order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSampleSlots = 31;
constexpr int kMaxPatterns = 64;
constexpr int kMaxOrder = 128;
// Notes 0..35 are C-1 .. B-3, the three octaves every player knows.
constexpr int kNotes = 36;

int AmigaPeriod(int note);  // note 0..35

struct Cell {
  int note = -1;    // -1: none
  int sample = 0;   // 1..31, 0: none
  int effect = 0;
  int param = 0;
  bool hasEffect = false;
};

struct Pattern {
  std::array<std::array<Cell, kChannels>, kRows> rows{};
};

struct Sample {
  std::string name;
  std::vector<int8_t> data;  // even length
  int volume = 64;           // 0..64
  int loopStart = 0;         // in bytes, even
  int loopLength = 0;        // in bytes, even; 0: plays once
};

struct Module {
  std::string title;
  std::vector<Sample> samples;  // at most 31, slot i+1
  std::vector<Pattern> patterns;
  std::vector<int> order;
};

// The file's bytes: "M.K.", 31 sample headers, a 128-entry order table.
std::vector<uint8_t> WriteModule(const Module& module);

}  // namespace modgen
