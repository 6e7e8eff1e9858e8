/*
 * Runs a text script against the game by turning its lines into platform events, allowances of
 * virtual time, direct state changes and JSON output. The platform calls Step when idle; Step
 * reads lines and passes them to Execute until one gives the program something to do, then returns
 * true so that the program can do it. Commands that finish on the spot return false, and reading
 * goes on in the same Step. Errors are printed and remembered but do not stop the script.
 */
#include "tools/vorpa-sim/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "game/play/Json.h"
#include "game/play/MainUnit.h"
#include "game/play/NetGame.h"
#include "game/play/StateDump.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/ProgramStart.h"
#include "toolkit/Net.h"
#include "tools/png/PngWrite.h"

namespace sim {

using vorpa::AppendJsonString;
using vorpa::AppendKey;

namespace {

// Virtual milliseconds per tick, so "tick 10" allows 300 ms more.
constexpr int kTickMs = 30;
// The longest `net N` waits on the clock before it gives up.
constexpr std::int64_t kNetWaitLimitMs = 120000;

// The result points into the caller's text and lives no longer than it. The casts are needed
// because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The first word, and the rest trimmed.
std::string_view FirstWord(std::string_view& rest) {
  // rest is both input and output: "1 300 0" gives "1" and leaves "300 0". With nothing left the
  // word is empty, which the callers take as the end or as a missing argument.
  rest = Trim(rest);
  std::size_t n = 0;
  while (n < rest.size() && !std::isspace(static_cast<unsigned char>(rest[n]))) ++n;
  std::string_view word = rest.substr(0, n);
  rest = Trim(rest.substr(n));
  return word;
}

// Accepts the text only if all of it is a number, so "12x" and "" fail. from_chars does not take a
// leading plus, hence the strip. v may have been written even when the result is false: "12x"
// leaves 12 in it.
bool ParseInt(std::string_view text, long long& v) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Compares without regard to case, so "esc" finds ESC; the command words themselves are compared
// exactly.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

const char* AnswerName(tk::MsgResult r) {
  switch (r) {
    case tk::MsgResult::Yes: return "YES";
    case tk::MsgResult::No: return "NO";
    case tk::MsgResult::Cancel: return "CANCEL";
    default: return "OK";
  }
}

}  // namespace

// The order of the tries matters: fixed names, then a number as a key code, then the settings
// file's names, then a single letter. So "5" is key code 5, and the digit key 5 has to be given as
// 53, while "a" becomes 65. key is left alone when the result is false.
bool ParseKey(std::string_view text, std::uint16_t& key) {
  static const struct {
    const char* name;
    std::uint16_t code;
  } kNames[] = {
      {"F1", tk::vk::F1},
      {"F2", tk::vk::F2},
      {"F3", tk::vk::F3},
      {"F4", tk::vk::F4},
      {"PAUSE", tk::vk::Pause},
      {"F8", tk::vk::F8},
      {"F9", tk::vk::F9},
      {"ESC", tk::vk::Escape},
      {"SPACE", tk::vk::Space},
      {"PAGEUP", tk::vk::Prior},
      {"PAGEDOWN", tk::vk::Next},
      {"LEFT", tk::vk::Left},
      {"UP", tk::vk::Up},
      {"RIGHT", tk::vk::Right},
      {"DOWN", tk::vk::Down},
      {"ADD", tk::vk::Add},
      {"SUBTRACT", tk::vk::Subtract},
  };
  for (const auto& n : kNames) {
    if (SameWord(text, n.name)) {
      key = n.code;
      return true;
    }
  }
  long long code = 0;
  if (ParseInt(text, code)) {
    // A number out of range is refused here and not tried as a name.
    if (code < 0 || code > 65535) return false;
    key = static_cast<std::uint16_t>(code);
    return true;
  }
  // The names the settings file takes (KEYPAD5, PAGEUP, F12 ...).
  if (const std::uint16_t named = tk::KeyOfName(text); named != 0) {
    key = named;
    return true;
  }
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
    key = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(text[0])));
    return true;
  }
  return false;
}

