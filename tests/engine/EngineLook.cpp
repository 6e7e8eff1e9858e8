// Writes what the busy level looks like after some ticks: BackBuffer and the window.
//   engine-look DIR [TICKS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/shell/GameParts.h"
#include "tests/engine/BusyLevel.h"
#include "tests/toolkit/PngOut.h"
#include "toolkit/headless/HeadlessBackend.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  const int ticks = argc > 2 ? std::atoi(argv[2]) : 3;
  tk::HeadlessBackend backend;
  tk::Application app(backend);
  vorpa::TForm1 form(app, vorpa::GameStartup());
  vorpa::testing::BuildBusyLevel(form);
  for (int i = 0; i < ticks; ++i) form.Timer1Timer();
  bool ok = tk::testing::WritePng(dir + "/backbuffer.png", form.BackBuffer.bitmap) &&
            tk::testing::WritePng(dir + "/window.png", form.WindowSurface());
  // And the message over a frame in which both players are dead.
  form.Dead[1] = form.Dead[2] = true;
  form.MessageText = vorpa::OopsMessage;
  form.MessageX = 120;
  form.Timer1Timer();
  ok = ok && tk::testing::WritePng(dir + "/message.png", form.WindowSurface());
  std::printf("%s/backbuffer.png %s/window.png %s/message.png\n", dir.c_str(), dir.c_str(),
              dir.c_str());
  return ok ? 0 : 1;
}
