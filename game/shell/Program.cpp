// The game: program start on a real window.
#include "game/shell/ProgramStart.h"

#if __has_include("toolkit/sdl/SdlBackend.h")
#include "toolkit/sdl/SdlBackend.h"

int main(int argc, char** argv) {
  tk::SdlBackend platform;
  vorpa::RunProgram(platform, argc > 1 ? argv[1] : nullptr);
  return 0;
}
#else
#include <cstdio>

int main() {
  std::fputs("vorpa: this build has no display backend\n", stderr);
  return 1;
}
#endif