// Sets failed_, which makes the exit status 1, and reports the line read last. The caller decides
// whether to go on.
void Script::Error(const std::string& text) {
  failed_ = true;
  std::string line = "{";
  AppendKey(line, "event", true);
  AppendJsonString(line, "error");
  AppendKey(line, "text");
  AppendJsonString(line, "line " + std::to_string(lineNumber_) + ": " + text);
  line += '}';
  EmitLine(line);
}

// Skipped blank and "#" lines are counted too, so the number in an error matches the script as an
// editor shows it. False means the end of the input.
bool Script::NextLine(std::string& line) {
  while (std::getline(in_, line)) {
    ++lineNumber_;
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    // t points into line itself, so the text is copied into a new string before line is
    // overwritten.
    line = std::string(t);
    return true;
  }
  return false;
}

// True means that the program has been given an event, a call or more time; false means that the
// script has nothing more to offer.
bool Script::Step() {
  // A close the game refused (its question answered Cancel) leaves the window open for more.
  if (closeAsked_ && vorpa::Form1 && !vorpa::Form1->Closed()) closeAsked_ = false;
  // A running "net" wait comes before the next line, which may rely on the tick being reached.
  if (NetStep()) return true;
  std::string line;
  while (NextLine(line)) {
    std::string_view rest = line;
    std::string_view command = FirstWord(rest);
    if (Execute(command, rest)) return true;
  }
  // The close was accepted or the window is gone, so there is nothing left to push.
  if (closeAsked_ || !vorpa::Form1) return false;
  tk::Event e;
  if (endClosed_) {
    // The game refused the one close the end of the script makes (a save that failed, say):
    // asking again would only be refused again.
    Error("the game window did not close at the end of the script");
    e.type = tk::EventType::Quit;
    platform_.Push(e);
    return true;
  }
  // The end of the script closes the game window, as its close button would.
  closeAsked_ = true;
  // closeAsked_ is dropped at the next Step if the window is still open, but endClosed_ stays.
  // That is how a second arrival here is recognised, and it pushes Quit instead of another Close.
  endClosed_ = true;
  e.type = tk::EventType::Close;
  e.window = vorpa::Form1->Id();
  platform_.Push(e);
  return true;
}

// Goes on with the wait that "net" began. True means one more tick of time was allowed and the
// target is still ahead; false means that no wait is on, whether the target was reached, the game
// ended or time ran out.
bool Script::NetStep() {
  if (!netPending_) return false;
  vorpa::TForm1* form = vorpa::Form1;
  vorpa::NetGame* net = form ? form->Startup.net : nullptr;
  // A network game that has ended (its box has been shown) ends the wait as well.
  if (!net || !net->Running() || net->NetTick() >= netTarget_) {
    netPending_ = false;
    return false;
  }
  // Measured with MonotonicMs and not with the platform's NowMs, because the other side takes real
  // time to send its input however far virtual time has moved.
  if (tk::MonotonicMs() > netDeadlineMs_) {
    netPending_ = false;
    Error("the network game did not reach tick " + std::to_string(netTarget_) + " in time (at " +
          std::to_string(net->NetTick()) + ")");
    return false;
  }
  platform_.AllowTimeUntil(platform_.NowMs() + kTickMs);
  return true;
}

// For use after the program has returned: reads the input to its end and makes an error of each
// command still in it.
void Script::RejectRest() {
  std::string line;
  while (NextLine(line)) Error("the game has ended: " + line);
}

