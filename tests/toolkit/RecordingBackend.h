// The headless backend keeping the last frame each window presented.
#pragma once

#include <map>

#include "toolkit/headless/HeadlessBackend.h"

namespace tk::testing {

class RecordingBackend : public HeadlessBackend {
 public:
  std::map<WindowId, Surface> shown;
  void Present(WindowId id, const Surface& client) override {
    HeadlessBackend::Present(id, client);
    shown[id] = client;
  }
};

}  // namespace tk::testing
