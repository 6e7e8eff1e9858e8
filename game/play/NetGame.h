// The network game on the game window: the lockstep session fed from this side's keys and
// first stick, and each tick's inputs of both players handed to the game as the keys of a
// local two-player game (player 1 the arrows, player 2 W, A, S, D).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/play/NetSession.h"
#include "toolkit/Net.h"

namespace vorpa {

class TForm1;

class NetGame {
 public:
  // host: the address a joining side calls (unused by a host).
  NetGame(std::unique_ptr<tk::DatagramSocket> socket, NetRole role, const tk::NetAddress& host,
          std::string version);
  ~NetGame();
  NetGame(const NetGame&) = delete;
  NetGame& operator=(const NetGame&) = delete;

  // Timer1: true when the network game has taken the tick (waiting, playing or just ended).
  bool Tick(TForm1& form);
  // A key of this side: true when it is the network game's to send rather than the window's.
  bool TakeKey(std::uint16_t key, bool down);
  // Connecting or playing: the sticks are read by the network game alone.
  bool Running() const { return !finished_; }
  // The tick the network game has reached.
  std::uint32_t NetTick() const { return session_ ? session_->Tick() : 0; }
  // How long a tick waits for the other side (vorpa-sim, whose time is not the clock's).
  int stallWaitMs = 0;
  // Told the tick and both players' inputs whenever either changes (vorpa-sim's record).
  std::function<void(std::uint32_t tick, std::uint8_t player1, std::uint8_t player2)> onInputs;

 private:
  void Begin(TForm1& form);
  std::uint8_t LocalInput(TForm1& form) const;
  void ApplyInputs(TForm1& form);
  void KeepPumping(TForm1& form);
  void Finish(TForm1& form);

  std::unique_ptr<tk::DatagramSocket> socket_;
  NetRole role_;
  tk::NetAddress host_;
  std::string version_;
  std::optional<NetSession> session_;
  bool started_ = false;
  bool finished_ = false;
  bool applying_ = false;
  bool gameStopped_ = false;  // the game has stopped Timer1, which the network keeps running
  std::uint8_t held_ = 0;
  std::uint8_t pressed_ = 0;  // pressed since the last tick took the input, held or not
  std::uint8_t previous_[3] = {0, 0, 0};
};

}  // namespace vorpa
