// Running vorpa-sim from a test: its script in, its JSON lines out, parsed.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace simtest {

struct JsonMember;

// A parsed JSON value; numbers keep their text so that reals can be compared exactly.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's contents, or a number as written
  std::vector<Json> items;
  std::vector<JsonMember> members;  // a vector of an incomplete type, unlike one of pairs

  bool Has(std::string_view key) const;
  // The member, or a null value when there is none.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](std::size_t i) const { return items.at(i); }
  long long Int() const { return static_cast<long long>(number); }
  bool IsNull() const { return kind == Kind::Null; }
};

bool operator==(const Json& a, const Json& b);

struct JsonMember {
  std::string key;
  Json value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};
// For test failure messages.
std::ostream& operator<<(std::ostream& out, const Json& v);

// Throws std::runtime_error on malformed input.
Json ParseJson(std::string_view text);

struct SimResult {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output, one JSON object a line
  std::vector<Json> objects;       // the same, parsed
  std::string errors;              // standard error

  std::vector<Json> Dumps() const;   // lines with "tick"
  std::vector<Json> Events(std::string_view type) const;  // {"event": type, ...}
  // Every event and dump in order, as "messagebox:TEXT", "music:CALL:ARG", "error:TEXT", "dump".
  std::vector<std::string> Trace() const;
};

// Runs vorpa-sim with these options and the script on its standard input. dir: the game's
// working directory; empty for a fresh empty one. userData: its XDG_DATA_HOME; empty for a
// fresh empty one, so that no copy of a level file from outside the test is read.
// asOrdinaryUser: run as user and group 65534 when the test runs as root, so that file
// permissions count (the folders it uses must let that user in). userConfig: its
// XDG_CONFIG_HOME, where the settings are read; empty for a fresh empty one.
SimResult RunSim(const std::vector<std::string>& options, const std::string& script,
                 const std::string& dir = "", const std::string& userData = "",
                 bool asOrdinaryUser = false, const std::string& userConfig = "");

// A file's whole contents; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// The dump's "Grid": each byte as two lowercase hex digits.
std::string Hex(std::span<const std::uint8_t> bytes);
inline std::string Hex(std::string_view bytes) {
  return Hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A PNG as 0x00RRGGBB pixels, row-major; width 0 when it cannot be read.
struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};
Png ReadPng(const std::string& path);

// A file's whole contents; "" when it cannot be read.
std::string ReadAll(const std::string& path);

// A fresh empty directory under the test's temporary folder.
std::string MakeTempDir();
// A fresh directory holding a level file of one empty level: the game starts as without a
// file, but finds one and says nothing of it.
std::string MakeDirWithEmptyLevel();

// The path of vorpa-sim that this build made.
std::string SimPath();
// Whether user 65534 can reach and run vorpa-sim (a clone in a 0700 folder it cannot).
bool OrdinaryUserCanRunSim();

}  // namespace simtest
