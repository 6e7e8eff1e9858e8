/*
 * Runs one side of a two-player lockstep: greet, exchange inputs tick by tick, compare state
 * hashes, end. Service feeds each well-formed packet through Receive, which moves the state from
 * Connecting to Playing and stores the other side's inputs. For each tick the caller gives its
 * input with SendInput, asks Ready, reads InputOf for both players, and then calls Advance. Inputs
 * lie in rings of 64 slots indexed by tick, so an old tick's slot is used again. Ended is final.
 */
#include "game/play/NetSession.h"

#include <algorithm>

namespace vorpa {

NetSession::NetSession(tk::DatagramSocket& socket, NetRole role, const tk::NetAddress& host,
                       const NetIdentity& mine, std::uint32_t nonce, std::int64_t nowMs)
    : socket_(socket), role_(role), mine_(mine), lastHeardMs_(nowMs) {
  // Without this, the zeros in remoteTick_ would make tick 0 count as received.
  remoteTick_.fill(kNoTick);
  if (role_ == NetRole::Join) {
    peer_ = host;
    peerKnown_ = true;
    session_ = nonce;
    SendHello(NetPacketType::Hello);
    lastHelloMs_ = nowMs;
  }
}

NetPacket NetSession::Stamp(NetPacketType type) const {
  NetPacket p;
  p.type = type;
  p.session = session_;
  return p;
}

void NetSession::Send(const NetPacket& p) {
  std::uint8_t bytes[kNetMaxPacket];
  const std::size_t n = WritePacket(p, bytes);
  socket_.Send(peer_, bytes, n);
}

void NetSession::SendHello(NetPacketType type) {
  NetPacket p = Stamp(type);
  p.version = mine_.version;
  p.levelHash = mine_.levelHash;
  Send(p);
}

void NetSession::SendBye(NetByeReason reason, std::uint32_t tick) {
  NetPacket p = Stamp(NetPacketType::Bye);
  p.reason = reason;
  p.byeTick = tick;
  // Three times, as nothing else confirms it.
  for (int i = 0; i < 3; ++i) Send(p);
}

void NetSession::Service(std::int64_t nowMs) {
  std::uint8_t bytes[kNetMaxPacket + 1];
  tk::NetAddress from;
  // Bounded, so a flood cannot hold the game in here.
  for (int i = 0; i < 256 && state_ != NetState::Ended; ++i) {
    const int n = socket_.Receive(from, bytes, sizeof(bytes));
    if (n < 0) break;
    NetPacket p;
    if (ReadPacket(bytes, static_cast<std::size_t>(n), p)) Receive(from, p, nowMs);
  }
  if (state_ == NetState::Ended) return;
  if (state_ == NetState::Connecting && role_ == NetRole::Join &&
      nowMs - lastHelloMs_ >= kNetHelloEveryMs) {
    SendHello(NetPacketType::Hello);
    lastHelloMs_ = nowMs;
  }
  // A host waits for its player as long as it takes.
  const bool waiting = state_ == NetState::Connecting && role_ == NetRole::Host;
  // Judged after the reading above, so packets that waited through a stall still count as heard.
  if (!waiting && nowMs - lastHeardMs_ > kNetLostMs) Finish(NetEnd::Lost, tick_);
}

void NetSession::Receive(const tk::NetAddress& from, const NetPacket& p, std::int64_t nowMs) {
  // The first Hello binds the host to its sender and session for good, even when Greeted then
  // refuses it.
  if (role_ == NetRole::Host && !peerKnown_) {
    if (p.type != NetPacketType::Hello) return;
    peer_ = from;
    peerKnown_ = true;
    session_ = p.session;
  }
  // Only the one joined peer, in this game, is heard.
  if (!(from == peer_) || p.session != session_) return;
  switch (p.type) {
    case NetPacketType::Hello:
      if (role_ != NetRole::Host) return;
      // A repeated greeting: our answer was lost.
      SendHello(NetPacketType::Welcome);
      if (state_ == NetState::Connecting) Greeted(p, nowMs);
      break;
    case NetPacketType::Welcome:
      if (role_ == NetRole::Join && state_ == NetState::Connecting) Greeted(p, nowMs);
      break;
    case NetPacketType::Inputs:
      // Inputs that overtake the Welcome are dropped here; they come again, as they stay
      // unconfirmed.
      if (state_ == NetState::Playing) TakeInputs(p, nowMs);
      break;
    case NetPacketType::Bye:
      lastHeardMs_ = nowMs;
      // A side that leaves has sent its inputs ahead: they are played up to the last one.
      if (p.reason == NetByeReason::Quit) {
        // The state stays Playing; Ready ends the game once the stored inputs run out.
        peerLeft_ = true;
      } else {
        Finish(NetEnd::Disagree, p.byeTick);
      }
      break;
  }
}

void NetSession::Greeted(const NetPacket& p, std::int64_t nowMs) {
  lastHeardMs_ = nowMs;
  const bool sameVersion = p.version == mine_.version;
  if (!sameVersion || p.levelHash != mine_.levelHash) {
    // The refusal is the answer itself; twice more, as nothing confirms it.
    if (role_ == NetRole::Host) {
      SendHello(NetPacketType::Welcome);
      SendHello(NetPacketType::Welcome);
    }
    Finish(sameVersion ? NetEnd::OtherLevels : NetEnd::OtherVersion, 0);
    return;
  }
  state_ = NetState::Playing;
  // The first ticks, before any input could arrive, are nobody's.
  localNext_ = static_cast<std::uint32_t>(kNetMinDelay);
}

void NetSession::TakeInputs(const NetPacket& p, std::int64_t nowMs) {
  if (p.seq <= lastSeqHeard_) return;  // a replay, or overtaken by a newer one
  lastSeqHeard_ = p.seq;
  lastHeardMs_ = nowMs;
  peerSentMs_ = p.sentMs;
  // Never back, and never past what was given: with localNext_ 12, an ack of 50 counts as 12. A
  // larger value would make the count in Resend wrap.
  peerAck_ = std::max(peerAck_, std::min(p.ack, localNext_));
  if (p.echoMs != 0) {
    // Unsigned, so the difference survives the 32-bit clock wrapping. With 80 smoothed, a sample
    // of 160 gives (560 + 160) / 8 = 90.
    const auto rtt = static_cast<std::uint32_t>(static_cast<std::uint32_t>(nowMs) - p.echoMs);
    if (rtt < 10000) {
      smoothedRttMs_ = smoothedRttMs_ < 0 ? rtt : (7 * smoothedRttMs_ + rtt) / 8;
    }
  }
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const std::uint32_t t = p.firstTick + i;
    // Ticks already had keep their first input. At tick 100, tick 164 would land in slot 36 and
    // overwrite the input about to be played.
    if (t < remoteNext_ || t >= tick_ + kRing) continue;
    remote_[t % kRing] = p.inputs[i];
    remoteTick_[t % kRing] = t;
  }
  while (remoteTick_[remoteNext_ % kRing] == remoteNext_) ++remoteNext_;
  if (p.hashTick != 0) {
    peerHashes_[(p.hashTick / kNetHashEvery) % kHashRing] = {p.hashTick, p.hash};
    Compare(p.hashTick);
  }
}