// Carries out one line. The result is Step's: true ends the Step so that the program can act,
// false reads on. Refused lines return false as well, so an error takes no game time.
bool Script::Execute(std::string_view command, std::string_view args) {
  vorpa::TForm1* form = vorpa::Form1;
  // Everything below uses form without checking it again. A close that the game refused does not
  // end up here, as Step has cleared closeAsked_ by then.
  if (!form || closeAsked_) {
    Error("the game window is closing: " + std::string(command));
    return false;
  }
  auto push = [&](tk::EventType type, std::uint16_t key = 0, tk::ShiftState shift = {}) {
    tk::Event e;
    e.type = type;
    // Keys go to a box the toolkit drew over the game, while one is open.
    const tk::WindowId box = platform_.NewestBox();
    const bool isKey = type == tk::EventType::KeyDown || type == tk::EventType::KeyUp;
    e.window = isKey && box != 0 ? box : form->Id();
    e.key = key;
    e.shift = shift;
    platform_.Push(e);
  };

  if (command == "tick") {
    // A bare "tick" is one tick. The limit of 100000000 ticks makes 3000000000 ms, more than a
    // 32-bit int holds, so n stays a long long in the product.
    long long n = 1;
    if (!args.empty() && (!ParseInt(args, n) || n < 0 || n > 100000000)) {
      Error("tick takes a count of ticks, not \"" + std::string(args) + "\"");
      return false;
    }
    platform_.AllowTimeUntil(platform_.NowMs() + n * kTickMs);
    return true;
  }
  if (command == "net") {
    long long n = 0;
    if (!ParseInt(args, n) || n < 0 || n > 100000000) {
      Error("net takes a tick of the network game");
      return false;
    }
    if (!form->Startup.net) {
      Error("there is no network game (--arg --host or --arg --join=HOST)");
      return false;
    }
    netPending_ = true;
    // An absolute tick of the network game, not a count from now.
    netTarget_ = static_cast<std::uint32_t>(n);
    netDeadlineMs_ = tk::MonotonicMs() + kNetWaitLimitMs;
    // Checked at once: if the tick has already been reached, the script reads on without allowing
    // any time.
    return NetStep();
  }
  if (command == "down" || command == "up" || command == "press" || command == "ctrl") {
    std::uint16_t key = 0;
    if (!ParseKey(args, key)) {
      Error("unknown key \"" + std::string(args) + "\"");
      return false;
    }
    tk::ShiftState shift;
    shift.ctrl = command == "ctrl";
    if (command != "up") {
      // A key already down gets the repeat mark, as when the keyboard repeats: the second of two
      // "down LEFT" lines has it, and an "up LEFT" between them clears it. "press" and "ctrl" send
      // both halves and leave the key released.
      shift.repeat = held_.count(key) != 0;
      push(tk::EventType::KeyDown, key, shift);
      held_.insert(key);
    }
    if (command != "down") {
      shift.repeat = false;
      push(tk::EventType::KeyUp, key, shift);
      held_.erase(key);
    }
    return true;
  }
  if (command == "joy") {
    long long n = 0, x = 0, buttons = 0;
    std::string_view nText = FirstWord(args);
    std::string_view xText = FirstWord(args);
    if (!ParseInt(nText, n) || (n != 1 && n != 2)) {
      Error("joy takes joystick 1 or 2");
      return false;
    }
    // Joysticks are 1 and 2 in the script, 0 and 1 in the platform's arrays.
    const auto id = static_cast<std::size_t>(n - 1);
    if (xText == "none" && args.empty()) {
      platform_.joystickPresent[id] = false;
      return false;
    }
    std::string_view buttonsText = FirstWord(args);
    // Last, for a pad with a Start button: where it is.
    const bool hasStart = args == "up" || args == "down";
    // All values are checked before any is stored, so a bad line leaves the joystick as it was.
    if (!ParseInt(xText, x) || x < 0 || x > 65535 || !ParseInt(buttonsText, buttons) ||
        buttons < 0 || buttons > 0xFFFFFFFFLL || (!args.empty() && !hasStart)) {
      Error("joy takes N X BUTTONS [up|down] (X 0..65535) or N none");
      return false;
    }
    platform_.joystickPresent[id] = true;
    platform_.joysticks[id].x = static_cast<std::uint32_t>(x);
    platform_.joysticks[id].buttons = static_cast<std::uint32_t>(buttons);
    platform_.joysticks[id].hasStart = hasStart;
    platform_.joysticks[id].start = args == "down";
    // The state is set without an event, so the script reads straight on; a "tick" is needed to
    // give the game time with it.
    return false;
  }
  // With anything after the word, this falls through to the unknown command error at the end, as
  // "close" does.
  if ((command == "activate" || command == "deactivate") && args.empty()) {
    push(command == "activate" ? tk::EventType::Activate : tk::EventType::Deactivate);
    return true;
  }
  if (command == "goto") {
    long long n = 0;
    if (!ParseInt(args, n) || n < 0 || n > 255) {
      Error("goto takes a level 0..255");
      return false;
    }
    // As through an open door, without points or music.
    platform_.PushCall([form, n] {
      form->Level = static_cast<std::uint8_t>(n);
      form->LoadLevel();
      form->SetupLevel();
      form->FormPaint();
    });
    return true;
  }
  if (command == "mouse") {
    long long x = 0, y = 0;
    std::string_view xText = FirstWord(args);
    // Y is the whole rest of the line, so a third word makes the number invalid and is refused.
    if (!ParseInt(xText, x) || !ParseInt(args, y) || x < -100000 || x > 100000 || y < -100000 ||
        y > 100000) {
      Error("mouse takes X Y");
      return false;
    }
    tk::Event e;
    e.type = tk::EventType::MouseMove;
    e.window = form->Id();
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    platform_.Push(e);
    return true;
  }
  if (command == "click" || command == "drag") {
    const int count = command == "click" ? 2 : 4;
    long long v[4] = {};
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
      // A missing coordinate is an empty word, which ParseInt refuses, so too few numbers end up
      // in the same error as bad ones.
      ok = ParseInt(FirstWord(args), v[i]) && v[i] >= -100000 && v[i] <= 100000;
    }
    tk::MouseButton button = tk::MouseButton::Left;
    bool shift = false;
    // The words may come in any order, and the later of "left" and "right" wins. For "drag"
    // neither is accepted, so its button stays the left one.
    for (std::string_view word = FirstWord(args); ok && !word.empty(); word = FirstWord(args)) {
      if (command == "click" && SameWord(word, "right")) {
        button = tk::MouseButton::Right;
      } else if (command == "click" && SameWord(word, "left")) {
        button = tk::MouseButton::Left;
      } else if (SameWord(word, "shift")) {
        shift = true;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      Error(command == "click" ? "click takes X Y [left|right] [shift]"
                               : "drag takes X1 Y1 X2 Y2 [shift]");
      return false;
    }
    // held says whether the button is down during the event: it is for the press and the moves of
    // a drag, but not for the first move or the release.
    auto mouse = [&](tk::EventType type, long long x, long long y, bool held) {
      tk::Event e;
      e.type = type;
      e.window = form->Id();
      e.x = static_cast<int>(x);
      e.y = static_cast<int>(y);
      e.button = button;
      e.shift.shift = shift;
      e.shift.left = held && button == tk::MouseButton::Left;
      e.shift.right = held && button == tk::MouseButton::Right;
      platform_.Push(e);
    };
    // The pointer comes to the place first, as a hand on the mouse brings it.
    mouse(tk::EventType::MouseMove, v[0], v[1], false);
    mouse(tk::EventType::MouseDown, v[0], v[1], true);
    long long x = v[0], y = v[1];
    if (command == "drag") {
      // One pixel at a time along the longer axis.
      const long long dx = v[2] - v[0], dy = v[3] - v[1];
      const long long steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
      for (long long i = 1; i <= steps; ++i) {
        // For "drag 0 0 4 2" there are 4 steps, and y runs 0, 1, 1, 2 as the division cuts off.
        // The last step lands exactly on the end point. A drag to its own start has 0 steps, so
        // the loop and its division are skipped.
        x = v[0] + dx * i / steps;
        y = v[1] + dy * i / steps;
        mouse(tk::EventType::MouseMove, x, y, true);
      }
    }
    mouse(tk::EventType::MouseUp, x, y, false);
    return true;
  }
  if (command == "menu") {
    tk::PopupMenu* menu = form->ContextMenu();
    if (!menu) {
      Error("the window has no context menu");
      return false;
    }
    // "&Tile/Cannon": an item of a submenu.
    std::string_view caption = args;
    // Each round goes one submenu down: "&Tile" is looked up and "Cannon" is left for the lookup
    // below. An unknown parent, or one without a submenu, makes menu null, which ends the loop and
    // leads to the "no item" error.
    for (std::size_t slash = caption.find('/'); slash != std::string_view::npos && menu;
         slash = caption.find('/')) {
      tk::MenuItem* parent = menu->FindByCaption(caption.substr(0, slash));
      menu = parent ? parent->Submenu.get() : nullptr;
      caption.remove_prefix(slash + 1);
    }
    tk::MenuItem* item = menu ? menu->FindByCaption(caption) : nullptr;
    if (!item) {
      Error(form->ContextMenu()->Name() + " has no item \"" + std::string(args) + "\"");
      return false;
    }
    if (!item->Enabled) {
      // Built up piece by piece: GCC 12 at -O3 misreads "x" + std::string(...) as overlapping.
      std::string message(1, '"');
      message.append(args).append("\" is disabled");
      Error(message);
      return false;
    }
    // Like "goto", run by the platform later. Only the pointer is captured, so the item has to
    // exist until then.
    platform_.PushCall([item] { item->Click(); });
    return true;
  }
  if (command == "answer") {
    if (SameWord(args, "OK")) {
      platform_.QueueAnswer(tk::MsgResult::Ok);
    } else if (SameWord(args, "YES")) {
      platform_.QueueAnswer(tk::MsgResult::Yes);
    } else if (SameWord(args, "NO")) {
      platform_.QueueAnswer(tk::MsgResult::No);
    } else if (SameWord(args, "CANCEL")) {
      platform_.QueueAnswer(tk::MsgResult::Cancel);
    } else {
      Error("answer takes OK, YES, NO or CANCEL");
    }
    // The answer is just queued and the script reads on, so this line can stand before the one
    // that brings up the question.
    return false;
  }
  if (command == "set") {
    std::string_view name = FirstWord(args);
    std::string error;
    if (name.empty() || args.empty()) {
      Error("set takes NAME VALUE");
    } else if (!vorpa::SetState(*form, name, args, error)) {
      Error(error);
    }
    return false;
  }
  if (command == "dump") {
    if (!args.empty() && args != "full") {
      Error("dump takes nothing or full");
      return false;
    }
    EmitLine(
        vorpa::DumpState(*form, vorpa::Bgnd, platform_, platform_.cursorCount, args == "full"));
    return false;
  }
  if (command == "frame" || command == "backbuffer") {
    if (args.empty()) {
      Error(std::string(command) + " takes a file name");
      return false;
    }
    std::string error;
    bool ok;
    if (command == "frame") {
      tk::Surface shown;
      // "frame" has the form compose a new picture; "backbuffer" writes the bitmap as it stands,
      // without drawing anything.
      form->ComposeFrame(shown);
      ok = png::WriteRgb(std::string(args), shown.Pixels().data(), shown.Width(), shown.Height(),
                         error);
    } else {
      const tk::Surface& back = form->BackBuffer.bitmap;
      ok = png::WriteRgb(std::string(args), back.Pixels().data(), back.Width(), back.Height(),
                         error);
    }
    if (!ok) Error(error);
    return false;
  }
  if (command == "box") {
    // Looks up the newest box's picture; the iterator is not followed until the check below has
    // ruled out end().
    const auto pixels = platform_.boxPixels.find(platform_.NewestBox());
    if (args.empty() || pixels == platform_.boxPixels.end()) {
      Error(args.empty() ? "box takes a file name" : "no box is open");
      return false;
    }
    const tk::Surface& shown = pixels->second;
    std::string error;
    if (!png::WriteRgb(std::string(args), shown.Pixels().data(), shown.Width(), shown.Height(),
                       error)) {
      Error(error);
    }
    return false;
  }
  if (command == "close" && args.empty()) {
    // Holds back further lines until Step has seen whether the window is still open.
    closeAsked_ = true;
    push(tk::EventType::Close);
    return true;
  }
  Error("unknown command \"" + std::string(command) + (args.empty() ? "" : " ") +
        std::string(args) + "\"");
  return false;
}

// Main prints this for the platform's message boxes. AnswerName turns any result other than Yes,
// No and Cancel into "OK".
std::string MessageBoxEvent(const tk::HeadlessBackend::MessageBoxRecord& box) {
  std::string line = "{";
  AppendKey(line, "event", true);
  AppendJsonString(line, "messagebox");
  AppendKey(line, "caption");
  AppendJsonString(line, box.caption);
  AppendKey(line, "text");
  AppendJsonString(line, box.text);
  AppendKey(line, "answer");
  AppendJsonString(line, AnswerName(box.answer));
  line += '}';
  return line;
}

// Flushed line by line, so that a program reading through a pipe sees an event at once and the
// lines before a crash are not lost.
void EmitLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace sim
