// A headless platform that writes down, in order, what the game asks of it.
#pragma once

#include <string>
#include <vector>

#include "toolkit/headless/HeadlessBackend.h"

namespace shelltest {

class RecordingPlatform : public tk::HeadlessBackend {
 public:
  RecordingPlatform();

  std::vector<std::string> log;

  // A music library whose functions log "initTonrix", "playModule title.mod" and
  // "shutdownTonrix". Functions not in present are missing from it.
  void OfferMusic(bool initSucceeds = true, const std::vector<std::string>& present = {
                                                "initTonrix", "playModule", "shutdownTonrix"});

  tk::WindowId CreateWindow(const tk::WindowState& state) override;
  void DestroyWindow(tk::WindowId id) override;
  tk::MsgResult MessageBox(tk::WindowId owner, std::string_view text, std::string_view caption,
                           tk::MsgIcon icon, tk::MsgButtons buttons) override;
  tk::DisplayMode CurrentDisplayMode() override;
  int ChangeDisplayMode(const tk::DisplayMode& mode) override;
  int ShowCursor(bool show) override;

  // Set to log CurrentDisplayMode calls as well.
  bool logModeQueries = false;
};

}  // namespace shelltest
