#include "game/shell/ProgramStart.h"

#include <cstring>
#include <string_view>

#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/GameParts.h"
#include "toolkit/Application.h"

namespace vorpa {

TBgnd* Bgnd = nullptr;

namespace {

constexpr const char* kFullScreenOption = "--fullscreen";
constexpr const char* kEditorOption = "--editor";
constexpr const char* kHelpOption = "--help";
constexpr const char* kVersionOption = "--version";
constexpr std::string_view kLevelsOption = "--levels=";
constexpr std::string_view kReplayOption = "--replay=";

bool IsLevelsOption(const char* a) { return std::string_view(a).starts_with(kLevelsOption); }
bool IsReplayOption(const char* a) { return std::string_view(a).starts_with(kReplayOption); }

// The options that may stand anywhere, so that the first of the others is the one that counts.
bool IsPlacelessOption(const char* a) {
  const std::string_view s(a);
  return IsLevelsOption(a) || IsReplayOption(a) || s == "--host" || s.starts_with("--host=") ||
         s.starts_with("--join=");
}

}  // namespace

const char* FirstArgument(int argc, char** argv) {
  int i = 1;
  while (i < argc && IsPlacelessOption(argv[i])) ++i;
  return i < argc ? argv[i] : nullptr;
}

const char* LevelsArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (IsLevelsOption(argv[i])) return argv[i] + kLevelsOption.size();
  }
  return nullptr;
}

const char* ReplayArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (IsReplayOption(argv[i])) return argv[i] + kReplayOption.size();
  }
  return nullptr;
}

StartMode StartModeOf(const char* firstArgument) {
  if (!firstArgument) return StartMode::Window;
  if (std::strcmp(firstArgument, kFullScreenOption) == 0) return StartMode::FullScreen;
  if (std::strcmp(firstArgument, kEditorOption) == 0) return StartMode::Editor;
  // "w" and "W" ask for a window, which is also where every other start begins.
  return StartMode::Window;
}

bool AnswerInfoArgument(const char* firstArgument, std::FILE* out) {
  if (!firstArgument) return false;
  if (std::strcmp(firstArgument, kVersionOption) == 0) {
    std::fprintf(out, "vorpa %s\n", VORPA_VERSION);
    return true;
  }
  if (std::strcmp(firstArgument, kHelpOption) != 0) return false;
  std::fputs(
      "Usage: vorpa [--levels=FILE] [--replay=FILE] [--fullscreen | w | --editor | --help | "
      "--version]\n"
      "A one-screen arcade platform game for one player or two.\n"
      "\n"
      "  --fullscreen  start in the 480 x 360 full-screen mode\n"
      "  w, W          start in a window (the default)\n"
      "  --editor      start in the level editor on level 1\n"
      "  --levels=FILE play (and edit) the levels of FILE in place of vorpa.dat\n"
      "  --replay=FILE watch the game recorded in FILE, then go on to the title\n"
      "  --help        show this help and exit\n"
      "  --version     show the version and exit\n"
      "  --host[=PORT] wait for one other player to join over the network (port 7460)\n"
      "  --join=HOST[:PORT]  join the network game of the player at HOST\n"
      "Only the first argument counts, not counting --levels, --replay, --host and --join,\n"
      "which may stand anywhere; anything else starts in a window.\n"
      "\n"
      "Keys:\n"
      "  F1            new one-player game\n"
      "  F2            new two-player game\n"
      "  Left, Right   player 1 walks\n"
      "  Up            player 1 jumps\n"
      "  SPACE         player 1 works a switch; after a death, restarts the level\n"
      "  A, D          player 2 walks (without a second joystick)\n"
      "  W             player 2 jumps\n"
      "  S             player 2 works a switch; after a death, restarts the level\n"
      "  P, Pause      pause and resume\n"
      "  F8            full screen on and off\n"
      "  Esc           leave full screen\n"
      "  F5            on the title screen or once the game is over: watch the last\n"
      "                game; while watching, P pauses, 1, 2 and 4 set the speed and Esc\n"
      "                goes back\n"
      "Joysticks: the first moves player 1, the second player 2; button 1 jumps and\n"
      "button 2 works a switch.\n"
      "\n"
      "vorpa.dat and the music are looked for in the working directory, the program's\n"
      "folder and the installed data folder; edited levels of an installed game are\n"
      "saved to $XDG_DATA_HOME/vorpa/, and every game is recorded there in replays/\n"
      "(last.vrep, and best.vrep for the highest score).\n",
      out);
  return true;
}

bool WarnOfUnknownOption(const char* firstArgument, std::FILE* err) {
  // Only what looks like an option: a plain word such as "x" starts in a window unremarked.
  if (!firstArgument || firstArgument[0] != '-') return false;
  for (const char* known : {kFullScreenOption, kEditorOption, kHelpOption, kVersionOption})
    if (std::strcmp(firstArgument, known) == 0) return false;
  std::fprintf(err,
               "vorpa: unknown option %s, starting in a window; vorpa --help lists the options\n",
               firstArgument);
  return true;
}

void RunProgram(tk::Backend& platform, const char* firstArgument, const char* levelFile,
                NetGame* net, const char* replayFile) {
  tk::Application app(platform);
  app.SetTitle(kApplicationTitle);
  // The first window created is the main window: closing it ends the application.
  TBgnd& bgnd = app.CreateForm<TBgnd>();
  // Its creation shows the game window modally and returns once it has closed.
  TStartup startup = GameStartup(firstArgument, &bgnd, levelFile);
  startup.net = net;
  startup.replayFile = replayFile;
  TForm1& form = app.CreateForm<TForm1>(startup);
  // A platform that quits without closing the window still gets the desktop back and the
  // music shut down.
  if (!form.Closed()) form.Close();
  // Finds the application ended already and returns at once.
  app.Run();
  Form1 = nullptr;
  Bgnd = nullptr;
}

}  // namespace vorpa
