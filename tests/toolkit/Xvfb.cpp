#include "tests/toolkit/Xvfb.h"

#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tk::testing {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

Xvfb::Xvfb(const std::string& size) {
  // Each try takes a number no lock file claims; a server that loses the race exits and the
  // next number is tried.
  for (int n = 40 + static_cast<int>(getpid() % 200); n < 600; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (Exists(lock) || Exists(socket)) continue;
    const std::string display = ":" + std::to_string(n);
    const std::string screen = size + "x24";
    pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-br",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up on this number
      up = Exists(socket);
    }
    if (!up) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      continue;
    }
    pid_ = pid;
    display_ = display;
    setenv("DISPLAY", display_.c_str(), 1);
    return;
  }
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool Xvfb::Run(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

pid_t Xvfb::Start(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Xvfb::Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Xvfb::Screenshot(Surface& out, const std::string& path) const {
  if (!Run("import -window root " + path)) return false;
  return ReadPng(path, out);
}

bool ReadPng(const std::string& path, Surface& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      const png_byte* p = &rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
      out.SetPixel(x, y, Rgb(p[0], p[1], p[2]));
    }
  }
  return true;
}

}  // namespace tk::testing
