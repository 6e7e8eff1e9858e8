// The text a tune is written in, turned into a module.
//
//   title "Name"            tempo 125            speed 6
//   instrument lead wave=pulse cycle=32 duty=25 attack=3 decay=250 sustain=50 volume=44
//   instrument kick wave=drum tone=160..50 sweep=25 length=180 volume=64
//   track tune @lead L2 | C4 E4 G4:4 -:4 r:4 | ...    (one line, or go on on indented lines)
//   pattern verse
//     1 tune tune+5         channel, then tracks back to back; +n/-n transposes, *n repeats,
//     2 tune>3@echo         >n: from here on n rows late (an echo); @name: on another voice
//     4 beat*4
//   order intro * verse chorus   (play from "*" again after the last position)
//
// Track tokens: a note (C4, F#3, Bb2) or a drum's name, with a length in rows ":4"
// (default from "L4"), a volume "=40", a delayed vibrato "~" or "~xy", an arpeggio "^xy"
// (semitones up, hex) and a short cut "'". "r" rests, "-" holds what sounds, "@name" picks the
// instrument, "|" checks that a bar (16 rows) starts there, "( ... )x3" repeats.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/modgen/Module.h"
#include "tools/modgen/Synth.h"

namespace modgen {

class ScoreError : public std::runtime_error {
 public:
  ScoreError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

Module Compose(const std::string& text);

// The pieces the tunes and the sound effects are both written in.
struct Statement {
  int line = 0;
  std::vector<std::string> words;
};
// Lines without their comments, a line that starts indented going on from the one before.
std::vector<Statement> SplitStatements(const std::string& text);
double ParseNumber(const std::string& s, int line, const std::string& what);
// "C4" -> 48, "F#3" -> 42, "Bb2" -> 34; nullopt when the text is no note.
std::optional<int> ParsePitch(const std::string& s);
// "instrument name key=value ...".
Voice ParseInstrument(const Statement& st);

}  // namespace modgen
