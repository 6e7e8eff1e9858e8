// The command line: only the first argument counts, compared exactly.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/ProgramStart.h"

namespace {

using vorpa::StartMode;

// One command line and the mode it must give; an empty args stands for a program started without
// arguments.
struct CommandLine {
  std::vector<const char*> args;  // after the program's name
  StartMode mode;
};

TEST(StartMode, OnlyTheExactFirstArgumentCounts) {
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
    // Built in the form that main receives: the program's name first and a null pointer last.
    std::vector<char*> argv = {const_cast<char*>("vorpa")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    // The count leaves out the closing null: for w and --editor the vector holds four entries and
    // argc is 3. Without arguments argc is 1, and whatever FirstArgument then returns must be
    // accepted by StartModeOf as a plain window start.
    const char* first = vorpa::FirstArgument(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(vorpa::StartModeOf(first), c.mode)
        << (c.args.empty() ? "(none)" : c.args[0]) << " " << c.args.size();
  }
}

}  // namespace
