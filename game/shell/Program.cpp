// The game: program start on a real window.
#include <cstdio>

#include "game/shell/ProgramStart.h"
#include "toolkit/sdl/SdlBackend.h"

int main(int argc, char** argv) {
  tk::SdlBackend platform;
  if (!platform.Ok()) {
    std::fprintf(stderr, "vorpa: cannot open a window: %s\n", platform.Error().c_str());
    return 1;
  }
  // Only the first argument counts.
  vorpa::RunProgram(platform, argc > 1 ? argv[1] : nullptr);
  return 0;
}
