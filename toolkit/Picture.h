// A picture component: a bitmap with its canvas, which a form can show as a child control.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Surface.h"

namespace tk {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  Surface bitmap;
  Canvas canvas{bitmap};
  // As a child control of a form: where it sits in the client area and whether it shows.
  // A visible control covers the form's own client pixels beneath it (clipped to its size).
  bool Visible = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

}  // namespace tk
