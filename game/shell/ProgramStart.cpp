#include "game/shell/ProgramStart.h"

#include <cstring>

#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/GameParts.h"
#include "toolkit/Application.h"

namespace vorpa {

TBgnd* Bgnd = nullptr;

const char* FirstArgument(int argc, char** argv) { return argc > 1 ? argv[1] : nullptr; }

StartMode StartModeOf(const char* firstArgument) {
  if (!firstArgument) return StartMode::Window;
  if (std::strcmp(firstArgument, "--fullscreen") == 0) return StartMode::FullScreen;
  if (std::strcmp(firstArgument, "--editor") == 0) return StartMode::Editor;
  // "w" and "W" ask for a window, which is also where every other start begins.
  return StartMode::Window;
}

bool AnswerInfoArgument(const char* firstArgument, std::FILE* out) {
  if (!firstArgument) return false;
  if (std::strcmp(firstArgument, "--version") == 0) {
    std::fprintf(out, "vorpa %s\n", VORPA_VERSION);
    return true;
  }
  if (std::strcmp(firstArgument, "--help") != 0) return false;
  std::fputs(
      "Usage: vorpa [--fullscreen | w | --editor]\n"
      "A one-screen arcade platform game for one player or two.\n"
      "\n"
      "  --fullscreen  start in the 480 x 360 full-screen mode\n"
      "  w, W          start in a window (the default)\n"
      "  --editor      start in the level editor on level 1\n"
      "  --help        show this help and exit\n"
      "  --version     show the version and exit\n"
      "  --host[=PORT] wait for one other player to join over the network (port 7460)\n"
      "  --join=HOST[:PORT]  join the network game of the player at HOST\n"
      "\n"
      "Keys: F1 one player, F2 two players, arrows walk and jump, SPACE works a switch,\n"
      "F8 toggles full screen, Esc leaves it. Only the first argument counts, but for\n"
      "--host and --join, which may stand anywhere.\n"
      "vorpa.dat and the music are looked for in the working directory, the program's\n"
      "folder and the installed data folder; edited levels of an installed game are\n"
      "saved to $XDG_DATA_HOME/vorpa/.\n",
      out);
  return true;
}

void RunProgram(tk::Backend& platform, const char* firstArgument, NetGame* net) {
  tk::Application app(platform);
  app.SetTitle(kApplicationTitle);
  // The first window created is the main window: closing it ends the application.
  TBgnd& bgnd = app.CreateForm<TBgnd>();
  // Its creation shows the game window modally and returns once it has closed.
  TStartup startup = GameStartup(firstArgument, &bgnd);
  startup.net = net;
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