void NetSession::Compare(std::uint32_t tick) {
  const auto slot = (tick / kNetHashEvery) % kHashRing;
  const Checkpoint& own = ownHashes_[slot];
  const Checkpoint& peer = peerHashes_[slot];
  // Runs when either side's hash comes in; the tick tests skip a slot that still holds an older
  // checkpoint, such as 30 where 270 belongs.
  if (own.tick == tick && peer.tick == tick && own.hash != peer.hash) {
    Finish(NetEnd::Disagree, tick);
    SendBye(NetByeReason::Disagree, tick);
  }
}

bool NetSession::SendInput(std::uint8_t bits, std::int64_t nowMs) {
  if (state_ != NetState::Playing) return false;
  // At tick 11 with ticks up to 13 given, a delay of 2 takes nothing, 3 fills tick 14, and 4 fills
  // 14 and 15 with the same bits.
  const std::uint32_t last = tick_ + static_cast<std::uint32_t>(delay_);
  const bool taken = localNext_ <= last;
  for (; localNext_ <= last; ++localNext_) local_[localNext_ % kRing] = bits;
  Resend(nowMs);
  return taken;
}

void NetSession::Resend(std::int64_t nowMs) {
  if (state_ != NetState::Playing) return;
  NetPacket p = Stamp(NetPacketType::Inputs);
  p.seq = ++sendSeq_;
  // Never 0, which stands for "none yet".
  p.sentMs = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(nowMs));
  p.echoMs = peerSentMs_;
  p.ack = remoteNext_;
  // With localNext_ 14 and peerAck_ 11, ticks 11 to 13 go out. The min keeps the subtraction from
  // wrapping in the first 32 ticks.
  const std::uint32_t first =
      std::max(peerAck_, localNext_ - std::min<std::uint32_t>(localNext_, kNetInputsPerPacket));
  p.firstTick = first;
  p.count = static_cast<std::uint8_t>(localNext_ - first);
  if (p.count == 0) {
    // All confirmed: the latest again, so that the packet carries one.
    p.firstTick = localNext_ - 1;
    p.count = 1;
  }
  for (std::uint32_t i = 0; i < p.count; ++i) p.inputs[i] = local_[(p.firstTick + i) % kRing];
  p.hashTick = latestOwn_.tick == kNoTick ? 0 : latestOwn_.tick;
  p.hash = latestOwn_.tick == kNoTick ? 0 : latestOwn_.hash;
  Send(p);
}

