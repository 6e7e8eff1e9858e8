// Not a test: `uninstall-bench [MEGABYTES]` writes install logs of that size (100 by default),
// runs the uninstaller's whole pass over each in a child process and prints the child's peak
// memory and the time it took, beside those of only reading the log.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "uninstaller/Uninstall.h"

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs work in a child; its peak resident memory in kB and the seconds it took.
void InChild(const char* what, void (*work)(const std::string&), const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    work(folder);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%-26s %8.2f s %8ld kB peak\n", what, Seconds(start), usage.ru_maxrss);
}

void ReadOnly(const std::string& folder) {
  std::ifstream in(folder + "/_kelvap.log", std::ios::binary);
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
  }
}

void Uninstall(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) return;
  tk::HeadlessBackend backend;
  backend.QueueAnswer(tk::MsgResult::Yes);
  tk::Application app(backend);
  uninstaller::Run(app, folder + "/uninstaller");
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100;
  std::string pattern = (fs::temp_directory_path() / "uninstall-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::string folder = pattern;
  std::ofstream(folder + "/uninstaller") << "program";
  const auto size = static_cast<std::uintmax_t>(megabytes) << 20;
  // Full paths of files that are not there, each costing a deletion attempt; short names in
  // the uninstaller's current folder (the temporary one), the most records a log can hold;
  // then records of other types only, where the pass is the reading alone.
  enum Kind { kPaths, kShortNames, kOthers };
  const char* kinds[] = {"paths of files not there", "short names of files not there",
                         "records of other types only"};
  for (const Kind kind : {kPaths, kShortNames, kOthers}) {
    {
      std::ofstream log(folder + "/_kelvap.log", std::ios::binary | std::ios::trunc);
      const std::string stem = folder + "/not-installed/some folder of the game/file-";
      const std::string others(65536, '\x03');
      for (std::uintmax_t written = 0, n = 0; written < size; ++n) {
        const std::string record = kind == kPaths        ? '\x01' + stem + std::to_string(n) + '\0'
                                   : kind == kShortNames ? '\x01' + std::to_string(n) + '\0'
                                                         : others;
        log << record;
        written += record.size();
      }
    }
    std::printf("log of %ld MB, %s\n", megabytes, kinds[kind]);
    InChild("  reading the log", ReadOnly, folder);
    InChild("  the uninstaller's pass", Uninstall, folder);
  }
  fs::remove_all(folder);
  return 0;
}
