// Program start and end: the application, the background window, then the game window, whose
// creation runs the whole game in its modal loop.
#pragma once

#include <cstdio>

#include "toolkit/Backend.h"

namespace vorpa {

class TBgnd;

// Only the first argument counts: argv[1], or nullptr when there is none. A --levels=FILE
// option stands aside: the first argument is the one after it.
const char* FirstArgument(int argc, char** argv);
// FILE of a --levels=FILE option among the arguments, or nullptr.
const char* LevelsArgument(int argc, char** argv);
// FILE of a --replay=FILE option among the arguments, or nullptr.
const char* ReplayArgument(int argc, char** argv);

// What the first command-line argument asks for; compared exactly, case included.
enum class StartMode {
  Window,      // none, "w", "W" or anything else
  FullScreen,  // "--fullscreen"
  Editor,      // "--editor": straight into the level editor on level 1
};
StartMode StartModeOf(const char* firstArgument);

// "--help" and "--version" print the usage or the version to out; true when the argument was
// one of them and the program has nothing more to do.
bool AnswerInfoArgument(const char* firstArgument, std::FILE* out);

// An argument that looks like an option but is none (a typo such as "--fulscreen") is said on
// err before the windowed start it gets; true when it was said.
bool WarnOfUnknownOption(const char* firstArgument, std::FILE* err);

constexpr const char* kApplicationTitle = "Murel Vorpa";

// The background window, set when it is built; nullptr outside a run of the program. The game
// window's is Form1 (game/play/MainUnit.h).
extern TBgnd* Bgnd;

class NetGame;

// Runs the program on this platform with its first command-line argument (nullptr when there
// is none), the level file of --levels (nullptr for the one the search finds) and the network
// game asked for (nullptr for none) and the replay to watch first (nullptr for none), and
// returns when it has ended.
void RunProgram(tk::Backend& platform, const char* firstArgument, const char* levelFile = nullptr,
                NetGame* net = nullptr, const char* replayFile = nullptr);

}  // namespace vorpa
