/*
 * Turns the running game's form into one JSON object, and writes single values back into it by
 * name. Static tables pair a key with a getter and a setter, so the dump and a script's
 * assignments share the same names and field accesses. DumpState walks the tables in a fixed order
 * and writes by hand what they don't cover: players, enemies, the grid, texts and windows.
 * SetState parses the value, looks the name up in the same tables, then tries the indexed forms.
 * It checks the range before it stores anything, so a refused assignment leaves the form as it
 * was.
 */
#include "tools/vorpa-sim/StateDump.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <climits>
#include <cstdint>

#include "game/shell/BgndUnit.h"
#include "game/shell/ProgramStart.h"
#include "tools/vorpa-sim/Json.h"

namespace sim {
namespace {

using vorpa::TForm1;

// The range of a field that the game lists; a field without one does not build.
consteval vorpa::StateRange Listed(std::string_view field) {
  const vorpa::StateRange r = vorpa::StateRangeOf(field);
  // A consteval function must finish during compilation, so reaching this throw stops the build
  // instead of raising anything at run time.
  if (r.field.empty()) throw "no range listed for this field";
  return r;
}

// One integer or boolean of the dump that a script may also set.
struct Scalar {
  // Serves both as the JSON key and as the name a script gives, matched exactly and with case.
  const char* name;
  bool boolean;
  // Both bounds are inclusive. long long holds signed and unsigned 32-bit limits alike, so
  // RandSeed can go up to UINT32_MAX.
  long long min;
  long long max;
  // Plain function pointers made from lambdas without captures: the tables hold no form, and each
  // call is handed the one to work on.
  long long (*get)(TForm1&);
  void (*set)(TForm1&, long long);
};

// The key is the member's own spelling, so renaming a member also renames its key in dumps and
// scripts. The setter casts to the member's declared type, which relies on the range having been
// checked first.
#define VORPA_STATE_IN(field, lo, hi)                                               \
  Scalar {                                                                          \
    #field, false, lo, hi, [](TForm1& f) -> long long { return f.field; },          \
        [](TForm1& f, long long v) { f.field = static_cast<decltype(f.field)>(v); } \
  }
// A field of the game's state, within the values the game holds.
#define VORPA_STATE(field) VORPA_STATE_IN(field, Listed(#field).min, Listed(#field).max)
#define VORPA_FLAG(field)                                                     \
  Scalar {                                                                    \
    #field, true, 0, 1, [](TForm1& f) -> long long { return f.field ? 1 : 0; }, \
        [](TForm1& f, long long v) { f.field = v != 0; }                      \
  }

constexpr long long kI32Min = INT32_MIN, kI32Max = INT32_MAX;

// In the order the dump writes them.
const Scalar kFlags[] = {
    VORPA_STATE(Level),           VORPA_STATE(Lives),         VORPA_FLAG(TwoPlayers),
    VORPA_FLAG(EditorMode),       VORPA_FLAG(EditorEnabled),  VORPA_FLAG(FullScreen),
    VORPA_FLAG(JoystickSteering), VORPA_FLAG(Paused),         VORPA_FLAG(Unsaved),
    VORPA_STATE(StickKeys),
};

const Scalar kFields[] = {
    VORPA_STATE(HitCol),     VORPA_STATE(HitRow),    VORPA_STATE(BulletX),
    VORPA_STATE(BulletY),    VORPA_STATE(EditorTile), VORPA_STATE(CursorCol),
    VORPA_STATE(CursorRow),  VORPA_STATE(PivotX),    VORPA_STATE(PivotY),
    VORPA_STATE(SpinAngle),  VORPA_STATE(FireballX), VORPA_STATE(FireballY),
    VORPA_STATE(EnemyCount),
};

// A table of its own, though short, because DumpState writes ParticleGravity between this one and
// the next, and a table is written without a break.
const Scalar kParticleFields[] = {
    VORPA_STATE(ParticleCount),
};

const Scalar kMessageFields[] = {
    VORPA_STATE(MessageX),
};

// Spelled out by hand where the key is not a plain member name, such as TitleVisible for
// Title.Visible, or where the value is reached through calls, as with the timers.
const Scalar kWindowFields[] = {
    Scalar{"Tag", false, Listed("Tag").min, Listed("Tag").max,
           [](TForm1& f) -> long long { return f.Tag; },
           [](TForm1& f, long long v) { f.Tag = static_cast<int>(v); }},
    Scalar{"TitleVisible", true, 0, 1, [](TForm1& f) -> long long { return f.Title.Visible; },
           [](TForm1& f, long long v) {
             f.Title.Visible = v != 0;
             // Assigning the flag is a bare member write, so the form is invalidated as a separate
             // step.
             f.Invalidate();
           }},
    Scalar{"Timer1", true, 0, 1, [](TForm1& f) -> long long { return f.Timer1.Enabled(); },
           [](TForm1& f, long long v) { f.Timer1.SetEnabled(v != 0); }},
    Scalar{"Timer2", true, 0, 1, [](TForm1& f) -> long long { return f.Timer2.Enabled(); },
           [](TForm1& f, long long v) { f.Timer2.SetEnabled(v != 0); }},
    Scalar{"Timer2Tag", false, Listed("Timer2Tag").min, Listed("Timer2Tag").max,
           [](TForm1& f) -> long long { return f.Timer2.Tag; },
           [](TForm1& f, long long v) { f.Timer2.Tag = static_cast<int>(v); }},
};

const Scalar kStayOnTop[] = {
    Scalar{"StayOnTop", true, 0, 1,
           [](TForm1& f) -> long long { return f.mSysMenuStayOnTop->Checked; },
           [](TForm1& f, long long v) { f.mSysMenuStayOnTop->Checked = v != 0; }},
};

// Beyond the fixed keys: the saved desktop mode and the random seed.
const Scalar kExtraFields[] = {
    VORPA_STATE_IN(SavedWidth, kI32Min, kI32Max),
    VORPA_STATE_IN(SavedHeight, kI32Min, kI32Max),
    VORPA_STATE_IN(SavedBitsPerPixel, kI32Min, kI32Max),
    VORPA_STATE_IN(RandSeed, 0, UINT32_MAX),
};

// Like Scalar, but for values held once per player. The int is the player number, 1 or 2, used
// directly as the subscript. There are no bounds here: SetState looks them up by name when it
// needs them.
struct PlayerArray {
  const char* name;
  bool boolean;
  long long (*get)(TForm1&, int);
  void (*set)(TForm1&, int, long long);
};

#define VORPA_PLAYERS(field)                                                          \
  PlayerArray {                                                                       \
    #field, false, [](TForm1& f, int p) -> long long { return f.field[p]; },          \
        [](TForm1& f, int p, long long v) { f.field[p] = static_cast<std::int32_t>(v); } \
  }

const PlayerArray kPlayers[] = {
    VORPA_PLAYERS(PlayerX),  VORPA_PLAYERS(PlayerY),   VORPA_PLAYERS(AnimStep),
    VORPA_PLAYERS(Facing),   VORPA_PLAYERS(Walk),      VORPA_PLAYERS(JumpPhase),
    VORPA_PLAYERS(Score),
    PlayerArray{"Dead", true, [](TForm1& f, int p) -> long long { return f.Dead[p] ? 1 : 0; },
                [](TForm1& f, int p, long long v) { f.Dead[p] = v != 0; }},
};

#undef VORPA_STATE
#undef VORPA_STATE_IN
#undef VORPA_FLAG
#undef VORPA_PLAYERS

template <std::size_t N>
void AppendScalars(std::string& out, const Scalar (&table)[N], TForm1& form) {
  for (const Scalar& s : table) {
    // The first-key flag is not passed, so a table cannot open an object; DumpState writes "tick"
    // before the first table for that reason.
    AppendKey(out, s.name);
    if (s.boolean) {
      AppendJsonBool(out, s.get(form) != 0);
    } else {
      AppendJsonInt(out, s.get(form));
    }
  }
}

void AppendWindow(std::string& out, std::string_view key, const tk::Form* w) {
  AppendKey(out, key);
  // A window that does not exist is written as null, so its key is present in the dump either way.
  if (!w) {
    out += "null";
    return;
  }
  out += '{';
  AppendKey(out, "Left", true);
  AppendJsonInt(out, w->Left());
  AppendKey(out, "Top");
  AppendJsonInt(out, w->Top());
  AppendKey(out, "Width");
  AppendJsonInt(out, w->Width());
  AppendKey(out, "Height");
  AppendJsonInt(out, w->Height());
  AppendKey(out, "ClientWidth");
  AppendJsonInt(out, w->ClientWidth());
  AppendKey(out, "ClientHeight");
  AppendJsonInt(out, w->ClientHeight());
  AppendKey(out, "Bordered");
  AppendJsonBool(out, w->GetBorderStyle() == tk::BorderStyle::Single);
  AppendKey(out, "Topmost");
  AppendJsonBool(out, w->Topmost());
  AppendKey(out, "Visible");
  AppendJsonBool(out, w->Visible());
  out += '}';
}

// Accepts true and false for any integer too, so "true" gives 1 even for a count.
bool ParseInteger(std::string_view text, long long& v) {
  if (text == "true") {
    v = 1;
    return true;
  }
  if (text == "false") {
    v = 0;
    return true;
  }
  // from_chars takes a minus sign but not a plus, so one leading plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "12x" stops at the x and fails, and a number too big for long
  // long comes back with an error code.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The name is used just for the message: 2 for Dead[1] gives "Dead[1] takes 0 to 1". The error
// text is untouched on success.
bool InRange(long long v, long long lo, long long hi, std::string_view name, std::string& error) {
  if (v >= lo && v <= hi) return true;
  error = std::string(name) + " takes " + std::to_string(lo) + " to " + std::to_string(hi);
  return false;
}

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
  // For "Enemies[3].X" the brackets are at 7 and 9, giving base "Enemies", index 3 and rest ".X".
  // Requiring the closing bracket to come later keeps the length below from wrapping round. Empty
  // brackets fail in ParseInteger. The views point into the caller's text.
  const auto open = name.find('[');
  const auto close = name.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return false;
  }
  base = name.substr(0, open);
  rest = name.substr(close + 1);
  return ParseInteger(name.substr(open + 1, close - open - 1), index);
}

}  // namespace

