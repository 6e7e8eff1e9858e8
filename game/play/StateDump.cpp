/*
 * Writes the game state, its window and the platform's display as one JSON object, and sets single
 * values from text. Both directions expand the VORPA_GAME_STATE table, and a field's type picks
 * the AppendValue or SetValue overload that handles it. Values that live in the window's
 * components go through small tables of getters and setters, which SetState searches only when no
 * field of the state has the name. A setter that fails returns false with its reason in the
 * caller's error string.
 */
#include "game/play/StateDump.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "game/play/Json.h"
#include "game/play/NetGame.h"

namespace vorpa {
namespace {

// One value of the window that holds the game, which the dump shows and a script may set.
struct Scalar {
  const char* name;
  // Affects the dump alone, which shows true or false; when setting, ParseInteger takes 0, 1, true
  // and false alike.
  bool boolean;
  // Both limits are inclusive, and SetState checks them before it calls set.
  long long min;
  long long max;
  long long (*get)(TForm1&);
  void (*set)(TForm1&, long long);
};

// These are written in this order, between Caption and ContextMenu.
const Scalar kWindowFields[] = {
    Scalar{"Timer1", true, 0, 1, [](TForm1& f) -> long long { return f.Timer1.Enabled(); },
           [](TForm1& f, long long v) { f.Timer1.SetEnabled(v != 0); }},
    Scalar{"Timer2", true, 0, 1, [](TForm1& f) -> long long { return f.Timer2.Enabled(); },
           [](TForm1& f, long long v) { f.Timer2.SetEnabled(v != 0); }},
    Scalar{"Timer2Tag", false, 0, 1, [](TForm1& f) -> long long { return f.Timer2.Tag; },
           [](TForm1& f, long long v) { f.Timer2.Tag = static_cast<int>(v); }},
};

// A table of its own because the dump writes it after ContextMenu; SetState searches it second.
const Scalar kStayOnTop[] = {
    Scalar{"StayOnTop", true, 0, 1,
           [](TForm1& f) -> long long { return f.mSysMenuStayOnTop->Checked; },
           [](TForm1& f, long long v) { f.mSysMenuStayOnTop->Checked = v != 0; }},
};

// Values of the game state as JSON, by type.
void AppendValue(std::string& out, const TGameState&, bool v) { AppendJsonBool(out, v); }
void AppendValue(std::string& out, const TGameState&, double v) { AppendJsonReal(out, v); }
// bool is integral too, but the plain overload above wins for it, so flags come out as true or
// false and not as 1 or 0.
template <class T>
requires std::is_integral_v<T>
void AppendValue(std::string& out, const TGameState&, T v) {
  AppendJsonInt(out, static_cast<long long>(v));
}
// The entries are numbered 1 and 2, so player 1 is element 0 of the JSON array.
template <class T>
void AppendValue(std::string& out, const TGameState& s, const PerPlayer<T>& a) {
  out += '[';
  AppendValue(out, s, a[1]);
  out += ',';
  AppendValue(out, s, a[2]);
  out += ']';
}
// Two hex digits a cell, high half first, without separators: a cell of 26 gives "1a", and cell i
// stands at characters 2i and 2i + 1.
void AppendValue(std::string& out, const TGameState&, const TGrid& grid) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::uint8_t cell : grid) {
    out += kHex[cell >> 4];
    out += kHex[cell & 15];
  }
  out += '"';
}
// The fields of a record of the table, each as field(name, value).
#define VORPA_ENEMY_FIELD(name, range) field(#name, e.name);
#define VORPA_PARTICLE_FIELD(type, name) field(#name, p.name);
// The macros spell out e, p and field, so the parameters of both overloads must keep these names.
template <class F>
void ForEachField(const TEnemy& e, F field) {
  VORPA_ENEMY_FIELDS(VORPA_ENEMY_FIELD)
}
template <class F>
void ForEachField(const TParticle& p, F field) {
  VORPA_PARTICLE_FIELDS(VORPA_PARTICLE_FIELD)
}
#undef VORPA_ENEMY_FIELD
#undef VORPA_PARTICLE_FIELD

