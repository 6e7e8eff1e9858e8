// The command line: only the first argument counts, compared exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/shell/ProgramStart.h"

namespace {

using vorpa::StartMode;

struct CommandLine {
  std::vector<const char*> args;  // after the program's name
  StartMode mode;
};

TEST(StartMode, OnlyTheExactFirstArgumentCounts) {
  // The near misses differ from a real option by case, a trailing "=" or a leading space, and each
  // must fall back to the window. The pairs with swapped order show that a later option is ignored
  // even when the first word means nothing.
  const std::vector<CommandLine> cases = {
      {{}, StartMode::Window},
      {{"w"}, StartMode::Window},
      {{"W"}, StartMode::Window},
      {{"--fullscreen"}, StartMode::FullScreen},
      {{"--fullscreen", "w"}, StartMode::FullScreen},
      {{"w", "--fullscreen"}, StartMode::Window},
      {{"x", "--fullscreen"}, StartMode::Window},
      {{"--FULLSCREEN"}, StartMode::Window},
      {{"--fullscreen="}, StartMode::Window},
      {{" --fullscreen"}, StartMode::Window},
      {{""}, StartMode::Window},
      {{"--editor"}, StartMode::Editor},
      {{"w", "--editor"}, StartMode::Window},
      {{"--Editor"}, StartMode::Window},
  };
  for (const CommandLine& c : cases) {
    // Built as main receives it: the program's name, the arguments, then a null pointer that the
    // count leaves out. For {"w", "--fullscreen"} the vector holds four entries and the count
    // passed is 3; with no arguments it is 1.
    std::vector<char*> argv = {const_cast<char*>("vorpa")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    const char* first = vorpa::FirstArgument(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(vorpa::StartModeOf(first), c.mode)
        << (c.args.empty() ? "(none)" : c.args[0]) << " " << c.args.size();
  }
}

// Options that are none are said before the windowed start; known ones and plain words are not.
TEST(StartMode, OnlyAMistypedOptionIsWarnedOf) {
  struct Case {
    const char* argument;
    bool warned;
  };
  const std::vector<Case> cases = {
      {nullptr, false},
      {"w", false},
      {"x", false},
      {"--fullscreen", false},
      {"--editor", false},
      {"--help", false},
      {"--version", false},
      {"--fulscreen", true},
      {"--FULLSCREEN", true},
      {"-w", true},
      {"--fullscreen=", true},
      {"-", true},
  };
  for (const Case& c : cases) {
    // A fresh temporary stream for each case, so that one case's warning cannot show up in the
    // next.
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(vorpa::WarnOfUnknownOption(c.argument, err), c.warned) << c.argument;
    // The stream was just written, so it must be repositioned before it can be read from the
    // start.
    std::rewind(err);
    char said[200] = {};
    const std::size_t length = std::fread(said, 1, sizeof said - 1, err);
    std::fclose(err);
    const std::string want = c.warned
                                 ? std::string("vorpa: unknown option ") + c.argument +
                                       ", starting in a window; vorpa --help lists the options\n"
                                 : "";
    // Built from the number of bytes read, so a case without a warning compares as an empty string
    // and any stray output fails it.
    EXPECT_EQ(std::string(said, length), want) << (c.argument ? c.argument : "(none)");
    // Ties the two functions together: the warning promises a windowed start, so StartModeOf has
    // to choose one for the same argument.
    if (c.warned) {
      EXPECT_EQ(vorpa::StartModeOf(c.argument), StartMode::Window) << c.argument;
    }
  }
}

}  // namespace
