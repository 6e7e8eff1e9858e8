/*
 * Compiles the text of a tune into a Module. The text is split into statements, and Compose hands
 * each to a Define function that adds to one shared Score, looking up names defined so far:
 * instruments come before the tracks that play them, tracks before patterns, patterns before the
 * order. Tracks keep absolute pitches, which become sample notes only when a pattern places them
 * on a channel. Build runs last and adds the commands that belong to the whole tune. Mistakes end
 * the run with a ScoreError that carries a line; the splitter and the number, pitch and instrument
 * parsers serve the sound effects too.
 */
#include "tools/modgen/Score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "tools/modgen/Synth.h"

namespace modgen {

namespace {

// Bar lines in a track are checked against this length; a full pattern of 64 rows holds four bars.
constexpr int kBarRows = 16;
// The command numbers of the module format. Arpeggio is number 0, so a number alone cannot say
// whether a cell has an effect.
constexpr int kEffectArpeggio = 0x0, kEffectVibrato = 0x4, kEffectJump = 0xB,
              kEffectVolume = 0xC, kEffectBreak = 0xD, kEffectExtended = 0xE, kEffectSpeed = 0xF;

// One row of a track before it is placed: pitches are absolute (C4 = 48) so tracks transpose.
struct Step {
  // A step without a trigger starts no note, so whatever sounds on the channel goes on.
  bool trigger = false;
  bool drum = false;
  int pitch = 0;
  int instrument = 0;  // index into the instruments
  // Command number and parameter; a module cell has room for one command, so a step holds at most
  // one.
  std::optional<std::pair<int, int>> effect;
};

struct Track {
  int line = 0;
  std::vector<Step> rows;
};

struct Instrument {
  Voice voice;
};

// Everything the statements have defined so far. The maps turn names into indices of the vectors
// beside them, so entries are appended and never moved or removed.
struct Score {
  std::string title = "untitled";
  int tempo = 125, speed = 6;
  std::vector<Instrument> instruments;
  std::map<std::string, int> instrumentIndex;
  std::map<std::string, Track> tracks;
  std::vector<std::pair<std::string, Pattern>> patterns;
  std::map<std::string, int> patternIndex;
  std::map<std::string, int> patternLength;
  std::vector<int> order;
  // A position in the order, not a pattern's index; without a '*' the tune starts over from the
  // top.
  int loopPosition = 0;
  int orderLine = 0;
};

}  // namespace

// Gives each statement the number of its first line, which errors then name even when the mistake
// stands on a continuation line. A statement always has at least one word, so callers may read
// words[0].
std::vector<Statement> SplitStatements(const std::string& text) {
  std::vector<Statement> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // "#" starts a comment unless it sharpens a note ("F#3").
    for (size_t i = 0; i < line.size(); ++i) {
      // Only a '#' at the start of the line or after white space counts, so "C4 # lead" is cut and
      // "F#3" stays whole.
      if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
        line.erase(i);
        break;
      }
    }
    // Groups may be written tight against their contents: "(kick hat)x2".
    std::string spaced;
    // No space follows ')', so the repeat stays attached: "(kick hat)x2" becomes the words "(",
    // "kick", "hat" and ")x2".
    for (char c : line) {
      if (c == '(') spaced += " ( ";
      else if (c == ')') spaced += " )";
      else spaced += c;
    }
    std::istringstream words(spaced);
    std::vector<std::string> list;
    for (std::string w; words >> w;) list.push_back(w);
    // Blank and comment lines are passed over before the check for a continuation, so they do not
    // end the statement around them.
    if (list.empty()) continue;
    // An indented line carries on the statement before it; with none before it, it starts one
    // itself. The list has a word, so the line is not empty and line[0] exists.
    bool continues = std::isspace(static_cast<unsigned char>(line[0])) && !out.empty();
    if (continues) {
      out.back().words.insert(out.back().words.end(), list.begin(), list.end());
    } else {
      out.push_back({number, list});
    }
  }
  return out;
}