// The first `count` records, each as an object of its fields.
template <class Records>
void AppendRecords(std::string& out, const TGameState& s, int count, const Records& records) {
  out += '[';
  // Records count from 1. The second test keeps a count larger than the array from reading past
  // its end, and a count of 0 gives an empty array.
  for (int i = 1; i <= count && i <= Records::Size(); ++i) {
    if (i > 1) out += ',';
    out += '{';
    bool first = true;
    ForEachField(records[i], [&](std::string_view name, auto value) {
      AppendKey(out, name, first);
      AppendValue(out, s, value);
      first = false;
    });
    out += '}';
  }
  out += ']';
}
// The number of enemies in use is a field of the state, not of the array, which is why each
// AppendValue is given the whole state.
void AppendValue(std::string& out, const TGameState& s, const TEnemies& enemies) {
  AppendRecords(out, s, s.EnemyCount, enemies);
}
void AppendValue(std::string& out, const TGameState& s, const TParticles& particles) {
  AppendRecords(out, s, s.ParticleCount, particles);
}

// Each key is written as a following one, so the object must already hold an entry; DumpState's
// "tick" sees to that.
template <std::size_t N>
void AppendScalars(std::string& out, const Scalar (&table)[N], TForm1& form) {
  for (const Scalar& s : table) {
    AppendKey(out, s.name);
    if (s.boolean) {
      AppendJsonBool(out, s.get(form) != 0);
    } else {
      AppendJsonInt(out, s.get(form));
    }
  }
}

// Without a window the key is still written, with null, so a reader finds it in every dump.
void AppendWindow(std::string& out, std::string_view key, const tk::Form* w) {
  AppendKey(out, key);
  if (!w) {
    out += "null";
    return;
  }
  out += '{';
  bool first = true;
  const auto field = [&](std::string_view name, auto value) {
    AppendKey(out, name, first);
    first = false;
    // Chosen by type at compile time, so the size and position calls give numbers and the
    // yes-or-no calls give true or false.
    if constexpr (std::is_same_v<decltype(value), bool>) {
      AppendJsonBool(out, value);
    } else {
      AppendJsonInt(out, value);
    }
  };
  field("Left", w->Left());
  field("Top", w->Top());
  field("Width", w->Width());
  field("Height", w->Height());
  field("ClientWidth", w->ClientWidth());
  field("ClientHeight", w->ClientHeight());
  field("Bordered", w->GetBorderStyle() == tk::BorderStyle::Single);
  field("Topmost", w->Topmost());
  field("Visible", w->Visible());
  out += '}';
}

bool ParseInteger(std::string_view text, long long& v) {
  if (text == "true") {
    v = 1;
    return true;
  }
  if (text == "false") {
    v = 0;
    return true;
  }
  // from_chars takes a minus sign but no plus, so "+5" has its sign removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "12x" stops early and is refused, as are an empty text and a
  // number too large for long long.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool InRange(long long v, long long lo, long long hi, std::string_view name, std::string& error) {
  if (v >= lo && v <= hi) return true;
  // For a player's index this reads "the player takes 1 to 2".
  error = std::string(name) + " takes " + std::to_string(lo) + " to " + std::to_string(hi);
  return false;
}

// Compares the text, not the pointers, and returns an entry of the static table, or nullptr when
// none has the name.
template <std::size_t N>
const Scalar* Find(const Scalar (&table)[N], std::string_view name) {
  for (const Scalar& s : table) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

// "Name[index]rest" -> Name, index, rest.
bool SplitIndex(std::string_view name, std::string_view& base, long long& index,
                std::string_view& rest) {
  // "Enemies[3].Dir" gives "Enemies", 3 and ".Dir". A name without brackets returns false and
  // leaves base as the caller set it.
  const auto open = name.find('[');
  const auto close = name.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return false;
  }
  base = name.substr(0, open);
  rest = name.substr(close + 1);
  return ParseInteger(name.substr(open + 1, close - open - 1), index);
}

// Message, caption, timers and menus: state the game keeps in its window and components.
void AppendWindowState(std::string& out, TForm1& f) {
  AppendKey(out, "Message");
  AppendJsonString(out, f.Label1.Caption());
  AppendKey(out, "Caption");
  AppendJsonString(out, f.Caption());
  AppendScalars(out, kWindowFields, f);
  AppendKey(out, "ContextMenu");
  if (f.ContextMenu()) {
    AppendJsonString(out, f.ContextMenu()->Name());
  } else {
    out += "null";
  }
  AppendScalars(out, kStayOnTop, f);
}

