/*
 * Keeps one XImage whose pixels the program writes, and sends it to a window through a shared
 * memory segment where the server can attach it, else through XPutImage. Fit builds the image,
 * preferring to let XRender do the enlarging and otherwise making the image itself k times as
 * large; ShowRects then sends the parts that are not empty. A shared image is read by the server
 * from the very memory the program writes, so a batch asks for one completion event, counted in
 * outstanding_, and WaitIdle has to bring that count down before the pixels are written or
 * released. Free is the first step of each rebuild.
 */
#include "toolkit/x11/X11Image.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "toolkit/x11/X11Errors.h"

namespace tk {
namespace {

// Tells whether a 0x00RRGGBB word can be stored in the image as it stands. The host's byte order
// is read from the first byte of the integer 1, and the image's must be the same, or red and blue
// would change places in the copied rows.
bool IsNative(const XImage* image, const Visual* visual) {
  const bool littleHost = [] {
    const std::uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1;
  }();
  return image->bits_per_pixel == 32 && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
         (image->byte_order == LSBFirst) == littleHost;
}

// A colour's 8 bits placed under a visual's mask.
unsigned long Channel(unsigned value8, unsigned long mask) {
  // A zero mask has no set bit for the loop below to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  // With a 5-bit red mask of 0xF800, shift is 11 and bits is 5: 255 becomes 255 >> 3 = 31, and 31
  // << 11 fills the mask. Masks wider than 8 bits shift the value up instead.
  const unsigned long v = bits >= 8 ? static_cast<unsigned long>(value8) << (bits - 8)
                                    : static_cast<unsigned long>(value8) >> (8 - bits);
  return (v << shift) & mask;
}

}  // namespace

X11Image::~X11Image() { Free(); }

void X11Image::Free() {
  if (!image_) return;
  WaitIdle();
  if (shared_) {
    XShmDetach(display_, &shm_);
    // The server lets go of the segment before we do.
    XSync(display_, False);
    shmdt(shm_.shmaddr);
    // XDestroyImage calls free() on data, which must not happen to an address that came from
    // shmat.
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees the pixels of a plain image
  image_ = nullptr;
  if (targetPicture_) XRenderFreePicture(display_, targetPicture_);
  if (source_) XRenderFreePicture(display_, source_);
  if (pixmap_) XFreePixmap(display_, pixmap_);
  targetPicture_ = source_ = 0;
  pixmap_ = 0;
  target_ = 0;
  scale_ = factor_ = 1;
  pictureWidth_ = pictureHeight_ = 0;
  shared_ = false;
  width_ = height_ = 0;
  outstanding_ = 0;
}

// A 320 x 200 picture at k = 3 first gets a 320 x 200 image with a scaler on the server. If scale_
// is still 1 after that, the image is made again at 960 x 600.
bool X11Image::Fit(Display* display, int width, int height, int k, bool useShm) {
  if (Fits(display, width, height, k)) return true;
  k = std::max(1, k);
  if (!Resize(display, width, height, useShm, k)) return false;
  // No XRender: the pixels are scaled here.
  if (k > 1 && scale_ == 1 && !Resize(display, width * k, height * k, useShm, 1)) return false;
  // Set after Resize, whose Free puts these fields back to their defaults. Fits compares against
  // them on the next call.
  factor_ = k;
  pictureWidth_ = width;
  pictureHeight_ = height;
  return true;
}

bool X11Image::Resize(Display* display, int width, int height, bool useShm, int serverScale) {
  // Must come before display_ changes: the old resources belong to the old connection.
  Free();
  display_ = display;
  if (width <= 0 || height <= 0) return false;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
  if (useShm) {
    image_ = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &shm_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  // XShmCreateImage makes only the structure; AttachShared supplies the memory. When that fails,
  // data may still point into a segment already detached, so it is cleared before the image is
  // destroyed and the plain path takes over.
  if (image_ && !AttachShared(display, height)) {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }
  if (!image_) {
    image_ = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 32, 0);
    if (!image_) return false;
    // Allocated with the C library because XDestroyImage releases it with free().
    image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line),
                                                  static_cast<std::size_t>(height)));
    if (!image_->data) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
  }
  native_ = IsNative(image_, visual);
  width_ = width;
  height_ = height;
  // The result is not needed: a scaler that could not be made leaves scale_ at 1, which Fit
  // checks.
  if (serverScale > 1) MakeScaler(serverScale);
  return true;
}

bool X11Image::MakeScaler(int scale) {
  int event = 0, error = 0;
  if (!XRenderQueryExtension(display_, &event, &error)) return false;
  const int screen = DefaultScreen(display_);
  XRenderPictFormat* format = XRenderFindVisualFormat(display_, DefaultVisual(display_, screen));
  if (!format) return false;
  pixmap_ = XCreatePixmap(display_, RootWindow(display_, screen), static_cast<unsigned>(width_),
                          static_cast<unsigned>(height_),
                          static_cast<unsigned>(DefaultDepth(display_, screen)));
  source_ = XRenderCreatePicture(display_, pixmap_, format, 0, nullptr);
  // Each shown pixel reads the source pixel it falls in: whole factors, crisp edges.
  XTransform t{};
  // The matrix maps shown pixels to source pixels, hence 1 / scale. At scale 2 the centre of shown
  // column 5, 5.5, falls at 2.75, in source column 2.
  t.matrix[0][0] = t.matrix[1][1] = XDoubleToFixed(1.0 / scale);
  t.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(display_, source_, &t);
  XRenderSetPictureFilter(display_, source_, FilterNearest, nullptr, 0);
  scale_ = scale;
  return true;
}