std::string DumpState(TForm1& f, tk::Backend& platform, int cursorCount, bool full) {
  std::string out;
  out.reserve(4096);
  out += '{';
  AppendKey(out, "tick", true);
  // Whole steps of 30 ms on the platform's clock: 95 ms gives tick 3.
  AppendJsonInt(out, platform.NowMs() / 30);
  AppendScalars(out, kFlags, f);
  for (const PlayerArray& a : kPlayers) {
    AppendKey(out, a.name);
    out += '[';
    // Players count from 1 in the game's arrays but from 0 in the JSON, so the first element is
    // player 1.
    for (int p = 1; p <= 2; ++p) {
      if (p > 1) out += ',';
      if (a.boolean) {
        AppendJsonBool(out, a.get(f, p) != 0);
      } else {
        AppendJsonInt(out, a.get(f, p));
      }
    }
    out += ']';
  }
  AppendScalars(out, kFields, f);
  AppendKey(out, "Enemies");
  out += '[';
  // Enemies also count from 1. The second test keeps the loop inside the array whatever the count
  // says. An enemy set beyond the count is stored but not shown until EnemyCount covers it.
  for (int i = 1; i <= f.EnemyCount && i <= vorpa::kMaxEnemies; ++i) {
    const vorpa::TEnemy& e = f.Enemies[i];
    if (i > 1) out += ',';
    out += "{\"X\":" + std::to_string(e.X) + ",\"Y\":" + std::to_string(e.Y) +
           ",\"Dir\":" + std::to_string(e.Dir) + ",\"Frame\":" + std::to_string(e.Frame) +
           ",\"FirstFrame\":" + std::to_string(e.FirstFrame) +
           ",\"LastFrame\":" + std::to_string(e.LastFrame) + "}";
  }
  out += ']';
  AppendScalars(out, kParticleFields, f);
  AppendKey(out, "ParticleGravity");
  AppendJsonReal(out, f.ParticleGravity);
  AppendScalars(out, kMessageFields, f);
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
  AppendKey(out, "Grid");
  out += '"';
  static const char kHex[] = "0123456789abcdef";
  // Two hex digits a cell, high half first, so cell i is at characters 2i and 2i+1; a value of 31
  // is written "1f".
  for (std::uint8_t cell : f.Grid) {
    out += kHex[cell >> 4];
    out += kHex[cell & 15];
  }
  out += '"';

  AppendScalars(out, kExtraFields, f);
  const tk::DisplayMode screen = platform.CurrentDisplayMode();
  AppendKey(out, "Display");
  out += '[' + std::to_string(screen.width) + ',' + std::to_string(screen.height) + ',' +
         std::to_string(screen.bitsPerPixel) + ']';
  AppendKey(out, "CursorCount");
  AppendJsonInt(out, cursorCount);
  AppendWindow(out, "Window", &f);
  AppendWindow(out, "Background", vorpa::Bgnd);

  // Written last, so the keys before it are the same in both kinds of dump. SetState has no name
  // for a single particle.
  if (full) {
    AppendKey(out, "Particles");
    out += '[';
    for (int i = 1; i <= f.ParticleCount && i <= vorpa::kMaxParticles; ++i) {
      const vorpa::TParticle& p = f.Particles[i];
      if (i > 1) out += ',';
      out += '{';
      AppendKey(out, "X", true);
      AppendJsonReal(out, p.X);
      AppendKey(out, "Y");
      AppendJsonReal(out, p.Y);
      AppendKey(out, "DirX");
      AppendJsonReal(out, p.DirX);
      AppendKey(out, "DirY");
      AppendJsonReal(out, p.DirY);
      AppendKey(out, "Red");
      AppendJsonInt(out, p.Red);
      AppendKey(out, "Green");
      AppendJsonInt(out, p.Green);
      AppendKey(out, "Blue");
      AppendJsonInt(out, p.Blue);
      AppendKey(out, "Speed");
      AppendJsonReal(out, p.Speed);
      AppendKey(out, "Drag");
      AppendJsonReal(out, p.Drag);
      AppendKey(out, "Alpha");
      AppendJsonReal(out, p.Alpha);
      AppendKey(out, "Fade");
      AppendJsonReal(out, p.Fade);
      AppendKey(out, "Gravity");
      AppendJsonReal(out, p.Gravity);
      out += '}';
    }
    out += ']';
  }
  out += '}';
  return out;
}

