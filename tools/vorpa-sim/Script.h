// Carries out a script's commands on the running game, from inside its message loop.
#pragma once

#include <cstdint>
#include <istream>
#include <set>
#include <string>
#include <string_view>

#include "toolkit/headless/HeadlessBackend.h"

namespace sim {

class Script {
 public:
  Script(std::istream& in, tk::HeadlessBackend& platform) : in_(in), platform_(platform) {}

  // The backend's idle hook: carries out lines until one leaves work for the loop (time to
  // pass, events, calls). At the end of the script the game window is closed, once: a game
  // that refuses is an error and the program ends. false once the close has been asked for and
  // there is nothing more.
  bool Step();
  // After the program has ended: every remaining command is one that cannot be carried out.
  void RejectRest();
  bool Failed() const { return failed_; }

 private:
  // true when the loop has work to do.
  bool Execute(std::string_view command, std::string_view args);
  void Error(const std::string& text);
  bool NextLine(std::string& line);
  // true while `net N` still has ticks to wait for.
  bool NetStep();

  std::istream& in_;
  tk::HeadlessBackend& platform_;
  int lineNumber_ = 0;
  bool closeAsked_ = false;
  bool endClosed_ = false;  // the end of the script has closed the window once
  bool failed_ = false;
  // The network game's tick `net` runs to, and until when on the clock it may take.
  bool netPending_ = false;
  std::uint32_t netTarget_ = 0;
  std::int64_t netDeadlineMs_ = 0;
  // Keys down and not yet up: a further down is the keyboard's auto-repeat.
  std::set<std::uint16_t> held_;
};

// {"event": "messagebox", ...} for a box as it was answered.
std::string MessageBoxEvent(const tk::HeadlessBackend::MessageBoxRecord& box);

// Prints one line and flushes, so a reader sees events as they happen.
void EmitLine(const std::string& line);

// "F1", "ESC", "SPACE" ... a single letter or digit, or a decimal virtual-key code.
bool ParseKey(std::string_view text, std::uint16_t& key);

}  // namespace sim
