/*
 * Converts levels between text, one character per cell, and records, one byte per cell in row
 * order. One legend table drives both directions: parsing looks up codes by character, formatting
 * looks up characters by code. Parsing stops at the first fault and gives its position, counted
 * from 1, through the error argument. Formatting does not check its input, so a record from
 * elsewhere should go through FirstCodeOutsideLegend first.
 */
#include "tools/levelc/LevelSource.h"

#include <vector>

namespace levelc {

// Each character and each code appears once, which makes the two lookups exact inverses. A new
// entry must keep that, and the array size of 31 (codes 0 to 29 plus Start) has to change with it
// in the header as well.
const std::array<LegendEntry, 31>& Legend() {
  // Frames that only the game animates (15-17, 19, 23-25) and pictures that do nothing
  // (8, 9, 10, 13, 28) have characters too, so that any level the editor saves comes back.
  static const std::array<LegendEntry, 31> legend = {{
      {'.', 0, "Empty", "nothing"},
      {'#', 1, "Brick", "wall and floor for everyone; stops enemies and the bullet"},
      {'*', 2, "Gem", "collect them all to open the doors"},
      {'~', 3, "Water", "kills the player"},
      {'%', 4, "Slime", "kills the player"},
      {'D', 5, "DoorClosed", "exit; opens when the last gem is taken"},
      {'O', 6, "DoorOpen", "open exit to the next level"},
      {'<', 7, "Cannon", "fires left when a player's top edge is in its row"},
      {'-', 8, "BulletImage", "picture of the bullet"},
      {'\\', 9, "BrickPiece", "picture: brick with the lower left corner cut away"},
      {'/', 10, "BrickSlope", "picture: brick with the upper left corner cut away"},
      {'=', 11, "Steel", "wall for players only; a switch removes all steel"},
      {'S', 12, "SwitchOff", "SPACE here removes the steel"},
      {'s', 13, "SwitchOn", "picture: a switch already used"},
      {'B', 14, "BlobSpawn", "blob: walks left first, falls, turns at bricks"},
      {'1', 15, "BlobFrame2", "picture: blob frame"},
      {'2', 16, "BlobFrame3", "picture: blob frame"},
      {'3', 17, "BlobFrame4", "picture: blob frame"},
      {'F', 18, "FlySpawn", "fly: flies down first, turns at bricks"},
      {'4', 19, "FlyFrame2", "picture: fly frame"},
      {'+', 20, "RedGem", "one more life"},
      {'X', 21, "Finish", "the end of the game; only in the last level"},
      {'R', 22, "RotorSpawn", "rotor: flies up first, turns at bricks"},
      {'5', 23, "RotorFrame2", "picture: rotor frame"},
      {'6', 24, "RotorFrame3", "picture: rotor frame"},
      {'7', 25, "RotorFrame4", "picture: rotor frame"},
      {'C', 26, "CartSpawn", "cart: rolls right first, falls, turns at bricks"},
      {'P', 27, "Pivot", "centre of the fireball's circle (radius 64 px)"},
      {'o', 28, "FireballImage", "picture of the fireball"},
      {'Y', 29, "FaceSpawn", "face: stands still, kills on touch"},
      {'@', kStartCode, "Start", "both players start here (player 2 12 px right)"},
  }};
  return legend;
}

int CodeOfChar(char c) {
  for (const LegendEntry& e : Legend())
    if (e.ch == c) return e.code;
  // Zero cannot mean "not found" here because it is the code of Empty.
  return -1;
}

char CharOfCode(int code) {
  for (const LegendEntry& e : Legend())
    if (e.code == code) return e.ch;
  return '\0';
}

namespace {

// Always returns false, so a caller can fill in the error and leave in one return statement.
bool Fail(SourceError& error, int line, int column, std::string message) {
  error.line = line;
  error.column = column;
  error.message = std::move(message);
  return false;
}

std::string Shown(char c) {
  // Without the unsigned cast, a byte from 0x80 up would be negative where char is signed, and the
  // hex digit index below would be negative too.
  const auto u = static_cast<unsigned char>(c);
  // Visible ASCII is quoted as it is; a space, a tab or a byte of a UTF-8 sequence is shown by
  // number, so a tab reads "byte 0x09".
  if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
  static const char* hex = "0123456789abcdef";
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

// Cells are stored as they are read, so after a failure the record holds part of the level and
// must not be used.
bool ParseLevel(std::string_view text, Record& record, SourceError& error) {
  std::vector<std::string_view> lines;
  // The pieces are views into the caller's text, not copies. A final newline adds no extra line,
  // because nothing is left after it, but a blank line beyond it counts as a line.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  int startLine = 0;
  int startColumn = 0;
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const int lineNo = row + 1;
    if (row >= kRows)
      return Fail(error, lineNo, 1,
                  "the level has " + std::to_string(lines.size()) + " lines; it needs " +
                      std::to_string(kRows));
    const std::string_view line = lines[static_cast<std::size_t>(row)];
    // Stopping at kCols keeps a long line from spilling into the next row's cells; the length
    // check after the loop reports it.
    for (int col = 0; col < static_cast<int>(line.size()) && col < kCols; ++col) {
      const char c = line[static_cast<std::size_t>(col)];
      const int code = CodeOfChar(c);
      if (code < 0)
        return Fail(error, lineNo, col + 1, Shown(c) + " is not in the legend");
      if (code == kStartCode) {
        // Real line numbers start at 1, so 0 stands for "no Start seen yet".
        if (startLine != 0)
          return Fail(error, lineNo, col + 1,
                      "a second Start '@'; the first is at " + std::to_string(startLine) + ":" +
                          std::to_string(startColumn));
        startLine = lineNo;
        startColumn = col + 1;
      }
      // Row 2, column 5, both counted from 0, goes to index 2 * 20 + 5 = 45.
      record[static_cast<std::size_t>(row * kCols + col)] = static_cast<std::uint8_t>(code);
    }
    // Points at the first missing or first surplus character: column 19 for a line of 18
    // characters, column 21 for any line that is too long.
    if (static_cast<int>(line.size()) != kCols)
      return Fail(error, lineNo,
                  static_cast<int>(line.size()) < kCols ? static_cast<int>(line.size()) + 1
                                                        : kCols + 1,
                  "the line has " + std::to_string(line.size()) + " characters; it needs " +
                      std::to_string(kCols));
  }
  if (static_cast<int>(lines.size()) < kRows)
    return Fail(error, static_cast<int>(lines.size()) + 1, 1,
                "the level has " + std::to_string(lines.size()) + " lines; it needs " +
                    std::to_string(kRows));
  if (startLine == 0) return Fail(error, 1, 1, "the level has no Start '@'");
  return true;
}

std::string FormatLevel(const Record& record) {
  std::string text;
  // Room for 15 lines of 20 characters and a newline, 315 in all.
  text.reserve(kRows * (kCols + 1));
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col)
      text += CharOfCode(record[static_cast<std::size_t>(row * kCols + col)]);
    text += '\n';
  }
  return text;
}

// The index counts along the rows, so a caller gets the row by dividing by kCols and the column
// from the remainder.
int FirstCodeOutsideLegend(const Record& record) {
  for (int i = 0; i < kRecordSize; ++i)
    if (CharOfCode(record[static_cast<std::size_t>(i)]) == '\0') return i;
  return -1;
}

}  // namespace levelc
