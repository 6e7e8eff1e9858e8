// The background window: black, borderless, out of sight in a window, behind everything in
// full-screen play. Being the first window created, it is the application's main window.
#pragma once

#include "toolkit/Form.h"

namespace vorpa {

class TBgnd : public tk::Form {
 public:
  explicit TBgnd(tk::Application& app);
  void HandleCreate() override { FormCreate(); }
  void HandlePaint() override;
  void FormCreate();
};

}  // namespace vorpa