namespace {

// The whole word must be a number: stoi would read "4x" as 4, so the count of characters used is
// compared. Empty or overflowing input throws inside and ends in the same ScoreError below.
int ParseInt(const std::string& s, int line, const std::string& what) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw ScoreError(line, "expected a number for " + what + ", got '" + s + "'");
}

}  // namespace

// Follows ParseInt's rule that nothing may be left over, but takes fractions.
double ParseNumber(const std::string& s, int line, const std::string& what) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw ScoreError(line, "expected a number for " + what + ", got '" + s + "'");
}

namespace {

// The digits are checked first because stoi by itself would also accept a sign, as in "+5".
int ParseHexByte(const std::string& s, int line) {
  if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
      !std::isxdigit(static_cast<unsigned char>(s[1])))
    throw ScoreError(line, "expected two hex digits, got '" + s + "'");
  return std::stoi(s, nullptr, 16);
}

}  // namespace

// Reads a letter in either case, an optional '#' or 'b', and one octave digit. Anything else gives
// nullopt rather than an error, since callers use it to tell notes from names.
std::optional<int> ParsePitch(const std::string& s) {
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2) return std::nullopt;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int pitch = kSteps[letter - 'A'];
  size_t i = 1;
  // "Bb3" is 11 - 1 + 36 = 46. The result may cross the octave: "B#3" is 12 + 36 = 48, the same as
  // C4.
  if (s[i] == '#') ++pitch, ++i;
  else if (s[i] == 'b' && s.size() > 2) --pitch, ++i;
  if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  return pitch + 12 * (s[i] - '0');
}

namespace {

// "square" is a second name for the pulse wave; its shape still follows the duty setting.
Wave ParseWave(const std::string& s, int line) {
  static const std::map<std::string, Wave> kWaves = {
      {"pulse", Wave::Pulse}, {"square", Wave::Pulse}, {"triangle", Wave::Triangle},
      {"saw", Wave::Saw},     {"sine", Wave::Sine},    {"organ", Wave::Organ},
      {"drum", Wave::Drum}};
  auto it = kWaves.find(s);
  if (it == kWaves.end()) throw ScoreError(line, "unknown wave '" + s + "'");
  return it->second;
}

}  // namespace

// Settings may come in any order, and a repeated key keeps its last value. Whether the name is
// already taken is left to the caller, who holds the list of names.
Voice ParseInstrument(const Statement& st) {
  if (st.words.size() < 2) throw ScoreError(st.line, "instrument needs a name");
  const std::string& name = st.words[1];
  // Drums are played by name within a track, so a name must not read as a pitch, a rest or an "L"
  // length. Letters and '_' alone also keep out the marks that end a note's head.
  if (ParsePitch(name) || name == "r" || name[0] == 'L' ||
      !std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(c) || c == '_'; }))
    throw ScoreError(st.line, "'" + name + "' cannot name an instrument");
  // A module's sample header has 22 bytes for the name.
  if (name.size() > 22)
    throw ScoreError(st.line, "an instrument's name holds at most 22 characters");
  Voice v;
  v.name = name;
  for (size_t i = 2; i < st.words.size(); ++i) {
    const std::string& w = st.words[i];
    auto eq = w.find('=');
    if (eq == std::string::npos) throw ScoreError(st.line, "expected key=value, got '" + w + "'");
    std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    // Parsed only when a numeric key asks for it, so "wave=saw" is not refused as a number.
    auto num = [&] { return ParseNumber(value, st.line, key); };
    // Some settings are pulled into their range instead of refused: volume=80 becomes 64 and
    // attack=0 becomes 0.1.
    if (key == "wave") v.wave = ParseWave(value, st.line);
    else if (key == "volume") v.volume = std::clamp(ParseInt(value, st.line, key), 0, 64);
    else if (key == "cycle") v.cycle = ParseInt(value, st.line, key);
    else if (key == "duty") v.duty = num();
    else if (key == "pwm") v.pwm = num();
    else if (key == "detune") v.detune = ParseInt(value, st.line, key);
    else if (key == "soft") v.soft = num();
    else if (key == "attack") v.attack = std::max(0.1, num());
    else if (key == "decay") v.decay = std::max(1.0, num());
    else if (key == "sustain") v.sustain = std::clamp(num(), 0.0, 100.0);
    else if (key == "loop") v.loopCycles = num();
    else if (key == "noise") v.noise = std::clamp(num(), 0.0, 100.0);
    else if (key == "bright") v.bright = num();
    else if (key == "sweep") v.sweep = num();
    else if (key == "length") v.length = std::max(1.0, num());
    else if (key == "punch") v.punch = num();
    else if (key == "tone") {
      // "200..80" glides from 200 to 80; a single value fills both ends and the tone stays level.
      auto dots = value.find("..");
      v.toneFrom = ParseNumber(value.substr(0, dots), st.line, key);
      v.toneTo = dots == std::string::npos ? v.toneFrom
                                           : ParseNumber(value.substr(dots + 2), st.line, key);
    } else if (key == "note") {
      auto pitch = ParsePitch(value);
      // Drums are drawn for a tracker note: C1 .. B3 here means C-1 .. B-3.
      if (!pitch || *pitch < 12 || *pitch >= 12 + kNotes)
        throw ScoreError(st.line, "a drum's note is C1 .. B3, got '" + value + "'");
      // C2 is 24 and gives note 12; the check above keeps the result within 0 .. 35.
      v.note = *pitch - 12;
    } else {
      throw ScoreError(st.line, "unknown instrument setting '" + key + "'");
    }
  }
  return v;
}