void AppendPlatform(std::string& out, TForm1& f, const tk::Form* background, tk::Backend& platform,
                    int cursorCount) {
  const tk::DisplayMode screen = platform.CurrentDisplayMode();
  AppendKey(out, "Display");
  // An array of width, height and bits per pixel, such as [1920,1080,32].
  out += '[' + std::to_string(screen.width) + ',' + std::to_string(screen.height) + ',' +
         std::to_string(screen.bitsPerPixel) + ']';
  AppendKey(out, "CursorCount");
  AppendJsonInt(out, cursorCount);
  // Only in a network game: the tick both games have reached.
  if (f.Startup.net) {
    AppendKey(out, "NetTick");
    AppendJsonInt(out, f.Startup.net->NetTick());
  }
  // Once a replay has been watched or while one plays.
  if (f.Watch || f.LastWatch.watched) {
    const ReplayOutcome& w = f.LastWatch;
    AppendKey(out, "Watch");
    // The first key is written by hand with its brace, so the AppendKey calls below all continue
    // an object already begun.
    out += "{\"Watching\":";
    AppendJsonBool(out, f.Watch.has_value());
    AppendKey(out, "Ticks");
    // Counts live while a replay plays and comes from the last outcome otherwise. The entries
    // after it are read from LastWatch in both cases.
    AppendJsonInt(out, f.Watch ? f.Watch->Ticks() : w.ticks);
    AppendKey(out, "Stopped");
    AppendJsonBool(out, w.stopped);
    AppendKey(out, "Checked");
    AppendJsonBool(out, w.checked);
    AppendKey(out, "RulesAgree");
    AppendJsonBool(out, w.rulesAgree);
    AppendKey(out, "FrameAgrees");
    AppendJsonBool(out, w.frameAgrees);
    out += '}';
  }
  AppendWindow(out, "Window", &f);
  AppendWindow(out, "Background", background);
}

void NotAnInteger(std::string_view value, std::string& error) {
  // Built up piece by piece: GCC 12 at -O3 misreads "x" + std::string(...) as overlapping.
  error.clear();
  error.append(1, '"').append(value).append("\" is not an integer or boolean");
}

// Setting one value of the game state; `name` is the whole name as the script gave it.
struct Setting {
  // Kept whole, brackets included, so that an error quotes what the script wrote.
  std::string_view name;
  bool indexed;
  // Means something only when indexed is true.
  long long index;
  // What follows the closing bracket: ".Dir" for an enemy's field, empty for a player's entry or a
  // cell.
  std::string_view rest;
  std::string_view value;
  // The table's range for the value itself, never for the index.
  long long lowest;
  long long highest;
  // A reference, so the const methods below can still fill it in.
  std::string& error;

  // Returns false so that a setter can report and fail in one return statement.
  bool Unknown() const {
    error = "no state variable " + std::string(name);
    return false;
  }
  bool Integer(long long& v) const {
    if (ParseInteger(value, v)) return true;
    NotAnInteger(value, error);
    return false;
  }
  // Checks the value's form, then the index, then the value's range; the first to fail gives the
  // error.
  bool Entry(long long& v, long long first, long long last, std::string_view what) const {
    return Integer(v) && InRange(index, first, last, what, error) &&
           InRange(v, lowest, highest, name, error);
  }
};

