// The level compiler: sources it refuses, with the place it names, and the way back from a
// level file to sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/levelc/LevelSource.h"

namespace fs = std::filesystem;

namespace {

// A good level: a floor, a Start, a gem and a door.
std::string GoodLevel() {
  std::string text;
  for (int row = 0; row < 15; ++row) {
    std::string line(20, '.');
    if (row == 14) line = std::string(20, '#');
    if (row == 13) line = "@....*............D.";
    text += line + "\n";
  }
  return text;
}

// Replaces the character at 1-based (line, column).
std::string With(std::string text, int line, int column, char c) {
  // A line takes 21 bytes, its 20 cells and the newline: (14, 1) is byte 13 * 21 + 0 = 273. This
  // holds only while every line before it is whole and ends in a bare newline.
  text[static_cast<std::size_t>((line - 1) * 21 + column - 1)] = c;
  return text;
}

TEST(LevelSource, ReadsEveryLegendCharacterAsItsCode) {
  // Put each legend character once into a level that keeps a single Start.
  std::string text = GoodLevel();
  int i = 0;
  for (const levelc::LegendEntry& e : levelc::Legend()) {
    // GoodLevel already has its Start, and a second one would be refused.
    if (e.code == levelc::kStartCode) continue;
    text = With(text, 1 + i / 20, 1 + i % 20, e.ch);
    ++i;
  }
  levelc::Record record{};
  levelc::SourceError error;
  ASSERT_TRUE(levelc::ParseLevel(text, record, error)) << error.line << ":" << error.column << " " << error.message;
  // The second pass skips the same entry as the first, so i again points at the cell where each
  // character was put.
  i = 0;
  for (const levelc::LegendEntry& e : levelc::Legend()) {
    if (e.code == levelc::kStartCode) continue;
    EXPECT_EQ(record[static_cast<std::size_t>(i)], e.code) << "character " << e.ch;
    ++i;
  }
  // A record holds the cells row by row without newlines, so a row is 20 long here, not 21 as in
  // the text.
  EXPECT_EQ(record[13 * 20], levelc::kStartCode);
  EXPECT_EQ(levelc::FormatLevel(record), text);
}

TEST(LevelSource, AcceptsWindowsLineEndsAndAMissingLastNewline) {
  std::string crlf;
  for (char c : GoodLevel()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string noLast = GoodLevel();
  // Drops just the final newline; the floor line keeps its 20 characters.
  noLast.pop_back();
  levelc::Record a{}, b{}, c{};
  levelc::SourceError error;
  ASSERT_TRUE(levelc::ParseLevel(GoodLevel(), a, error));
  ASSERT_TRUE(levelc::ParseLevel(crlf, b, error)) << error.message;
  ASSERT_TRUE(levelc::ParseLevel(noLast, c, error)) << error.message;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
}

TEST(LevelSource, RefusesBadSourcesAtTheRightPlace) {
  const std::string good = GoodLevel();
  std::string shortLine = good;
  shortLine.erase(3 * 21 + 5, 1);  // line 4 has 19 characters
  std::string longLine = good;
  longLine.insert(6 * 21, "..");  // line 7 has 22 characters
  std::string noStart = With(good, 14, 1, '.');
  std::string fourteenLines = good.substr(0, 14 * 21);
  std::string sixteenLines = good + std::string(20, '.') + "\n";
  // The text in says need only occur somewhere in the message. A missing Start has no place of its
  // own and is expected at 1:1. With two, the later one in reading order is blamed: the added one
  // at 2:5 comes first, so the error falls on the level's own at 14:1.
  struct Case {
    const char* what;
    std::string text;
    int line, column;
    const char* says;
  } cases[] = {
      {"unknown character", With(good, 3, 7, 'q'), 3, 7, "'q' is not in the legend"},
      {"tab", With(good, 9, 20, '\t'), 9, 20, "byte 0x09"},
      {"short line", shortLine, 4, 20, "19 characters"},
      {"long line", longLine, 7, 21, "22 characters"},
      {"too few lines", fourteenLines, 15, 1, "14 lines"},
      {"too many lines", sixteenLines, 16, 1, "16 lines"},
      {"empty file", "", 1, 1, "0 lines"},
      {"no start", noStart, 1, 1, "no Start"},
      {"two starts", With(good, 2, 5, '@'), 14, 1, "first is at 2:5"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a place left by the case before cannot pass for this one's.
    levelc::Record record{};
    levelc::SourceError error;
    EXPECT_FALSE(levelc::ParseLevel(c.text, record, error)) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    EXPECT_EQ(error.column, c.column) << c.what;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.what << ": " << error.message;
  }
}

// levelc run as the build runs it.
class LevelCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this run's own: two test runs on one machine must not share it.
    std::string name = (fs::temp_directory_path() / "levelc-XXXXXX").string();
    // mkdtemp replaces the X's in name itself, so dir is set only afterwards. If it fails, dir
    // stays empty and the test body does not run.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary: it is closed when the statement ends, so the bytes are on disk
    // before levelc runs.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs levelc with the arguments; returns its exit status and fills errors with stderr.
  int Run(const std::string& args) {
    // The shell splits args into words and sends stderr to a file in dir, because std::system
    // hands back only a status.
    const std::string command =
        std::string(LEVELC) + " " + args + " 2>" + (dir / "stderr").string() + " >/dev/null";
    const int status = std::system(command.c_str());
    errors = Read(dir / "stderr");
    // The status is in wait form and must be unpacked; a run that did not end by exiting gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  // Holds the stderr of the latest Run only, as each run overwrites the file.
  std::string errors;
};

TEST_F(LevelCompiler, StopsWithFileLineAndColumnAndWritesNothing) {
  Write(dir / "level01.txt", GoodLevel());
  Write(dir / "level02.txt", With(GoodLevel(), 5, 12, 'q'));
  // Ten lines are left, so the error belongs at the start of the eleventh.
  Write(dir / "level03.txt", GoodLevel().substr(0, 10 * 21));
  const fs::path out = dir / "vorpa.dat";
  EXPECT_NE(Run("compile " + out.string() + " " + (dir / "level01.txt").string() + " " +
                (dir / "level02.txt").string() + " " + (dir / "level03.txt").string()),
            0);
  // Both bad sources must be named from the one run: levelc may not stop at the first.
  EXPECT_NE(errors.find((dir / "level02.txt").string() + ":5:12: error:"), std::string::npos) << errors;
  EXPECT_NE(errors.find((dir / "level03.txt").string() + ":11:1: error:"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(LevelCompiler, RefusesASourceOutOfItsPlace) {
  // level03.txt given as the second level: a level source went missing.
  Write(dir / "level01.txt", GoodLevel());
  Write(dir / "level03.txt", GoodLevel());
  EXPECT_NE(Run("compile " + (dir / "vorpa.dat").string() + " " + (dir / "level01.txt").string() +
                " " + (dir / "level03.txt").string()),
            0);
  // The fault lies in the file's name and not in its text, hence the place 1:1.
  EXPECT_NE(errors.find("level03.txt:1:1: error: named as level 3 but is level 2"), std::string::npos)
      << errors;
}

TEST_F(LevelCompiler, DecompilesTheShippedLevelsBackToTheirSources) {
  ASSERT_EQ(Run("decompile " VORPA_LEVEL_FILE " " + dir.string()), 0) << errors;
  int compared = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(VORPA_LEVEL_SOURCES)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("level", 0) != 0 || e.path().extension() != ".txt") continue;
    // Checked before the contents, since Read would give an empty string for a missing file.
    ASSERT_TRUE(fs::exists(dir / name)) << name;
    std::string source = Read(e.path());
    std::erase(source, '\r');  // a source saved with Windows line ends is the same level
    EXPECT_EQ(Read(dir / name), source) << name;
    ++compared;
  }
  // Without the count, a folder with no matching sources would pass with nothing compared.
  EXPECT_EQ(compared, VORPA_LEVEL_COUNT);
}

TEST_F(LevelCompiler, DecompileRefusesWhatSourcesCannotHold) {
  levelc::Record record{};
  levelc::SourceError error;
  ASSERT_TRUE(levelc::ParseLevel(GoodLevel(), record, error));
  // A level file is bare records of 300 bytes one after another, so these bytes alone make a file
  // of one level.
  std::string one(reinterpret_cast<const char*>(record.data()), record.size());

  // One and a half records: 300 + 150 = 450 bytes.
  Write(dir / "cut.dat", one + one.substr(0, 150));
  EXPECT_NE(Run("decompile " + (dir / "cut.dat").string() + " " + (dir / "cut").string()), 0);
  EXPECT_NE(errors.find("450 bytes"), std::string::npos) << errors;

  std::string odd = one + one;
  odd[300 + 2 * 20 + 6] = static_cast<char>(77);
  Write(dir / "odd.dat", odd);
  EXPECT_NE(Run("decompile " + (dir / "odd.dat").string() + " " + (dir / "odd").string()), 0);
  EXPECT_NE(errors.find("level 2, line 3, column 7: code 77"), std::string::npos) << errors;
  // Level 1 is good, but a bad level 2 must keep it from being written too.
  EXPECT_FALSE(fs::exists(dir / "odd" / "level01.txt"));
}

TEST_F(LevelCompiler, DecompileWarnsOfALevelWithoutStart) {
  // The editor can save a level whose Start was cleared; it comes back, with a warning.
  std::string empty(300, '\0');
  Write(dir / "edited.dat", empty);
  // Status 0 although stderr is not empty: a missing Start is an error when compiling but only a
  // warning here.
  EXPECT_EQ(Run("decompile " + (dir / "edited.dat").string() + " " + (dir / "out").string()), 0);
  EXPECT_NE(errors.find("level 1 has 0 Start markers"), std::string::npos) << errors;
  // A cell of code 0 comes back as a dot, so the whole level is 15 lines of 20 dots.
  std::string blank;
  for (int i = 0; i < 15; ++i) blank += std::string(20, '.') + "\n";
  EXPECT_EQ(Read(dir / "out" / "level01.txt"), blank);
}

}  // namespace