namespace {

void DefineInstrument(Score& score, const Statement& st) {
  Voice v = ParseInstrument(st);
  if (score.instrumentIndex.count(v.name))
    throw ScoreError(st.line, "'" + v.name + "' cannot name an instrument");
  // Each instrument takes one of the module's sample slots, drums included.
  if (score.instruments.size() >= kSampleSlots)
    throw ScoreError(st.line, "more than 31 instruments");
  score.instrumentIndex[v.name] = static_cast<int>(score.instruments.size());
  score.instruments.push_back({v});
}

// Expands "( ... )xN" groups.
std::vector<std::string> ExpandGroups(const std::vector<std::string>& words, size_t& i,
                                      int line, bool inner) {
  std::vector<std::string> out;
  while (i < words.size()) {
    // The index is shared with the nested calls, so each level goes on where the one below
    // stopped.
    const std::string& w = words[i++];
    if (w == "(") {
      // The call returns with the index just past the closing word, which is why words[i - 1]
      // holds the repeat. "(a (b)x2)x2" gives a b b a b b.
      std::vector<std::string> group = ExpandGroups(words, i, line, true);
      const std::string& close = words[i - 1];
      int times = close.size() > 2 ? ParseInt(close.substr(2), line, "a repeat") : 1;
      for (int t = 0; t < times; ++t) out.insert(out.end(), group.begin(), group.end());
    } else if (w[0] == ')') {
      if (!inner || w.size() < 2 || (w.size() > 1 && w[1] != 'x'))
        throw ScoreError(line, "a group closes with ')' or ')xN', got '" + w + "'");
      return out;
    } else {
      out.push_back(w);
    }
  }
  // The words ran out inside a group; at the outer level that is the normal end.
  if (inner) throw ScoreError(line, "a group is not closed");
  return out;
}

// Turns the words into one Step per row. The chosen instrument and the default length carry over
// from word to word, and a note of n rows adds n steps, of which only the first triggers.
void DefineTrack(Score& score, const Statement& st) {
  if (st.words.size() < 2) throw ScoreError(st.line, "track needs a name");
  const std::string& name = st.words[1];
  if (score.tracks.count(name)) throw ScoreError(st.line, "track '" + name + "' is defined twice");
  size_t start = 2;
  // Starts after the keyword and the name. Groups are opened before anything is read, so a bar
  // line inside one is checked on each repeat.
  std::vector<std::string> tokens = ExpandGroups(st.words, start, st.line, false);

  Track track;
  track.line = st.line;
  int instrument = -1, defaultLength = 1;
  for (const std::string& tok : tokens) {
    int row = static_cast<int>(track.rows.size());
    // A bar line adds no row; it only proves that the rows so far fill whole bars. After 15 rows
    // it is an error, after 32 it passes.
    if (tok == "|") {
      if (row % kBarRows != 0)
        throw ScoreError(st.line, "track '" + name + "': bar line at row " + std::to_string(row) +
                                      ", not at the start of a bar");
      continue;
    }
    if (tok[0] == '@') {
      auto it = score.instrumentIndex.find(tok.substr(1));
      if (it == score.instrumentIndex.end())
        throw ScoreError(st.line, "unknown instrument '" + tok.substr(1) + "'");
      instrument = it->second;
      continue;
    }
    // The digit is required, so "L4" sets the default length while other words with an 'L' go on
    // to be read as notes or names.
    if (tok[0] == 'L' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) {
      defaultLength = ParseInt(tok.substr(1), st.line, "a default length");
      if (defaultLength < 1) throw ScoreError(st.line, "lengths are at least one row");
      continue;
    }

    // Splits the word at its first mark: "C4:4=40" has the head "C4" and the rest ":4=40".
    size_t cut = tok.find_first_of(":=~^'");
    std::string head = tok.substr(0, cut);
    std::string rest = cut == std::string::npos ? "" : tok.substr(cut);
    int length = defaultLength, volume = -1, vibrato = -1, arpeggio = -1;
    bool shortCut = false;
    // Each mark takes the text up to the next one, so marks may come in any order. In ":4=40" this
    // gives length 4, then volume 40.
    for (size_t i = 0; i < rest.size();) {
      char mark = rest[i++];
      size_t end = rest.find_first_of(":=~^'", i);
      std::string arg = rest.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? rest.size() : end;
      if (mark == ':') length = ParseInt(arg, st.line, "a length");
      else if (mark == '=') volume = ParseInt(arg, st.line, "a volume");
      else if (mark == '~') vibrato = arg.empty() ? 0x34 : ParseHexByte(arg, st.line);
      else if (mark == '^') arpeggio = ParseHexByte(arg, st.line);
      else if (mark == '\'') shortCut = true;
    }
    if (length < 1) throw ScoreError(st.line, "'" + tok + "': lengths are at least one row");
    if (volume > 64) throw ScoreError(st.line, "'" + tok + "': volumes run 0 .. 64");

    std::vector<Step> steps(static_cast<size_t>(length));
    if (head == "-") {
      // holds: nothing new
    } else if (head == "r") {
      // A rest is volume 0 on its first row; the sample is silenced, not stopped, and the rows
      // after it stay empty.
      steps[0].effect = std::make_pair(kEffectVolume, 0);
    } else {
      Step& first = steps[0];
      first.trigger = true;
      // Pitches are tried before drum names; ParseInstrument keeps the two from overlapping.
      if (auto pitch = ParsePitch(head)) {
        if (instrument < 0) throw ScoreError(st.line, "track '" + name + "' plays before '@'");
        if (score.instruments[static_cast<size_t>(instrument)].voice.wave == Wave::Drum)
          throw ScoreError(st.line, "'" + tok + "': a drum is played by its name");
        first.pitch = *pitch;
        first.instrument = instrument;
      } else {
        // Naming a drum leaves the instrument picked by '@' alone, so the notes after it still
        // play on that one.
        auto it = score.instrumentIndex.find(head);
        if (it == score.instrumentIndex.end() ||
            score.instruments[static_cast<size_t>(it->second)].voice.wave != Wave::Drum)
          throw ScoreError(st.line, "'" + tok + "' is neither a note nor a drum");
        first.drum = true;
        first.instrument = it->second;
      }
      // Refuses a second effect on a row instead of losing the first: a note with both volume and
      // arpeggio fails, as both need row 0.
      auto put = [&](size_t r, int effect, int param) {
        if (steps[r].effect)
          throw ScoreError(st.line, "'" + tok + "': two effects on one row");
        steps[r].effect = std::make_pair(effect, param);
      };
      if (volume >= 0) put(0, kEffectVolume, volume);
      if (arpeggio >= 0)
        for (size_t r = 0; r < steps.size(); ++r) put(r, kEffectArpeggio, arpeggio);
      // Vibrato waits until the third row, so a note of one or two rows gets none. This also
      // leaves row 0 free for a volume.
      if (vibrato >= 0)
        for (size_t r = 2; r < steps.size(); ++r) put(r, kEffectVibrato, vibrato);
      // Command EC3 cuts the note on tick 3 of its last row. With vibrato on a note of three rows
      // or more, both want that row and the note is refused.
      if (shortCut) put(steps.size() - 1, kEffectExtended, 0xC3);
    }
    track.rows.insert(track.rows.end(), steps.begin(), steps.end());
  }
  score.tracks[name] = std::move(track);
}

// Lays tracks end to end on each channel named, turning steps into cells. Steps that hold write
// nothing, so their cells keep the defaults.
void DefinePattern(Score& score, const Statement& st) {
  if (st.words.size() < 2) throw ScoreError(st.line, "pattern needs a name");
  const std::string& name = st.words[1];
  if (score.patternIndex.count(name)) throw ScoreError(st.line, "pattern '" + name + "' twice");
  Pattern pattern;
  int length = 0;
  int channel = -1, row = 0, offset = 0;
  bool seen[kChannels] = {};
  for (size_t i = 2; i < st.words.size(); ++i) {
    const std::string& w = st.words[i];
    // A lone digit 1 .. 4 is read as a channel before any track is looked up, so a track of that
    // name could not be placed.
    if (w.size() == 1 && w[0] >= '1' && w[0] <= '0' + kChannels) {
      channel = w[0] - '1';
      if (seen[channel]) throw ScoreError(st.line, "channel " + w + " given twice");
      seen[channel] = true;
      row = 0;
      offset = 0;
      continue;
    }
    if (channel < 0) throw ScoreError(st.line, "pattern '" + name + "': name a channel first");
    // name[+n|-n][>n][@instrument][*n]
    std::string ref = w;
    int times = 1, transpose = 0, delay = 0, instead = -1;
    // The suffixes are cut from the back, since each takes all the text after its sign.
    // "lead+12>3@bell*2" gives 2 times, then bell, then delay 3, then +12, and leaves "lead".
    if (auto star = ref.find('*'); star != std::string::npos) {
      times = ParseInt(ref.substr(star + 1), st.line, "a repeat");
      ref.erase(star);
    }
    if (auto at = ref.find('@'); at != std::string::npos) {
      auto it = score.instrumentIndex.find(ref.substr(at + 1));
      if (it == score.instrumentIndex.end() ||
          score.instruments[static_cast<size_t>(it->second)].voice.wave == Wave::Drum)
        throw ScoreError(st.line, "'" + w + "': no such tonal instrument");
      instead = it->second;
      ref.erase(at);
    }
    if (auto late = ref.find('>'); late != std::string::npos) {
      delay = ParseInt(ref.substr(late + 1), st.line, "a delay");
      if (delay < 0) throw ScoreError(st.line, "'" + w + "': a delay is not negative");
      ref.erase(late);
    }
    // The sign stays in the number, so "-12" arrives negative.
    if (auto sign = ref.find_first_of("+-"); sign != std::string::npos) {
      transpose = ParseInt(ref.substr(sign), st.line, "a transposition");
      ref.erase(sign);
    }
    auto it = score.tracks.find(ref);
    if (it == score.tracks.end()) throw ScoreError(st.line, "unknown track '" + ref + "'");
    // A late channel (an echo) plays everything from here on a few rows later, and loses
    // what runs past the end.
    if (delay > 0) offset = delay;
    for (int t = 0; t < times; ++t) {
      for (const Step& step : it->second.rows) {
        // Counts rows without the delay, so a channel that is too long is an error even when the
        // delay would have dropped those rows.
        if (row >= kRows)
          throw ScoreError(st.line, "pattern '" + name + "': channel " +
                                        std::to_string(channel + 1) + " runs past 64 rows");
        // With a delay of 3, rows 61 .. 63 would land on 64 .. 66 and are dropped; they still
        // count towards the channel's length.
        if (row + offset >= kRows) {
          ++row;
          continue;
        }
        Cell& cell = pattern.rows[static_cast<size_t>(row + offset)][static_cast<size_t>(channel)];
        if (step.trigger) {
          // A drum keeps its own instrument and note; '@' and the transposition touch only the
          // tonal steps.
          int instrument = step.drum || instead < 0 ? step.instrument : instead;
          const Voice& voice = score.instruments[static_cast<size_t>(instrument)].voice;
          // A3 is 45 and gives note 33 when the voice's octave shift is 0. With a shift of 1, A4
          // (57) gives the same note.
          int note = step.drum ? voice.note
                               : step.pitch + transpose - 12 * (1 + OctaveShift(voice));
          if (note < 0 || note >= kNotes)
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on an error
            throw ScoreError(st.line, "pattern '" + name + "': track '" + ref +
                                          "' goes outside the range of '" + voice.name + "'");
          cell.note = note;
          // Samples are numbered from 1, as 0 means none; Build must render the instruments in
          // this same order.
          cell.sample = instrument + 1;
        }
        if (step.effect) {
          cell.hasEffect = true;
          cell.effect = step.effect->first;
          cell.param = step.effect->second;
        }
        ++row;
      }
    }
    // The longest channel sets the pattern's length. The delay is not counted, so an echo does not
    // make the pattern longer.
    length = std::max(length, row);
  }
  if (length == 0) throw ScoreError(st.line, "pattern '" + name + "' is empty");
  score.patternIndex[name] = static_cast<int>(score.patterns.size());
  score.patternLength[name] = length;
  score.patterns.emplace_back(name, pattern);
}

// An empty order is refused at the end, so a non-empty one on entry means that the statement came
// before.
void DefineOrder(Score& score, const Statement& st) {
  if (!score.order.empty()) throw ScoreError(st.line, "the order is given twice");
  score.orderLine = st.line;
  bool marked = false;
  for (size_t i = 1; i < st.words.size(); ++i) {
    const std::string& w = st.words[i];
    if (w == "*") {
      if (marked) throw ScoreError(st.line, "the loop mark '*' is given twice");
      marked = true;
      // The mark stands before the pattern it names: "a * b c" loops back to position 1, which is
      // b.
      score.loopPosition = static_cast<int>(score.order.size());
      continue;
    }
    auto it = score.patternIndex.find(w);
    if (it == score.patternIndex.end()) throw ScoreError(st.line, "unknown pattern '" + w + "'");
    score.order.push_back(it->second);
  }
  if (score.order.empty()) throw ScoreError(st.line, "the order is empty");
  // The mark needs a pattern after it, or the jump back would point past the order.
  if (score.loopPosition >= static_cast<int>(score.order.size()))
    throw ScoreError(st.line, "the loop mark stands after the last position");
}

// Puts an effect into a free column of the row; every channel may already carry one.
void PlaceEffect(Pattern& pattern, int row, int effect, int param, int line, const char* what) {
  auto& cells = pattern.rows[static_cast<size_t>(row)];
  // Searches from the last channel down. Jumps, breaks, speed and tempo act on the whole tune, so
  // any channel may carry them.
  for (int c = kChannels - 1; c >= 0; --c) {
    Cell& cell = cells[static_cast<size_t>(c)];
    if (!cell.hasEffect) {
      cell.hasEffect = true;
      cell.effect = effect;
      cell.param = param;
      return;
    }
  }
  throw ScoreError(line, std::string("no free effect column for ") + what + " on row " +
                             std::to_string(row));
}

// Finishes the patterns and renders the samples. It changes the score's order when the last
// pattern needs a copy, so it is meant to run once, after all statements.
Module Build(Score& score) {
  if (score.order.empty()) throw ScoreError(0, "no order given");
  if (score.order.size() > kMaxOrder) throw ScoreError(score.orderLine, "more than 128 positions");
  std::vector<Pattern> patterns;
  // Runs parallel to the patterns by index; whatever adds a pattern must add its length.
  std::vector<int> lengths;
  for (auto& [name, pattern] : score.patterns) {
    patterns.push_back(pattern);
    lengths.push_back(score.patternLength[name]);
  }
  // The jump back goes into the last position's pattern; if that pattern also plays earlier,
  // it gets a copy of its own so the earlier playing does not jump.
  int last = score.order.back();
  // For the order a b a, the last entry gets a copy as pattern 2 and the order becomes 0 1 2.
  if (std::count(score.order.begin(), score.order.end(), last) > 1) {
    patterns.push_back(patterns[static_cast<size_t>(last)]);
    lengths.push_back(lengths[static_cast<size_t>(last)]);
    last = static_cast<int>(patterns.size()) - 1;
    score.order.back() = last;
  }
  // Checked after the copy, which can be the pattern too many. Patterns that the order never uses
  // count as well.
  if (patterns.size() > kMaxPatterns) throw ScoreError(score.orderLine, "more than 64 patterns");
  for (size_t p = 0; p < patterns.size(); ++p) {
    // The jump or break goes on the last used row, so a pattern of 32 rows gets it on row 31. A
    // full pattern runs on by itself, and the jump already ends a short last one.
    int end = lengths[p] - 1;
    if (static_cast<int>(p) == last)
      PlaceEffect(patterns[p], end, kEffectJump, score.loopPosition, score.orderLine, "the jump back");
    else if (end < kRows - 1)
      PlaceEffect(patterns[p], end, kEffectBreak, 0, score.orderLine, "a short pattern's end");
  }
  // Taken only now because adding a pattern could move the vector's contents and leave the
  // reference dangling.
  Pattern& first = patterns[static_cast<size_t>(score.order.front())];
  // Speed and tempo share one command: players take parameters below 32 as speed and the rest as
  // tempo. That is why Compose limits them to 1 .. 31 and 32 .. 255.
  PlaceEffect(first, 0, kEffectSpeed, score.speed, score.orderLine, "the speed");
  PlaceEffect(first, 0, kEffectSpeed, score.tempo, score.orderLine, "the tempo");

  Module module;
  module.title = score.title;
  for (const Instrument& inst : score.instruments) module.samples.push_back(Render(inst.voice));
  module.patterns = std::move(patterns);
  module.order = score.order;
  return module;
}

}  // namespace

