// A vorpa-sim process running beside the test, its script from a file and its output into
// another, so that two of them can play each other.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace nettest {

class SimProcess {
 public:
  // Starts vorpa-sim with --dir dir, the options and the script.
  SimProcess(const std::string& dir, const std::vector<std::string>& options,
             const std::string& script);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Waits up to ms for the process to end; false when it is still running.
  bool Wait(int ms);
  // Waits up to ms for a line of output holding text.
  bool WaitForOutput(const std::string& text, int ms);
  void Kill();
  int ExitCode() const { return exitCode_; }
  // The output as parsed so far.
  simtest::SimResult Result() const;
  // Its XDG_DATA_HOME, a folder of its own.
  std::string UserData() const { return work_ + "/user-data"; }

 private:
  std::string work_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// The level file the game is built with, copied into a fresh folder; `change` flips one
// byte of it.
std::string FolderWithLevels(bool change = false);

// A port no one on the loopback uses right now.
std::uint16_t FreePort();

}  // namespace nettest
