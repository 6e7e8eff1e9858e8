#include "tests/levels/PlayReplay.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "game/shell/ProgramStart.h"
#include "tools/vorpa-sim/RecordingMusic.h"
#include "tools/vorpa-sim/Script.h"

namespace vorpa {

std::string WithTwoPlayers(const std::string& script) {
  return std::regex_replace(script, std::regex("(^|\n)press F1\n"), "$1press F2\n");
}

bool PlayReplay(const std::string& script, const std::string& name,
                const std::function<void(TForm1&, const std::function<void()>&)>& aroundTick) {
  std::istringstream in(script);
  // The game reads vorpa.dat from its working directory; the furthest level reached goes to a
  // data folder of the test's own, not the user's.
  const std::filesystem::path home = std::filesystem::current_path();
  // Tests run side by side: the folder is this process's own.
  const std::filesystem::path userData =
      std::filesystem::temp_directory_path() /
      ("replay-user-data-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(userData);
  ::setenv("XDG_DATA_HOME", userData.c_str(), 1);
  std::filesystem::current_path(VORPA_GAME_DIR);

  tk::HeadlessBackend platform;
  sim::InstallMusicLibrary(platform, sim::MusicLibrary::Recording,
                           [](std::string_view, const char*) {});
  sim::Script runner(in, platform);
  bool hooked = false;
  platform.OnIdle = [&] {
    if (!hooked && Form1) {
      hooked = true;
      TForm1* f = Form1;
      auto tick = f->Timer1.OnTimer;
      f->Timer1.OnTimer = [f, tick, &aroundTick] { aroundTick(*f, tick); };
    }
    return runner.Step();
  };
  RunProgram(platform, nullptr);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(userData);
  return !runner.Failed();
}

}  // namespace vorpa
