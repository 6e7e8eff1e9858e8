// A private X server for tests that need a display: on a display number of its own choosing,
// with no window manager and only the server's built-in fonts; ended with the test program.
// The shell tests start theirs with xvfb.sh beside this file.
#pragma once

#include <string>
#include <sys/types.h>

#include "toolkit/Surface.h"

namespace tk::testing {

class Xvfb {
 public:
  // size as "1024x768"; the depth is 24 with a black root window. options: more of the
  // server's command line, words apart (e.g. "-extension MIT-SHM").
  explicit Xvfb(const std::string& size, const std::string& options = "");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Running() const { return pid_ > 0; }
  // ":N", also put into DISPLAY.
  const std::string& Display() const { return display_; }
  // The whole screen, taken with ImageMagick's import; the file, named after path's last part,
  // goes into a folder of this server's own, removed with it.
  bool Screenshot(Surface& out, const std::string& path) const;
  // Runs a command against this display (xdotool ...); true when it exits with 0.
  bool Run(const std::string& command) const;
  // The same without waiting; Wait gives whether it exited with 0.
  pid_t Start(const std::string& command) const;
  static bool Wait(pid_t pid);
  // Asks the top-level window of this name to close, as a window manager's close button does
  // (WM_DELETE_WINDOW); false when there is no such window.
  bool RequestClose(const std::string& name) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string shots_;
};

bool ReadPng(const std::string& path, Surface& out);

}  // namespace tk::testing
