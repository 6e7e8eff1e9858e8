// floor: the least a one-screen game does, as the bench's reference. It opens a 479 x 359 window,
// opens the sound device, starts an audio thread that sleeps one buffer's length per buffer, and
// sends a frame every 30 ms, waiting in poll between. The window's close or SIGTERM ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <alsa/asoundlib.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 359;
constexpr int kTickMs = 30;
constexpr long kBufferNs = 1024L * 1000000000L / 44100;  // 1024 frames at 44.1 kHz

volatile sig_atomic_t stop = 0;
void OnTerm(int) { stop = 1; }

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int main() {
  signal(SIGTERM, OnTerm);
  signal(SIGINT, OnTerm);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | ExposureMask);
  XMapWindow(display, window);
  XFlush(display);

  // The device as a game opens it; with no card the open fails and the thread only sleeps.
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) pcm = nullptr;
  std::atomic<bool> playing{true};
  std::thread audio([&playing] {
    while (playing.load()) {
      timespec t{0, kBufferNs};
      clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
    }
  });

  auto* pixels = static_cast<char*>(std::calloc(kWidth * kHeight, 4));
  XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                               static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                               pixels, kWidth, kHeight, 32, 0);
  const GC gc = DefaultGC(display, screen);
  std::uint32_t frame = 0;
  long long due = NowMs() + kTickMs;
  bool running = true;
  while (running && !stop) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
        running = false;
      if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) running = false;
    }
    const long long wait = due - NowMs();
    if (wait > 0) {
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, static_cast<int>(wait));
      continue;
    }
    due += kTickMs;
    // A moving bar, so every frame differs from the last.
    ++frame;
    for (int y = 0; y < kHeight; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(pixels + static_cast<long>(y) * image->bytes_per_line);
      row[(frame + static_cast<unsigned>(y)) % kWidth] = 0xFFFFFF;
    }
    XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
    XFlush(display);
  }
  playing = false;
  audio.join();
  if (pcm) snd_pcm_close(pcm);
  XDestroyImage(image);  // frees the pixels too
  XCloseDisplay(display);
  return 0;
}