bool SetValue(double& target, const Setting& s) {
  if (s.indexed) return s.Unknown();
  // strtod: the browser build's C++ library has no from_chars for reals.
  const std::string text(s.value);
  char* end = nullptr;
  errno = 0;
  const double g = std::strtod(text.c_str(), &end);
  // strtod skips leading blanks and stops at the first character it can't use, so " 2" and "1.5x"
  // are refused here. errno is cleared above because strtod sets it only on failure.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || errno == ERANGE ||
      end != text.c_str() + text.size()) {
    s.error = std::string(s.name) + " takes a number";
    return false;
  }
  target = g;
  return true;
}
template <class T>
requires std::is_integral_v<T>
bool SetValue(T& target, const Setting& s) {
  long long v = 0;
  if (!s.Integer(v)) return false;
  if (s.indexed) return s.Unknown();
  // Tested on the long long, before the cast to a field type that may be narrower.
  if (!InRange(v, s.lowest, s.highest, s.name, s.error)) return false;
  target = static_cast<T>(v);
  return true;
}
// Needs an index of 1 or 2 and nothing after the bracket.
template <class T>
bool SetValue(PerPlayer<T>& target, const Setting& s) {
  long long v = 0;
  if (!s.Integer(v)) return false;
  if (!s.indexed || !s.rest.empty()) return s.Unknown();
  if (!s.Entry(v, 1, 2, "the player")) return false;
  target[static_cast<int>(s.index)] = static_cast<T>(v);
  return true;
}
// Cells count from 0, unlike players and enemies, which count from 1.
bool SetValue(TGrid& target, const Setting& s) {
  long long v = 0;
  if (!s.Integer(v)) return false;
  if (!s.indexed || !s.rest.empty()) return s.Unknown();
  if (!s.Entry(v, 0, kCells - 1, "the cell")) return false;
  target[static_cast<std::size_t>(s.index)] = static_cast<std::uint8_t>(v);
  return true;
}
bool SetValue(TEnemies& target, const Setting& s) {
  long long v = 0;
  if (!s.Integer(v)) return false;
  if (!s.indexed) return s.Unknown();
  // Any slot may be set, also one beyond EnemyCount, which the dump doesn't show until the count
  // reaches it.
  if (!InRange(s.index, 1, kMaxEnemies, "the enemy", s.error)) return false;
  TEnemy& e = target[static_cast<int>(s.index)];
// Expands to one test per field. Each field brings its own range, so the lowest and highest in s
// play no part here.
#define VORPA_SET_ENEMY(field, range)                                    \
  if (s.rest == "." #field) {                                            \
    constexpr StateRange r = ranges::range;                              \
    if (!InRange(v, r.lowest, r.highest, s.name, s.error)) return false; \
    e.field = static_cast<std::int32_t>(v);                              \
    return true;                                                         \
  }
  VORPA_ENEMY_FIELDS(VORPA_SET_ENEMY)
#undef VORPA_SET_ENEMY
  s.error = "no enemy field " + std::string(s.rest);
  return false;
}
// Particles can be dumped but not set: the result is false either way, and only the reason
// differs.
bool SetValue(TParticles&, const Setting& s) {
  long long v = 0;
  return s.Integer(v) && s.Unknown();
}

}  // namespace

std::string DumpState(TForm1& f, const tk::Form* background, tk::Backend& platform, int cursorCount,
                      bool full) {
  std::string out;
  out.reserve(4096);
  out += '{';
  AppendKey(out, "tick", true);
  // A tick is 30 ms, so 3000 ms gives 100.
  AppendJsonInt(out, platform.NowMs() / 30);
  const auto field = [&](std::string_view name, const auto& value) {
    // The window's own state goes before the grid, the platform's before the particles.
    if (name == "Grid") AppendWindowState(out, f);
    // Matched by name, as Grid is: renaming either field in the table would drop these keys from
    // the dump.
    if (name == "Particles") {
      AppendPlatform(out, f, background, platform, cursorCount);
      // Leaves the lambda alone, so a short dump lacks just the particles; the platform's entries
      // are already written.
      if (!full) return;
    }
    AppendKey(out, name);
    AppendValue(out, f, value);
  };
#define VORPA_DUMP_FIELD(type, name, start, role, range) field(#name, f.name);
  VORPA_GAME_STATE(VORPA_DUMP_FIELD)
#undef VORPA_DUMP_FIELD
  out += '}';
  return out;
}

bool SetState(TForm1& f, std::string_view name, std::string_view value, std::string& error) {
  std::string_view base = name, rest;
  long long index = 0;
  const bool indexed = SplitIndex(name, base, index, rest);
  bool known = false;
  bool done = false;
  const auto field = [&](std::string_view fieldName, auto& target, StateRange range) {
    if (known || base != fieldName) return;
    known = true;
    // Compiled for every field of the table, so a new field type needs a SetValue overload as well
    // as an AppendValue one.
    done = SetValue(target,
                    Setting{name, indexed, index, rest, value, range.lowest, range.highest, error});
  };
#define VORPA_SET_FIELD(type, name, start, role, range) field(#name, f.name, ranges::range);
  VORPA_GAME_STATE(VORPA_SET_FIELD)
#undef VORPA_SET_FIELD
  if (known) return done;

  long long v = 0;
  if (!ParseInteger(value, v)) {
    NotAnInteger(value, error);
    return false;
  }
  // The whole name is compared here, so window values take no index.
  const Scalar* s = Find(kWindowFields, name);
  if (!s) s = Find(kStayOnTop, name);
  if (!s) {
    error = "no state variable " + std::string(name);
    return false;
  }
  if (!InRange(v, s->min, s->max, name, error)) return false;
  s->set(f, v);
  return true;
}

}  // namespace vorpa
