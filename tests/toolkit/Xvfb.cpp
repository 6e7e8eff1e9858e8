#include "tests/toolkit/Xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tk::testing {

Xvfb::Xvfb(const std::string& size, const std::string& options) {
  // Started as every test starts one (xvfb.sh): the server picks a free display number itself
  // and writes it to the pipe once it takes connections, so parallel runs never race for a
  // number; only its built-in fonts, as nothing we show may need the X core fonts a desktop may
  // lack.
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = size + "x24";
  const std::string fd = std::to_string(fds[1]);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execlp("bash", "bash", VORPA_XVFB_SCRIPT, screen.c_str(), fd.c_str(), options.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  // A loaded machine may take a while; a server that fails closes the pipe at once.
  while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (c != '\n' || number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return;
  }
  pid_ = pid;
  display_ = ":" + number;
  char shots[] = "/tmp/vorpa-xvfb-XXXXXX";
  if (mkdtemp(shots)) shots_ = shots;
  setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  std::error_code ignored;
  if (!shots_.empty()) std::filesystem::remove_all(shots_, ignored);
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

bool Xvfb::RequestClose(const std::string& name) const {
  ::Display* d = XOpenDisplay(display_.c_str());
  if (!d) return false;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  bool sent = false;
  if (XQueryTree(d, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !sent; ++i) {
      char* title = nullptr;
      if (XFetchName(d, children[i], &title) && title && name == title) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = children[i];
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(d, children[i], False, NoEventMask, &e) != 0;
      }
      if (title) XFree(title);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(d);
  return sent;
}

bool Xvfb::Screenshot(Surface& out, const std::string& path) const {
  // Into this server's own folder: runs side by side must not read each other's pictures.
  if (shots_.empty()) return false;
  const std::string file = shots_ + "/" + std::filesystem::path(path).filename().string();
  if (!Run("import -window root " + file)) return false;
  return ReadPng(file, out);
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
