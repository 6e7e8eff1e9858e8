/*
 * Runs the simulator as a child process and turns what it prints into values that tests can query.
 * RunSim writes the script into a fresh folder, sends the child's output and error streams to
 * files there, waits for it to end, and then passes each output line through a recursive-descent
 * JSON parser. The parsed lines stay in output order in SimResult, whose queries filter them by
 * their "tick" and "event" members. Temporary folders go on one shared list and are deleted when
 * the test program ends. Smaller helpers read PNG files, write hex and check permissions.
 */
#include "tests/sim/SimRun.h"

#include <png.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace simtest {
namespace {

// pos_ is the next unread character, and parsing methods leave it just past what they took. The
// text is held as a view, so it must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  Json Document() {
    Json v = Value();
    Space();
    if (pos_ != s_.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("bad JSON (") + what + ") at " + std::to_string(pos_) +
                             ": " + std::string(s_));
  }
  void Space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' ||
                                s_[pos_] == '\r')) {
      ++pos_;
    }
  }
  // Skips white space first, so a false return may still have moved pos_, though never past
  // anything else.
  bool Take(char c) {
    Space();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    if (s_.substr(pos_, w.size()) == w) {
      pos_ += w.size();
      return true;
    }
    return false;
  }
  std::string String() {
    if (!Take('"')) Fail("expected a string");
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) Fail("unfinished escape");
      char e = s_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (pos_ + 4 > s_.size()) Fail("short \\u escape");
          const unsigned code = static_cast<unsigned>(std::stoul(std::string(s_.substr(pos_, 4)), nullptr, 16));
          pos_ += 4;
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 63));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 63));
            out += static_cast<char>(0x80 | (code & 63));
          }
          break;
        }
        default: out += e;
      }
    }
    if (pos_ >= s_.size()) Fail("unfinished string");
    ++pos_;
    return out;
  }
  Json Value() {
    Space();
    if (pos_ >= s_.size()) Fail("expected a value");
    Json v;
    const char c = s_[pos_];
    if (c == '{') {
      ++pos_;
      v.kind = Json::Kind::Object;
      // The empty object needs its own exit, as the loop below demands a key; for the same reason
      // a comma before the closing brace fails.
      if (Take('}')) return v;
      do {
        Space();
        std::string key = String();
        if (!Take(':')) Fail("expected :");
        v.members.push_back(JsonMember{std::move(key), Value()});
      } while (Take(','));
      if (!Take('}')) Fail("expected }");
    } else if (c == '[') {
      ++pos_;
      v.kind = Json::Kind::Array;
      if (Take(']')) return v;
      do {
        v.items.push_back(Value());
      } while (Take(','));
      if (!Take(']')) Fail("expected ]");
    } else if (c == '"') {
      v.kind = Json::Kind::String;
      v.text = String();
    } else if (Word("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = Json::Kind::Bool;
    } else if (Word("null")) {
      v.kind = Json::Kind::Null;
    } else {
      const std::size_t start = pos_;
      while (pos_ < s_.size() && std::strchr("+-0123456789.eE", s_[pos_])) ++pos_;
      if (pos_ == start) Fail("unexpected character");
      v.kind = Json::Kind::Number;
      v.text = std::string(s_.substr(start, pos_ - start));
      char* end = nullptr;
      v.number = std::strtod(v.text.c_str(), &end);
      // The scan above takes its characters in any order, so strtod has to use them all: 1-2 is
      // scanned whole, but strtod stops after the 1.
      if (end != v.text.c_str() + v.text.size()) Fail("bad number");
    }
    return v;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  // A file that did not open adds nothing to ss, which leaves the result empty.
  ss << in.rdbuf();
  return ss.str();
}

bool Json::Has(std::string_view key) const {
  for (const auto& m : members) {
    if (m.key == key) return true;
  }
  return false;
}

const Json& Json::operator[](std::string_view key) const {
  // Static, so the returned reference stays valid after the call. It lets a lookup such as
  // o["event"].text run on a line without that member and give an empty text.
  static const Json kNull;
  for (const auto& m : members) {
    if (m.key == key) return m.value;
  }
  return kNull;
}

bool operator==(const Json& a, const Json& b) {
  // number is left out, since text carries it as written: 1 and 1.0 are unequal. Members must also
  // come in the same order.
  return a.kind == b.kind && a.boolean == b.boolean && a.text == b.text && a.items == b.items &&
         a.members == b.members;
}

std::ostream& operator<<(std::ostream& out, const Json& v) {
  switch (v.kind) {
    case Json::Kind::Null: return out << "null";
    case Json::Kind::Bool: return out << (v.boolean ? "true" : "false");
    case Json::Kind::Number: return out << v.text;
    case Json::Kind::String: return out << '"' << v.text << '"';
    case Json::Kind::Array:
      out << '[';
      for (std::size_t i = 0; i < v.items.size(); ++i) out << (i ? "," : "") << v.items[i];
      return out << ']';
    case Json::Kind::Object:
      out << '{';
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        out << (i ? "," : "") << '"' << v.members[i].key << "\":" << v.members[i].value;
      }
      return out << '}';
  }
  return out;
}

