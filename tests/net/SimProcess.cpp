/*
 * Starts the simulator as a child with its output streams sent to files in a temporary folder,
 * then follows it through those files and its exit status. exitCode_ stays -1 until Wait collects
 * the child, and WaitForOutput, Kill and the destructor rely on Wait for that. Two helpers prepare
 * a run: a folder with the level file and a port to play over.
 */
#include "tests/net/SimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "toolkit/Net.h"

extern char** environ;

namespace nettest {
using simtest::ReadAll;

SimProcess::SimProcess(const std::string& dir, const std::vector<std::string>& options,
                       const std::string& script)
    : work_(simtest::MakeTempDir()) {
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the child starts.
  std::ofstream(work_ + "/script.txt") << script;
  std::vector<std::string> args = {VORPA_SIM_PATH, "--dir", dir};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(work_ + "/script.txt");
  // These pointers lead into the strings of args, which must not change or go away before
  // posix_spawn returns.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, (work_ + "/out.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, (work_ + "/err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string dataHome = "XDG_DATA_HOME=" + UserData();
  std::vector<char*> env;
  // An inherited XDG_DATA_HOME is left out, so the child finds only the one added below.
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
  }
  env.push_back(const_cast<char*>(dataHome.c_str()));
  env.push_back(nullptr);
  const int failed = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&files);
  if (failed) throw std::runtime_error("cannot start vorpa-sim");
}

SimProcess::~SimProcess() {
  if (pid_ > 0 && exitCode_ < 0) {
    kill(pid_, SIGKILL);
    Wait(5000);
  }
}

// Once the child is collected its pid may be reused, so a known exitCode_ returns early. The loop
// checks before it looks at the clock: Wait(0) polls exactly once.
bool SimProcess::Wait(int ms) {
  if (exitCode_ >= 0) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Death by a signal is stored as 128 plus its number, so SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool SimProcess::WaitForOutput(const std::string& text, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    if (ReadAll(work_ + "/out.txt").find(text) != std::string::npos) return true;
    // The child may have written the text between the read above and its end, so the file is read
    // once more.
    if (Wait(0)) return ReadAll(work_ + "/out.txt").find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

void SimProcess::Kill() {
  if (exitCode_ < 0) kill(pid_, SIGKILL);
  Wait(5000);
}

simtest::SimResult SimProcess::Result() const {
  simtest::SimResult r;
  r.exitCode = exitCode_;
  r.errors = ReadAll(work_ + "/err.txt");
  std::istringstream out(ReadAll(work_ + "/out.txt"));
  for (std::string line; std::getline(out, line);) {
    // A killed process may leave half a line.
    if (line.empty() || line.back() != '}') continue;
    r.lines.push_back(line);
    r.objects.push_back(simtest::ParseJson(line));
  }
  return r;
}

std::string FolderWithLevels(bool change) {
  std::string dir = simtest::MakeTempDir();
  std::string levels = ReadAll(VORPA_LEVEL_FILE);
  if (levels.empty()) throw std::runtime_error("no level file at " VORPA_LEVEL_FILE);
  // Flips the lowest bit of the middle byte, so the size stays the same but the content differs.
  if (change) levels[levels.size() / 2] = static_cast<char>(levels[levels.size() / 2] ^ 1);
  std::ofstream(dir + "/vorpa.dat", std::ios::binary) << levels;
  return dir;
}

// The socket is held only during the call, which leaves the port free for the caller to bind.
std::uint16_t FreePort() {
  std::string error;
  auto socket = tk::OpenDatagramSocket(0, error);
  if (!socket) throw std::runtime_error("no free port: " + error);
  return socket->LocalPort();
}

}  // namespace nettest
