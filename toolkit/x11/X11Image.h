// A window's picture on the X server's side: an XImage in the server's pixel format, shared with
// the server through MIT-SHM where it can, else sent with XPutImage. Where the server has
// XRender, a picture shown larger is scaled by the server (nearest pixel, whole factors): the
// image and what is sent stay at the picture's own size. Included by toolkit/x11's own files
// only, after the toolkit's headers (X's define None, Bool and Status).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <cstddef>
#include <cstdint>

#include "toolkit/Surface.h"

namespace tk {

class X11Image {
 public:
  X11Image() = default;
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;
  ~X11Image();

  // Made (again) for a picture of this size shown at factor k: the picture's own size where the
  // server scales (ServerScale() == k), else k times it; shared memory when useShm and the
  // server takes it. False when no image can be made.
  bool Fit(Display* display, int width, int height, int k, bool useShm);
  bool Fits(const Display* display, int width, int height, int k) const {
    return image_ && display == display_ && width == pictureWidth_ && height == pictureHeight_ &&
           k == factor_;
  }
  // Image pixels per picture pixel: 1 where the server scales, else the factor.
  int PixelScale() const { return factor_ / scale_; }
  void Free();
  bool Valid() const { return image_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Shared() const { return shared_; }
  int ServerScale() const { return scale_; }
  // Pixels are 0x00RRGGBB in 32 bits, as our pictures hold them: rows are copied as they are.
  bool Native() const { return native_; }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(image_->data +
                                            static_cast<long>(y) * image_->bytes_per_line);
  }
  // Bytes from one row to the next.
  std::ptrdiff_t Pitch() const { return image_->bytes_per_line; }
  // Sets one pixel where the format is not Native().
  void Put(int x, int y, std::uint32_t rgb);

  // Rows fromRow..toRow-1 (all columns) to the window at (left, top + row * ServerScale()).
  void Show(Window window, int left, int top, int fromRow, int toRow) {
    const Rect rows{0, fromRow, width_, toRow};
    ShowRects(window, left, top, &rows, 1);
  }
  // Parts of the image to the window at (left, top), each scaled as Show does.
  void ShowRects(Window window, int left, int top, const Rect* rects, int count);
  // Black over a part of the window (what a scaled picture does not cover).
  void Blacken(Window window, int x, int y, int width, int height);
  // Before the pixels are written again: the server has finished reading the last Show.
  void WaitIdle();
  // Its window is gone: no Show is waited for any more.
  void Abandon() {
    outstanding_ = 0;
    target_ = 0;
    targetPicture_ = 0;  // the server freed it with its window
    Free();
  }
  // The server's word that a shared image's Show is done (ShmCompletion).
  bool Completes(const XEvent& e);

 private:
  bool Resize(Display* display, int width, int height, bool useShm, int serverScale);
  // The image's pixels in a segment the server attaches too; false when it cannot.
  bool AttachShared(Display* display, int height);
  // The server's copy of the image, to scale from; false where the server has no XRender.
  bool MakeScaler(int scale);
  Rect Clipped(const Rect& r) const;
  // One part within the image; completion asks the server's word that it has read it.
  void Put(Window window, int left, int top, const Rect& r, bool completion);
  // The window as XRender's destination, made once per window.
  Picture TargetPicture(Window window);

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
  bool native_ = false;
  int width_ = 0;
  int height_ = 0;
  int outstanding_ = 0;  // Shows the server has not yet reported done
  int completionType_ = -1;
  int scale_ = 1;
  int factor_ = 1;  // the picture's scale on the screen
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  Pixmap pixmap_ = 0;   // the image's pixels on the server, when it scales
  Picture source_ = 0;  // the pixmap, read through the scaling transform
  Window target_ = 0;
  Picture targetPicture_ = 0;
};

}  // namespace tk
