// Level sources: one text file per level, 15 lines of 20 legend characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace levelc {

constexpr int kCols = 20;
constexpr int kRows = 15;
constexpr int kRecordSize = kCols * kRows;
constexpr std::uint8_t kStartCode = 255;

using Record = std::array<std::uint8_t, kRecordSize>;

struct LegendEntry {
  char ch;
  std::uint8_t code;
  const char* name;     // the tile code's name in the game
  const char* meaning;  // what a level designer needs to know
};

// Every code a level may hold (0..29 and Start), one character each.
const std::array<LegendEntry, 31>& Legend();

// The code of a legend character, or -1.
int CodeOfChar(char c);
// The legend character of a code, or '\0' when the code has none.
char CharOfCode(int code);

// Where a source is wrong: 1-based line and column.
struct SourceError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Reads one level. Lines may end in "\n" or "\r\n"; the last newline is optional.
// A level needs exactly one Start.
bool ParseLevel(std::string_view text, Record& record, SourceError& error);

// The source text of a record, each of the 15 lines ending in "\n". Every code must have a
// legend character (see FirstCodeOutsideLegend).
std::string FormatLevel(const Record& record);

// The index of the first cell whose code has no legend character, or -1.
int FirstCodeOutsideLegend(const Record& record);

}  // namespace levelc