Json ParseJson(std::string_view text) { return Parser(text).Document(); }

std::vector<Json> SimResult::Dumps() const {
  std::vector<Json> out;
  for (const Json& o : objects) {
    if (o.Has("tick")) out.push_back(o);
  }
  return out;
}

std::vector<Json> SimResult::Events(std::string_view type) const {
  std::vector<Json> out;
  for (const Json& o : objects) {
    if (o["event"].text == type) out.push_back(o);
  }
  return out;
}

std::vector<std::string> SimResult::Trace() const {
  std::vector<std::string> out;
  for (const Json& o : objects) {
    if (o.Has("tick")) {
      out.push_back("dump");
    } else if (o["event"].text == "music") {
      // arg is left off when absent or null, which gives "music:initTonrix" beside
      // "music:playModule:title.mod".
      out.push_back("music:" + o["call"].text + (o["arg"].IsNull() ? "" : ":" + o["arg"].text));
    } else if (o.Has("event")) {
      out.push_back(o["event"].text + ":" + o["text"].text);
    }
  }
  return out;
}

Png ReadPng(const std::string& path) {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Set before the size is taken, because PNG_IMAGE_SIZE depends on it: 479 x 359 in RGB needs 479
  // * 359 * 3 = 515883 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows without padding, which the i * 3 indexing below relies on.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (static_cast<std::uint32_t>(buffer[i * 3]) << 16) |
                    (static_cast<std::uint32_t>(buffer[i * 3 + 1]) << 8) | buffer[i * 3 + 2];
  }
  return out;
}

std::string SimPath() { return VORPA_SIM_PATH; }

namespace {

// Every folder handed out, removed with whatever the game left in it when the test program
// ends, so runs do not pile up in the temporary folder.
struct TempDirs {
  std::vector<std::string> made;
  ~TempDirs() {
    std::error_code ignored;
    for (const std::string& d : made) std::filesystem::remove_all(d, ignored);
  }
};

TempDirs& MadeDirs() {
  static TempDirs dirs;
  return dirs;
}

}  // namespace

bool OrdinaryUserCanRunSim() {
  std::string path = SimPath();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  // Reaching a file takes search permission on the folders above it: /a/b/sim checks /a/b, then
  // /a, and stops at the root's slash.
  for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
       slash = path.rfind('/', slash - 1)) {
    if (::stat(path.substr(0, slash).c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  }
  return true;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorpa-sim-test-XXXXXX";
  // mkdtemp writes the chosen name over the Xs, so it needs a writable buffer with a closing null.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary directory");
  MadeDirs().made.emplace_back(buf.data());
  return buf.data();
}

std::string MakeDirWithEmptyLevel() {
  std::string dir = MakeTempDir();
  std::ofstream(dir + "/vorpa.dat", std::ios::binary) << std::string(300, '\0');
  return dir;
}

SimResult RunSim(const std::vector<std::string>& options, const std::string& script,
                 const std::string& dir, const std::string& userData, bool asOrdinaryUser,
                 const std::string& userConfig) {
  const std::string work = MakeTempDir();
  // mkdtemp makes the folder with mode 0700, which would shut user 65534 out.
  if (asOrdinaryUser) ::chmod(work.c_str(), 0777);
  const std::string dataHome = userData.empty() ? work + "/user-data" : userData;
  const std::string configHome = userConfig.empty() ? work + "/user-config" : userConfig;
  const std::string scriptPath = work + "/script.txt";
  const std::string outPath = work + "/out.txt";
  const std::string errPath = work + "/err.txt";
  std::ofstream(scriptPath) << script;

  std::vector<std::string> args = {SimPath(), "--dir", dir.empty() ? work : dir};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(scriptPath);

  SimResult r;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start vorpa-sim");
  if (pid == 0) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Files instead of pipes: the parent reads after waitpid, and a full pipe would block the
    // child for good.
    if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) {
      _exit(127);
    }
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // Groups and gid go before the uid, since setuid gives up the right to change them. Without
    // root the switch is skipped and the child runs as the current user.
    if (asOrdinaryUser && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    // _exit skips static destructors, so a child that failed to start does not remove the folders
    // on the list it inherited from the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal reads as in a shell: SIGSEGV, 11, gives 139.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.errors = ReadAll(errPath);
  std::istringstream out(ReadAll(outPath));
  std::string line;
  while (std::getline(out, line)) {
    r.lines.push_back(line);
    // Throws on a line that is not JSON, so stray output fails the test.
    r.objects.push_back(ParseJson(line));
  }
  return r;
}

}  // namespace simtest