bool NetSession::Ready() {
  // Tests only the other side's input: SendInput must have covered this tick, or InputOf reads a
  // stale slot.
  const bool ready = state_ == NetState::Playing && remoteNext_ > tick_;
  if (!ready && peerLeft_) Finish(NetEnd::Lost, tick_);
  return ready;
}

std::uint8_t NetSession::InputOf(int player) const {
  const bool mine = (player == 1) == (role_ == NetRole::Host);
  return mine ? local_[tick_ % kRing] : remote_[tick_ % kRing];
}

void NetSession::Advance(std::uint64_t hash) {
  // Read before tick_ moves: HashDue looks at tick_ + 1, so running tick 29 makes checkpoint 30.
  const bool due = HashDue();
  ++tick_;
  if (due) {
    latestOwn_ = {tick_, hash};
    ownHashes_[(tick_ / kNetHashEvery) % kHashRing] = latestOwn_;
    Compare(tick_);
  }
  // One step a tick towards the delay the round trip asks for: half of it, and a tick to spare.
  if (smoothedRttMs_ >= 0) {
    // A round trip of 90 ms gives (45 + 59) / 30 = 3 ticks; 0 gives 1, raised to 2; 600 gives 11,
    // cut to 8.
    const int wanted =
        std::clamp(static_cast<int>((smoothedRttMs_ / 2 + 2 * kNetTickMs - 1) / kNetTickMs),
                   kNetMinDelay, kNetMaxDelay);
    delay_ += wanted > delay_ ? 1 : wanted < delay_ ? -1 : 0;
  }
}

void NetSession::Leave() {
  // A host nobody has joined has no address to tell, and stays Connecting.
  if (state_ == NetState::Ended || !peerKnown_) return;
  SendBye(NetByeReason::Quit, tick_);
  Finish(NetEnd::Lost, tick_);
}

void NetSession::Finish(NetEnd end, std::uint32_t tick) {
  // The first ending stands; later ones cannot change its reason or tick.
  if (state_ == NetState::Ended) return;
  state_ = NetState::Ended;
  end_ = end;
  endTick_ = tick;
}

}  // namespace vorpa
