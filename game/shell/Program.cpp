// The game: program start on a real window.
#include <cstdio>

#include "game/shell/NetStart.h"
#include "game/shell/ProgramStart.h"
#ifdef _WIN32
#include "toolkit/win32/Win32Backend.h"
using PlatformBackend = tk::Win32Backend;
#elif defined(VORPA_BACKEND_SDL)
#include "toolkit/sdl/SdlBackend.h"
using PlatformBackend = tk::SdlBackend;
#else
#include "toolkit/x11/X11Backend.h"
using PlatformBackend = tk::X11Backend;
#endif

int main(int argc, char** argv) {
  // Answered before any window opens.
  if (vorpa::AnswerInfoArgument(vorpa::FirstArgument(argc, argv), stdout)) return 0;
  vorpa::NetOptions netOptions;
  std::string error;
  if (!vorpa::ParseNetOptions(argc, argv, netOptions, error)) {
    std::fprintf(stderr, "vorpa: %s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<vorpa::NetGame> net = vorpa::OpenNetGame(netOptions, error);
  if (!error.empty()) {
    std::fprintf(stderr, "vorpa: %s\n", error.c_str());
    return 1;
  }
  PlatformBackend platform;
  if (!platform.Ok()) {
    std::fprintf(stderr, "vorpa: cannot open a window: %s\n", platform.Error().c_str());
    return 1;
  }
  vorpa::RunProgram(platform, vorpa::FirstArgument(argc, argv), net.get());
  return 0;
}
