// The game: program start on a real window.
#include <cstdio>

#include "game/assets/Pictures.h"
#include "game/shell/NetStart.h"
#include "game/shell/ProgramStart.h"
#include "toolkit/PlatformBackend.h"

// Exits with 2 for malformed network options, 1 when the network or the window cannot be opened,
// and 0 otherwise.
int main(int argc, char** argv) {
  // Answered before any window opens.
  if (vorpa::AnswerInfoArgument(vorpa::FirstArgument(argc, argv), stdout)) return 0;
  vorpa::WarnOfUnknownOption(vorpa::FirstArgument(argc, argv), stderr);
  // While the display is connected and the window made.
  vorpa::assets::StartUnpacking();
  vorpa::NetOptions netOptions;
  std::string error;
  if (!vorpa::ParseNetOptions(argc, argv, netOptions, error)) {
    std::fprintf(stderr, "vorpa: %s\n", error.c_str());
    return 2;
  }
  // A null game is normal when no network option was given, so the error text and not the pointer
  // decides failure. RunProgram borrows the raw pointer, so this owner has to live until it
  // returns.
  std::unique_ptr<vorpa::NetGame> net = vorpa::OpenNetGame(netOptions, error);
  if (!error.empty()) {
    std::fprintf(stderr, "vorpa: %s\n", error.c_str());
    return 1;
  }
  tk::PlatformBackend platform;
  if (!platform.Ok()) {
    std::fprintf(stderr, "vorpa: cannot open a window: %s\n", platform.Error().c_str());
    platform.TellStartFailure("Murel Vorpa", "Murel Vorpa cannot start: " + platform.Error() + ".");
    return 1;
  }
  vorpa::RunProgram(platform, vorpa::FirstArgument(argc, argv), vorpa::LevelsArgument(argc, argv),
                    net.get(), vorpa::ReplayArgument(argc, argv));
  return 0;
}