// Title, tempo and speed may stand anywhere, since Build reads them after the last statement;
// given twice, the later one counts.
Module Compose(const std::string& text) {
  Score score;
  for (const Statement& st : SplitStatements(text)) {
    const std::string& key = st.words[0];
    auto single = [&](const char* what) -> const std::string& {
      if (st.words.size() != 2) throw ScoreError(st.line, std::string(what) + " takes one value");
      return st.words[1];
    };
    if (key == "title") {
      std::string t;
      // The words are joined with single spaces, so wider gaps in the text are lost. Quotes go
      // before the length is checked and do not count towards the 20.
      for (size_t i = 1; i < st.words.size(); ++i) t += (i > 1 ? " " : "") + st.words[i];
      t.erase(std::remove(t.begin(), t.end(), '"'), t.end());
      if (t.size() > 20) throw ScoreError(st.line, "a title holds at most 20 characters");
      score.title = t;
    } else if (key == "tempo") {
      score.tempo = ParseInt(single("tempo"), st.line, "the tempo");
      if (score.tempo < 32 || score.tempo > 255) throw ScoreError(st.line, "tempo runs 32 .. 255");
    } else if (key == "speed") {
      score.speed = ParseInt(single("speed"), st.line, "the speed");
      if (score.speed < 1 || score.speed > 31) throw ScoreError(st.line, "speed runs 1 .. 31");
    } else if (key == "instrument") {
      DefineInstrument(score, st);
    } else if (key == "track") {
      DefineTrack(score, st);
    } else if (key == "pattern") {
      DefinePattern(score, st);
    } else if (key == "order") {
      DefineOrder(score, st);
    } else {
      throw ScoreError(st.line, "unknown statement '" + key + "'");
    }
  }
  return Build(score);
}

}  // namespace modgen
