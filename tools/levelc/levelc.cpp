// levelc: compiles level sources into the level file, and turns a level file back into sources.
//
//   levelc compile OUT.dat LEVEL.txt...   the sources in level order
//   levelc decompile IN.dat DIR           writes DIR/level01.txt, DIR/level02.txt, ...
//   levelc legend                         prints the legend
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelc/LevelSource.h"

namespace fs = std::filesystem;
using levelc::Record;

namespace {

// An unreadable file gives nullopt, while an empty file gives an empty string; callers treat the
// two differently. Binary mode keeps every byte as stored, which level files need.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first argument stop this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// Writes through a temporary file, so a failed run leaves no half-written file behind.
bool WriteFile(const fs::path& path, const std::string& bytes) {
  // The temporary name sits beside the target, so the rename stays within one directory.
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the last buffered bytes, so a full disk shows up in the
    // stream's state. It also releases the file before it is removed or renamed.
    out.close();
    if (!out) {
      // A failed removal is ignored because the failed write is already what the caller hears
      // about.
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // Renaming replaces an existing target, so the old content stays in place until the new file is
  // complete.
  fs::rename(temp, path, ec);
  return !ec;
}

std::string LevelFileName(int level) {
  char name[32];
  // Two digits are a minimum: level 7 gives level07.txt and level 123 gives level123.txt.
  std::snprintf(name, sizeof name, "level%02d.txt", level);
  return name;
}

// The number a source's name gives it ("level07.txt" -> 7), or 0 for other names.
int NumberInName(const fs::path& path) {
  // Leading zeros are skipped and the number must start with 1 to 9, so level00.txt counts as
  // having no number. The whole name has to match, which leaves out level07.txt.tmp.
  static const std::regex pattern("level0*([1-9][0-9]*)\\.txt");
  std::smatch m;
  const std::string name = path.filename().string();
  if (!std::regex_match(name, m, pattern)) return 0;
  // A number too large for int makes stoi throw; main catches that and ends the run with status 1.
  return std::stoi(m[1].str());
}

// Goes through all sources even after a fault, so one run reports a problem in each bad file, and
// writes the output only when there were none.
int Compile(const fs::path& out, const std::vector<fs::path>& sources) {
  std::string bytes;
  int errors = 0;
  const auto report = [&](const fs::path& file, int line, int column, const std::string& msg) {
    std::cerr << file.string() << ":" << line << ":" << column << ": error: " << msg << "\n";
    ++errors;
  };
  if (sources.size() > 255) {
    std::cerr << "levelc: " << sources.size() << " levels; the game reaches 255 at most\n";
    return 1;
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const fs::path& file = sources[i];
    // The position on the command line decides the level number; a number in the file name is only
    // compared with it. If level03.txt is given second, it is reported as named 3 but being level
    // 2.
    const int level = static_cast<int>(i) + 1;
    const int named = NumberInName(file);
    if (named != 0 && named != level) {
      report(file, 1, 1,
             "named as level " + std::to_string(named) + " but is level " +
                 std::to_string(level) + " in the file (is a level missing?)");
      continue;
    }
    const std::optional<std::string> text = ReadFile(file);
    if (!text) {
      report(file, 1, 1, std::string("cannot read: ") + std::strerror(errno));
      continue;
    }
    Record record{};
    levelc::SourceError error;
    if (!levelc::ParseLevel(*text, record, error)) {
      report(file, error.line, error.column, error.message);
      continue;
    }
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  if (errors != 0) return 1;
  if (sources.empty()) {
    std::cerr << "levelc: no level sources\n";
    return 1;
  }
  if (!WriteFile(out, bytes)) {
    std::cerr << "levelc: cannot write " << out.string() << "\n";
    return 1;
  }
  return 0;
}

// Converts every level in memory before writing any, so a bad code in the last level leaves the
// folder untouched.
int Decompile(const fs::path& in, const fs::path& dir) {
  const std::optional<std::string> bytes = ReadFile(in);
  if (!bytes) {
    std::cerr << "levelc: cannot read " << in.string() << "\n";
    return 1;
  }
  const std::size_t size = bytes->size();
  // Zero needs its own test because 0 is also a multiple of the record size.
  if (size == 0 || size % levelc::kRecordSize != 0) {
    std::cerr << in.string() << ": " << size << " bytes is not a whole number of "
              << levelc::kRecordSize << "-byte levels\n";
    return 1;
  }
  const int count = static_cast<int>(size / levelc::kRecordSize);
  std::vector<std::string> texts;
  int errors = 0;
  for (int level = 1; level <= count; ++level) {
    Record record;
    std::memcpy(record.data(), bytes->data() + (level - 1) * levelc::kRecordSize,
                record.size());
    // FormatLevel needs a character for each code, so this check has to come before it.
    const int bad = levelc::FirstCodeOutsideLegend(record);
    if (bad >= 0) {
      std::cerr << in.string() << ": level " << level << ", line " << bad / levelc::kCols + 1
                << ", column " << bad % levelc::kCols + 1 << ": code "
                << static_cast<int>(record[static_cast<std::size_t>(bad)])
                << " has no character in the legend\n";
      ++errors;
      // Skipping a level leaves texts shorter than count, which is harmless because the error
      // return below comes before texts is indexed by level.
      continue;
    }
    int starts = 0;
    for (std::uint8_t code : record) starts += code == levelc::kStartCode;
    // This is a warning and not an error: the source is still written, so the level can be mended
    // in a text editor.
    if (starts != 1)
      std::cerr << "levelc: warning: level " << level << " has " << starts
                << " Start markers; it will not compile until it has one\n";
    texts.push_back(levelc::FormatLevel(record));
  }
  if (errors != 0) return 1;

  std::error_code ec;
  // The error code is not examined here; if the folder could not be made, writing the first file
  // fails and is reported.
  fs::create_directories(dir, ec);
  for (int level = 1; level <= count; ++level) {
    const fs::path file = dir / LevelFileName(level);
    if (!WriteFile(file, texts[static_cast<std::size_t>(level - 1)])) {
      std::cerr << "levelc: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  // Sources of levels the file no longer has would be compiled again.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
    if (NumberInName(entry.path()) > count)
      std::cerr << "levelc: warning: " << entry.path().string() << " is not in " << in.string()
                << "; remove it if that level is gone\n";
  std::cout << "levelc: " << count << " levels written to " << dir.string() << "\n";
  return 0;
}

int PrintLegend() {
  std::cout << "| Character | Code | Tile | Meaning |\n|---|---|---|---|\n";
  for (const levelc::LegendEntry& e : levelc::Legend()) {
    // The code is a byte type that a stream would print as a character, hence the cast to int.
    std::cout << "| `" << e.ch << "` | " << static_cast<int>(e.code) << " | `" << e.name
              << "` | " << e.meaning << " |\n";
  }
  return 0;
}

int Usage() {
  std::cerr << "usage: levelc compile OUT.dat LEVEL.txt...\n"
               "       levelc decompile IN.dat DIR\n"
               "       levelc legend\n";
  // Status 2 marks a wrong command line, as opposed to 1 for work that failed.
  return 2;
}

}  // namespace

// Each command is accepted only with a fitting number of arguments; everything else falls through
// to the usage text.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Covers exceptions from the standard library, such as those of paths, regular expressions and
  // number conversion, so they end in a message and status 1.
  try {
    const std::string command = argv[1];
    if (command == "compile" && argc >= 4)
      return Compile(argv[2], std::vector<fs::path>(argv + 3, argv + argc));
    if (command == "decompile" && argc == 4) return Decompile(argv[2], argv[3]);
    if (command == "legend" && argc == 2) return PrintLegend();
  } catch (const std::exception& e) {
    std::cerr << "levelc: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
