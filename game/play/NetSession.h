// The lockstep of a network game on the 30 ms tick: each side sends its input for tick
// t + D, and tick t runs only when both inputs for it are there. D follows the round trip;
// every packet repeats the inputs the other side has not confirmed, so a lost one costs
// nothing. Every 30 ticks both compare a hash of the state. Nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

#include "game/play/NetPacket.h"
#include "toolkit/Net.h"

namespace vorpa {

enum class NetRole : std::uint8_t { Host, Join };
enum class NetState : std::uint8_t { Connecting, Playing, Ended };
enum class NetEnd : std::uint8_t {
  None,
  Lost,          // nothing heard for kNetLostMs, or the other side left
  OtherVersion,  // the versions differ
  OtherLevels,   // the level files differ
  Disagree,      // the state hashes of one tick differ
};

constexpr std::uint16_t kNetDefaultPort = 7460;
constexpr std::int64_t kNetLostMs = 5000;
constexpr std::int64_t kNetHelloEveryMs = 200;
constexpr int kNetHashEvery = 30;
constexpr int kNetMinDelay = 2;
constexpr int kNetMaxDelay = 8;
constexpr int kNetTickMs = 30;

// What both sides compare before they play.
struct NetIdentity {
  std::array<char, kNetVersionSize> version{};
  std::uint64_t levelHash = 0;
};

class NetSession {
 public:
  // A host listens on its socket; a joining side calls host, with nonce naming this game.
  NetSession(tk::DatagramSocket& socket, NetRole role, const tk::NetAddress& host,
             const NetIdentity& mine, std::uint32_t nonce, std::int64_t nowMs);

  // Reads every waiting packet, greets when due, and notices silence.
  void Service(std::int64_t nowMs);

  NetRole Role() const { return role_; }
  NetState State() const { return state_; }
  NetEnd End() const { return end_; }
  // The tick whose hashes differed.
  std::uint32_t EndTick() const { return endTick_; }
  // The next tick to run.
  std::uint32_t Tick() const { return tick_; }
  int Delay() const { return delay_; }

  // This side's input, taken for every tick up to Tick() + Delay() not yet given one, and a
  // packet to the other side; whether any tick took it (none while the delay shrinks).
  bool SendInput(std::uint8_t bits, std::int64_t nowMs);
  // Whether both inputs of Tick() are there; when they are not and the other side has left,
  // the game has ended.
  bool Ready();
  // Player 1's (the host's) or player 2's input for Tick().
  std::uint8_t InputOf(int player) const;
  // Whether the tick about to end is one whose state both sides hash.
  bool HashDue() const { return (tick_ + 1) % kNetHashEvery == 0; }
  // Tick() has run; hash is the state's after it when HashDue().
  void Advance(std::uint64_t hash);
  // The ticks this side has given its input for, and whether the other side has them all.
  std::uint32_t InputsGiven() const { return localNext_; }
  bool AllConfirmed() const { return peerAck_ >= localNext_; }
  // The inputs the other side has not confirmed, again, with no new one.
  void Resend(std::int64_t nowMs);
  // This side leaves: the other is told.
  void Leave();

 private:
  static constexpr std::uint32_t kRing = 64;
  static constexpr std::uint32_t kNoTick = UINT32_MAX;
  static constexpr int kHashRing = 8;
  struct Checkpoint {
    std::uint32_t tick = kNoTick;
    std::uint64_t hash = 0;
  };

  void Receive(const tk::NetAddress& from, const NetPacket& p, std::int64_t nowMs);
  void Greeted(const NetPacket& p, std::int64_t nowMs);
  void TakeInputs(const NetPacket& p, std::int64_t nowMs);
  void Compare(std::uint32_t tick);
  void Finish(NetEnd end, std::uint32_t tick);
  void SendHello(NetPacketType type);
  void SendBye(NetByeReason reason, std::uint32_t tick);
  void Send(const NetPacket& p);
  NetPacket Stamp(NetPacketType type) const;

  tk::DatagramSocket& socket_;
  NetRole role_;
  NetState state_ = NetState::Connecting;
  NetEnd end_ = NetEnd::None;
  std::uint32_t endTick_ = 0;
  tk::NetAddress peer_;
  bool peerKnown_ = false;
  bool peerLeft_ = false;
  NetIdentity mine_;
  std::uint32_t session_ = 0;
  std::int64_t lastHeardMs_ = 0;
  std::int64_t lastHelloMs_ = 0;

  std::uint32_t tick_ = 0;
  int delay_ = kNetMinDelay;
  std::int64_t smoothedRttMs_ = -1;
  std::uint32_t sendSeq_ = 0;
  std::uint32_t lastSeqHeard_ = 0;
  std::uint32_t peerSentMs_ = 0;
  // Ours: every tick below localNext_ has one; the other side has those below peerAck_.
  std::array<std::uint8_t, kRing> local_{};
  std::uint32_t localNext_ = 0;
  std::uint32_t peerAck_ = 0;
  // Theirs: the tick each slot holds, and the first tick not yet had.
  std::array<std::uint8_t, kRing> remote_{};
  std::array<std::uint32_t, kRing> remoteTick_{};
  std::uint32_t remoteNext_ = 0;
  std::array<Checkpoint, kHashRing> ownHashes_{};
  std::array<Checkpoint, kHashRing> peerHashes_{};
  Checkpoint latestOwn_;
};

}  // namespace vorpa
