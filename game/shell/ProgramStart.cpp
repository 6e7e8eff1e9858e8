#include "game/shell/ProgramStart.h"

#include <cstring>

#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "toolkit/Application.h"

namespace vorpa {

TBgnd* Bgnd = nullptr;
TForm1* Form1 = nullptr;

const char* FirstArgument(int argc, char** argv) { return argc > 1 ? argv[1] : nullptr; }

StartMode StartModeOf(const char* firstArgument) {
  if (!firstArgument) return StartMode::Window;
  if (std::strcmp(firstArgument, "--fullscreen") == 0) return StartMode::FullScreen;
  if (std::strcmp(firstArgument, "--editor") == 0) return StartMode::Editor;
  // "w" and "W" ask for a window, which is also where every other start begins.
  return StartMode::Window;
}

void RunProgram(tk::Backend& platform, const char* firstArgument) {
  tk::Application app(platform);
  app.SetTitle(kApplicationTitle);
  // The first window created is the main window: closing it ends the application.
  TBgnd& bgnd = app.CreateForm<TBgnd>();
  // Its creation shows the game window modally and returns once it has closed.
  TForm1& form = app.CreateForm<TForm1>(TStartup{firstArgument, &bgnd});
  // A platform that quits without closing the window still gets the desktop back and the
  // music shut down.
  if (!form.Closed()) form.Close();
  // Finds the application ended already and returns at once.
  app.Run();
  Form1 = nullptr;
  Bgnd = nullptr;
}

}  // namespace vorpa