bool SetState(TForm1& f, std::string_view name, std::string_view value, std::string& error) {
  // Taken before the integer parsing below, which would refuse a value such as 0.5.
  if (name == "ParticleGravity") {
    // strtod: the browser build's C++ library has no from_chars for reals.
    const std::string text(value);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    const double g = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because strtod then stops at the start, which is also the
    // end. Leading space is tested because strtod skips it silently.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || errno == ERANGE ||
        end != text.c_str() + text.size()) {
      error = "ParticleGravity takes a number";
      return false;
    }
    f.ParticleGravity = g;
    return true;
  }
  long long v = 0;
  // The value is parsed before the name is looked up, so when both are wrong the message is about
  // the value.
  if (!ParseInteger(value, v)) {
    // Built up piece by piece: GCC 12 at -O3 misreads "x" + std::string(...) as overlapping.
    error.clear();
    error.append(1, '"').append(value).append("\" is not an integer or boolean");
    return false;
  }
  const Scalar* s = Find(kFlags, name);
  if (!s) s = Find(kFields, name);
  if (!s) s = Find(kParticleFields, name);
  if (!s) s = Find(kMessageFields, name);
  if (!s) s = Find(kWindowFields, name);
  if (!s) s = Find(kStayOnTop, name);
  if (!s) s = Find(kExtraFields, name);
  if (s) {
    if (!InRange(v, s->min, s->max, name, error)) return false;
    s->set(f, v);
    return true;
  }

  std::string_view base, rest;
  long long index = 0;
  if (!SplitIndex(name, base, index, rest)) {
    error = "no state variable " + std::string(name);
    return false;
  }
  for (const PlayerArray& a : kPlayers) {
    // Anything after the bracket makes the name unknown: "PlayerX[1].X" falls through to the last
    // error.
    if (base != a.name || !rest.empty()) continue;
    if (!InRange(index, 1, 2, "the player", error)) return false;
    // Flags have no listed range to look up, so theirs is given here.
    const vorpa::StateRange r = a.boolean ? vorpa::StateRange{"", 0, 1} : vorpa::StateRangeOf(a.name);
    if (!InRange(v, r.min, r.max, name, error)) return false;
    a.set(f, static_cast<int>(index), v);
    return true;
  }
  if (base == "Grid" && rest.empty()) {
    // Cells count from 0, unlike players and enemies.
    if (!InRange(index, 0, vorpa::kCells - 1, "the cell", error)) return false;
    if (!InRange(v, Listed("Grid").min, Listed("Grid").max, name, error)) return false;
    f.Grid[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(v);
    return true;
  }
  if (base == "Enemies") {
    if (!InRange(index, 1, vorpa::kMaxEnemies, "the enemy", error)) return false;
    vorpa::TEnemy& e = f.Enemies[static_cast<int>(index)];
    // The fields share one type, so a single pointer can stand for whichever was named, and the
    // check and the store are written once.
    std::int32_t* field = rest == ".X"            ? &e.X
                          : rest == ".Y"          ? &e.Y
                          : rest == ".Dir"        ? &e.Dir
                          : rest == ".Frame"      ? &e.Frame
                          : rest == ".FirstFrame" ? &e.FirstFrame
                          : rest == ".LastFrame"  ? &e.LastFrame
                                                  : nullptr;
    if (!field) {
      error = "no enemy field " + std::string(rest);
      return false;
    }
    // Enemy ranges are listed under the name without its index, so "Enemies[3].X" looks up
    // "Enemies.X".
    const vorpa::StateRange r = vorpa::StateRangeOf("Enemies" + std::string(rest));
    if (!InRange(v, r.min, r.max, name, error)) return false;
    *field = static_cast<std::int32_t>(v);
    return true;
  }
  // Reached by a well-formed index on a name that takes none, such as "Lives[1]".
  error = "no state variable " + std::string(name);
  return false;
}

}  // namespace sim
