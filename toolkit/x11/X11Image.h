// A window's picture on the X server's side: an XImage in the server's pixel format, shared with
// the server through MIT-SHM where it can, else sent with XPutImage. Included by toolkit/x11's
// own files only, after the toolkit's headers (X's define None, Bool and Status).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>

namespace tk {

class X11Image {
 public:
  X11Image() = default;
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;
  ~X11Image();

  // Made (again) at this size; shared memory when useShm and the server takes it. False when
  // no image can be made.
  bool Resize(Display* display, int width, int height, bool useShm);
  void Free();
  bool Valid() const { return image_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Shared() const { return shared_; }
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

  // Rows top..bottom-1 (all columns) to the window at (left, top + row).
  void Show(Window window, int left, int top, int fromRow, int toRow);
  // Before the pixels are written again: the server has finished reading the last Show.
  void WaitIdle();
  // Its window is gone: no Show is waited for any more.
  void Abandon() {
    outstanding_ = 0;
    Free();
  }
  // The server's word that a shared image's Show is done (ShmCompletion).
  bool Completes(const XEvent& e);

 private:
  // The image's pixels in a segment the server attaches too; false when it cannot.
  bool AttachShared(Display* display, int height);

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
  bool native_ = false;
  int width_ = 0;
  int height_ = 0;
  int outstanding_ = 0;  // Shows the server has not yet reported done
  int completionType_ = -1;
};

}  // namespace tk
