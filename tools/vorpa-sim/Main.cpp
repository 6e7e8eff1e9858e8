// vorpa-sim: the game without a screen, driven by a script.
//   vorpa-sim [--dir DIR] [--program-dir DIR] [--arg ARG]...
//             [--no-music-library | --music-init-fails] [--no-display-mode] [SCRIPT]
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/play/Json.h"
#include "game/shell/NetStart.h"
#include "game/shell/ProgramStart.h"
#include "tools/vorpa-sim/RecordingMusic.h"
#include "tools/vorpa-sim/Script.h"

namespace {

// BadUsage prints this to stderr after its reason, while --help sends it to stdout and exits with
// 0.
constexpr const char* kUsage =
    "usage: vorpa-sim [--dir DIR] [--program-dir DIR] [--arg ARG]...\n"
    "                 [--no-music-library | --music-init-fails] [--no-display-mode] [SCRIPT]\n";

// Hands back the exit status 2 so that main can write "return BadUsage(...)". That keeps a run
// that could not start apart from a script that failed, which ends with 1.
int BadUsage(const std::string& why) {
  std::fprintf(stderr, "vorpa-sim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::string programDir;
  // The game's own command line: its name, then every --arg in order.
  std::vector<char*> gameArgs = {argv[0]};
  sim::MusicLibrary music = sim::MusicLibrary::Recording;
  bool musicChosen = false;
  bool refuseDisplayModes = false;
  const char* scriptPath = nullptr;

  for (int i = 1; i < argc; ++i) {
    // The value is taken with ++i whatever it looks like, so "--arg --host" passes --host on to
    // the game instead of failing as an unknown option here.
    const std::string a = argv[i];
    if (a == "--dir" || a == "--program-dir" || a == "--arg") {
      if (i + 1 >= argc) return BadUsage(a + " needs a value");
      if (a == "--dir") {
        dir = argv[++i];
      } else if (a == "--program-dir") {
        programDir = argv[++i];
      } else {
        gameArgs.push_back(argv[++i]);
      }
    } else if (a == "--no-music-library" || a == "--music-init-fails") {
      // The flag also catches the same option given twice, not just one of each.
      if (musicChosen) return BadUsage("--no-music-library and --music-init-fails exclude each other");
      musicChosen = true;
      music = a == "--no-music-library" ? sim::MusicLibrary::Missing : sim::MusicLibrary::InitFails;
    } else if (a == "--no-display-mode") {
      refuseDisplayModes = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // A lone "-" is no option: it falls through to scriptPath and means standard input, as does
      // giving no script at all.
      return BadUsage("unknown option " + a);
    } else if (scriptPath) {
      return BadUsage("only one script");
    } else {
      scriptPath = argv[i];
    }
  }

  // The script is named from where vorpa-sim was started; everything else is read and written
  // in the game's working directory.
  std::unique_ptr<std::ifstream> file;
  // Script keeps reading from this stream while the game runs, so file is declared out here,
  // before script, and outlives it.
  std::istream* in = &std::cin;
  if (scriptPath && std::strcmp(scriptPath, "-") != 0) {
    file = std::make_unique<std::ifstream>(scriptPath);
    if (!*file) return BadUsage(std::string("cannot read the script ") + scriptPath);
    in = file.get();
  }
  // Named from where vorpa-sim was started, like the script.
  if (!programDir.empty()) {
    char full[4096];
    // Made absolute now, because the chdir below would change what a relative path means. For an
    // ordinary directory realpath gives no trailing slash, so one is added.
    if (!realpath(programDir.c_str(), full)) {
      return BadUsage("cannot use the directory " + programDir + ": " + std::strerror(errno));
    }
    programDir = std::string(full) + "/";
  }
  // Has to come after the script is opened and programDir resolved, and before the network options
  // and the game, which then work from the new directory.
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    return BadUsage("cannot use the directory " + dir + ": " + std::strerror(errno));
  }

  vorpa::NetOptions netOptions;
  std::string netError;
  if (!vorpa::ParseNetOptions(static_cast<int>(gameArgs.size()), gameArgs.data(), netOptions,
                              netError)) {
    return BadUsage(netError);
  }
  // A null net with an empty netError means that no network game was asked for, so the text
  // decides about failure, not the pointer.
  std::unique_ptr<vorpa::NetGame> net = vorpa::OpenNetGame(netOptions, netError);
  if (!netError.empty()) return BadUsage(netError);
  // Virtual time does not wait: a tick short of the other side's input waits for it here.
  if (net) {
    net->stallWaitMs = 30;
    net->onInputs = [](std::uint32_t tick, std::uint8_t one, std::uint8_t two) {
      sim::EmitLine("{\"event\":\"netinput\",\"NetTick\":" + std::to_string(tick) +
                    ",\"players\":[" + std::to_string(one) + "," + std::to_string(two) + "]}");
    };
  }

  tk::HeadlessBackend platform;
  platform.refuseDisplayModes = refuseDisplayModes;
  platform.programFolder = programDir;
  // Turns a call of the music library into an event line. A call without an argument gets a JSON
  // null, which keeps it distinct from an empty string.
  sim::InstallMusicLibrary(platform, music, [](std::string_view call, const char* arg) {
    std::string line = "{";
    vorpa::AppendKey(line, "event", true);
    vorpa::AppendJsonString(line, "music");
    vorpa::AppendKey(line, "call");
    vorpa::AppendJsonString(line, call);
    vorpa::AppendKey(line, "arg");
    if (arg) {
      vorpa::AppendJsonString(line, arg);
    } else {
      line += "null";
    }
    line += '}';
    sim::EmitLine(line);
  });
  platform.OnMessageBox = [](const tk::HeadlessBackend::MessageBoxRecord& box) {
    sim::EmitLine(sim::MessageBoxEvent(box));
  };

  sim::Script script(*in, platform);
  // The script is not run up front: RunProgram drives it through this callback, one Step at a
  // time. It captures script by reference, so script has to live until RunProgram returns.
  platform.OnIdle = [&script] { return script.Step(); };
  const int gameArgc = static_cast<int>(gameArgs.size());
  vorpa::RunProgram(platform, vorpa::FirstArgument(gameArgc, gameArgs.data()),
                    vorpa::LevelsArgument(gameArgc, gameArgs.data()), net.get(),
                    vorpa::ReplayArgument(gameArgc, gameArgs.data()));
  // Lines left over count as errors, so this must come before Failed() is asked for the exit
  // status.
  script.RejectRest();
  return script.Failed() ? 1 : 0;
}
