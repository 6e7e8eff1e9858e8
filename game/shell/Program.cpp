// The game: program start on a real window.
#include <cstdio>

#include "game/shell/ProgramStart.h"
#include "toolkit/PlatformBackend.h"

int main(int argc, char** argv) {
  // Answered before any window opens.
  if (vorpa::AnswerInfoArgument(vorpa::FirstArgument(argc, argv), stdout)) return 0;
  vorpa::WarnOfUnknownOption(vorpa::FirstArgument(argc, argv), stderr);
  tk::PlatformBackend platform;
  if (!platform.Ok()) {
    std::fprintf(stderr, "vorpa: cannot open a window: %s\n", platform.Error().c_str());
    platform.TellStartFailure("Murel Vorpa", "Murel Vorpa cannot start: " + platform.Error() + ".");
    return 1;
  }
  vorpa::RunProgram(platform, vorpa::FirstArgument(argc, argv), vorpa::LevelsArgument(argc, argv));
  return 0;
}