Picture X11Image::TargetPicture(Window window) {
  if (target_ == window && targetPicture_) return targetPicture_;
  if (targetPicture_) XRenderFreePicture(display_, targetPicture_);
  XRenderPictFormat* format =
      XRenderFindVisualFormat(display_, DefaultVisual(display_, DefaultScreen(display_)));
  targetPicture_ = XRenderCreatePicture(display_, window, format, 0, nullptr);
  target_ = window;
  return targetPicture_;
}

bool X11Image::AttachShared(Display* display, int height) {
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height,
                      IPC_CREAT | 0600);
  if (shm_.shmid < 0) return false;
  void* at = shmat(shm_.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both sides have let go, even if we crash.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  // shmat reports failure as the address -1, not as null.
  if (reinterpret_cast<std::intptr_t>(at) == -1) return false;
  shm_.shmaddr = image_->data = static_cast<char*>(at);
  shm_.readOnly = False;
  // XShmAttach only queues the request. A refusal comes back later as an X error, so the trap's
  // round trip decides whether the segment is usable.
  BeginX11Trap();
  XShmAttach(display, &shm_);
  if (!EndX11Trap(display)) {
    shmdt(at);
    return false;
  }
  // Set only once the server is attached, since Free sends XShmDetach whenever it is true.
  shared_ = true;
  completionType_ = XShmGetEventBase(display) + ShmCompletion;
  return true;
}

void X11Image::Put(int x, int y, std::uint32_t rgb) {
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  const unsigned long pixel = Channel((rgb >> 16) & 255, visual->red_mask) |
                              Channel((rgb >> 8) & 255, visual->green_mask) |
                              Channel(rgb & 255, visual->blue_mask);
  XPutPixel(image_, x, y, pixel);
}

void X11Image::ShowRects(Window window, int left, int top, const Rect* rects, int count) {
  if (!image_) return;
  // A shared image's parts are read in order: the server's word for the last says all are.
  const auto empty = [](const Rect& r) { return r.left >= r.right || r.top >= r.bottom; };
  // Only the last part that survives clipping asks for a completion. For parts A, empty, B, empty,
  // last ends at 2 and B carries the request; if all are empty, nothing is sent and nothing is
  // waited for.
  int last = count - 1;
  while (last >= 0 && empty(Clipped(rects[last]))) --last;
  for (int i = 0; i <= last; ++i) {
    const Rect r = Clipped(rects[i]);
    if (!empty(r)) Put(window, left, top, r, i == last);
  }
  if (last >= 0) XFlush(display_);
}

Rect X11Image::Clipped(const Rect& r) const {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
          std::min(r.bottom, height_)};
}

void X11Image::Put(Window window, int left, int top, const Rect& r, bool completion) {
  GC gc = DefaultGC(display_, DefaultScreen(display_));
  const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
  // Scaled: the part to the server's copy, then scaled from there onto the window.
  const Drawable to = scale_ > 1 ? pixmap_ : window;
  // On the way to the pixmap a part keeps its place in the image; the window offset enters in the
  // composite step.
  const int x = scale_ > 1 ? r.left : left + r.left, y = scale_ > 1 ? r.top : top + r.top;
  if (shared_) {
    XShmPutImage(display_, to, gc, image_, r.left, r.top, x, y, w, h, completion ? True : False);
    if (completion) ++outstanding_;
  } else {
    XPutImage(display_, to, gc, image_, r.left, r.top, x, y, w, h);
  }
  if (scale_ > 1) {
    const auto s = static_cast<unsigned>(scale_);
    // Source positions are given in enlarged units because the transform divides them again. At
    // scale 3, a part 4 wide at column 10 is read from 30 and drawn 12 wide at left + 30.
    XRenderComposite(display_, PictOpSrc, source_, None, TargetPicture(window), r.left * scale_,
                     r.top * scale_, 0, 0, left + r.left * scale_, top + r.top * scale_, w * s,
                     h * s);
  }
}

void X11Image::Blacken(Window window, int x, int y, int width, int height) {
  if (!display_ || width <= 0 || height <= 0) return;
  GC gc = DefaultGC(display_, DefaultScreen(display_));
  XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
  XFillRectangle(display_, window, gc, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
}

void X11Image::WaitIdle() {
  // The completions come in order; any other event stays in Xlib's queue for the loop. A
  // window destroyed behind our back gets no completion (the server answers BadDrawable), so
  // the wait is given up after a while rather than held for ever.
  constexpr int kGiveUpMs = 200;
  for (int waited = 0; outstanding_ > 0;) {
    XEvent e;
    const Bool found = XCheckIfEvent(
        display_, &e,
        [](Display*, XEvent* ev, XPointer self) -> Bool {
          return reinterpret_cast<X11Image*>(self)->Completes(*ev) ? True : False;
        },
        reinterpret_cast<XPointer>(this));
    if (found) continue;
    if (waited >= kGiveUpMs) {
      outstanding_ = 0;
      break;
    }
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, 5);
    // Counts 5 for each poll, however early it returns, so the limit is forty rounds without a
    // completion.
    waited += 5;
  }
}

bool X11Image::Completes(const XEvent& e) {
  if (!shared_ || e.type != completionType_) return false;
  // Images on the same connection share the event type; the segment tells whose completion this
  // is.
  if (reinterpret_cast<const XShmCompletionEvent&>(e).shmseg != shm_.shmseg) return false;
  // A completion can arrive after WaitIdle gave up and zeroed the count, which must not go
  // negative.
  if (outstanding_ > 0) --outstanding_;
  return true;
}

}  // namespace tk
