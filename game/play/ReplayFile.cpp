/*
 * Turns a game's inputs into bytes and such bytes back into a replay. ReadReplay runs one Reader
 * over the buffer: the header, then the checks of version and level hash, then record after record
 * until the end record, the last byte or a bad record. The Write functions lay down the same
 * fields in the same order, so a change on one side needs its twin on the other. Records hold tick
 * differences, which ReadRecord adds up into absolute ticks.
 */
#include "game/play/ReplayFile.h"

#include <algorithm>
#include <cstring>

#include "game/play/ByteWriter.h"

namespace vorpa {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'R', 'E', 'P'};

using Writer = ByteWriter;

// Reads forward; once anything is missing or malformed every later read fails too.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == size_; }
  std::uint8_t Byte() {
    if (!ok_ || pos_ >= size_) {
      ok_ = false;
      return 0;
    }
    return data_[pos_++];
  }
  std::uint64_t Fixed(int bytes) {
    std::uint64_t v = 0;
    // Lowest byte first: 0x34 then 0x12 give 0x1234. The cast comes before the shift because
    // shifts of up to 56 bits need the 64-bit type.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return v;
  }
  std::uint32_t Varint() {
    std::uint64_t v = 0;
    // Seven bits a byte, lowest first, the top bit saying that more follow: 0xAC 0x02 gives 44 +
    // (2 << 7) = 300. A fifth byte that still asks for more is refused after the loop.
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = Byte();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) {
        // The fifth byte reaches bits 28 to 34, so the sum can pass 32 bits; that counts as
        // malformed.
        if (v > UINT32_MAX) ok_ = false;
        return static_cast<std::uint32_t>(v);
      }
    }
    ok_ = false;
    return 0;
  }
  std::string_view Text(std::size_t n) {
    // Compared with the bytes left, since pos_ + n could wrap for a huge n; pos_ never passes
    // size_, so the subtraction cannot.
    if (!ok_ || size_ - pos_ < n) {
      ok_ = false;
      return {};
    }
    const auto* start = reinterpret_cast<const char*>(data_ + pos_);
    pos_ += n;
    // A view into the caller's bytes, good only while they live; ReadHeader copies it at once
    // through SetVersion.
    return {start, n};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

bool ReadHeader(Reader& in, ReplayHeader& h) {
  for (const std::uint8_t m : kMagic) {
    if (in.Byte() != m) return false;
  }
  if (in.Byte() != kReplayFormat) return false;
  const std::uint8_t length = in.Byte();
  if (length > kReplayMaxVersion) return false;
  h.SetVersion(in.Text(length));
  h.levelHash = in.Fixed(8);
  h.startKey = static_cast<std::uint16_t>(in.Fixed(2));
  h.startLevel = in.Byte();
  for (std::uint16_t& key : h.keys) key = static_cast<std::uint16_t>(in.Fixed(2));
  h.randSeed = static_cast<std::uint32_t>(in.Fixed(4));
  h.stickKeys = in.Byte();
  h.arrowKeys = in.Byte();
  // Kept as the raw byte so that the check at the end can refuse a value other than 0 and 1.
  const std::uint8_t steering = in.Byte();
  h.joystickSteering = steering == 1;
  h.startStick = in.Byte();
  const bool startKnown = h.startKey == tk::vk::F1 || h.startKey == tk::vk::F2 ||
                          h.startKey == tk::vk::F3 || h.startKey == tk::vk::F4;
  // A pad's button starts a one-player game at level 1.
  const bool stickKnown =
      h.startStick == 0 || (h.startStick <= 2 && h.startKey == tk::vk::F1 && h.startLevel == 1);
  // Reads past a cut return zeros without stopping, so Ok() decides here whether the fields were
  // really there.
  return in.Ok() && startKnown && stickKnown && h.startLevel >= 1 && h.stickKeys <= 15 &&
         h.arrowKeys <= 3 && steering <= 1;
}

// One record onto replay; false when it is cut or malformed.
bool ReadRecord(Reader& in, std::uint32_t& tick, ReplayContents& replay) {
  ReplayEvent e;
  e.kind = static_cast<ReplayKind>(in.Byte());
  const std::uint32_t since = in.Varint();
  // Keeps the sum below from wrapping: at tick 4294967290 a difference of 10 is refused, as only 5
  // are left.
  if (!in.Ok() || since > UINT32_MAX - tick) return false;
  e.tick = tick + since;
  switch (e.kind) {
    case ReplayKind::KeyDown:
    case ReplayKind::KeyUp: {
      e.key = static_cast<std::uint16_t>(in.Fixed(2));
      if (e.kind == ReplayKind::KeyDown) {
        const std::uint8_t repeat = in.Byte();
        if (repeat > 1) return false;
        e.repeat = repeat == 1;
      }
      break;
    }
    case ReplayKind::Stick: {
      // Bit 0 is the stick and bit 1 its presence: 3 is stick 1 present, 1 is stick 1 gone.
      const std::uint8_t which = in.Byte();
      if (which > 3) return false;
      e.stick = which & 1;
      e.present = (which & 2) != 0;
      e.x = in.Varint();
      e.buttons = in.Varint();
      if (e.x > 65535) return false;
      break;
    }
    case ReplayKind::Mark: break;
    case ReplayKind::End: {
      ReplayEnd end;
      end.reached = true;
      end.tick = e.tick;
      const std::uint8_t hashed = in.Byte();
      if (hashed > 1) return false;
      end.hashed = hashed == 1;
      end.score = in.Varint();
      end.rulesHash = in.Fixed(8);
      end.frameHash = in.Fixed(8);
      // Nothing follows the end.
      if (!in.Ok() || !in.AtEnd()) return false;
      replay.end = end;
      tick = e.tick;
      return true;
    }
    default: return false;
  }
  // A record cut in its values is dropped here, before tick and events change.
  if (!in.Ok()) return false;
  tick = e.tick;
  replay.events.push_back(e);
  return true;
}

}  // namespace

void ReplayHeader::SetVersion(std::string_view text) {
  // Longer text is cut to the array's 64 characters; no zero ends it, so versionLength alone says
  // where it stops.
  versionLength = static_cast<std::uint8_t>(std::min(text.size(), kReplayMaxVersion));
  std::copy_n(text.data(), versionLength, version.begin());
}

std::uint32_t ReplayContents::Ticks() const {
  if (end.reached) return end.tick;
  // Ticks never decrease from record to record, so the last event has the highest.
  return events.empty() ? 0 : events.back().tick;
}

ReplayContents ReadReplay(const std::uint8_t* data, std::size_t size, std::string_view version,
                          std::uint64_t levelHash) {
  ReplayContents replay;
  Reader in(data, size);
  if (!ReadHeader(in, replay.header)) return replay;
  // The version first: another version may hash its levels another way.
  if (replay.header.Version() != version) {
    replay.status = ReplayStatus::OtherVersion;
    return replay;
  }
  if (replay.header.levelHash != levelHash) {
    replay.status = ReplayStatus::OtherLevels;
    return replay;
  }
  replay.status = ReplayStatus::Ok;
  std::uint32_t tick = 0;
  // Records carry no length, so nothing after a bad one could be found again. The loop stops there
  // with the status still Ok and end.reached false.
  while (!in.AtEnd() && !replay.end.reached && ReadRecord(in, tick, replay)) {
  }
  return replay;
}

const char* ReplayRefusal(ReplayStatus status) {
  switch (status) {
    case ReplayStatus::Ok: return nullptr;
    case ReplayStatus::OtherVersion:
      return "This replay was recorded with another version of the game.";
    case ReplayStatus::OtherLevels: return "This replay was recorded with other levels.";
    case ReplayStatus::Missing: return "There is no replay to watch.";
    default: return "This file is not a replay of the game.";
  }
}

std::size_t WriteReplayHeader(const ReplayHeader& h, std::uint8_t* out) {
  Writer w(out);
  for (const std::uint8_t m : kMagic) w.Byte(m);
  w.Byte(kReplayFormat);
  w.Byte(h.versionLength);
  for (std::size_t i = 0; i < h.versionLength; ++i) w.Byte(static_cast<std::uint8_t>(h.version[i]));
  w.Fixed(h.levelHash, 8);
  w.Fixed(h.startKey, 2);
  w.Byte(h.startLevel);
  for (const std::uint16_t key : h.keys) w.Fixed(key, 2);
  w.Fixed(h.randSeed, 4);
  w.Byte(h.stickKeys);
  w.Byte(h.arrowKeys);
  w.Byte(h.joystickSteering ? 1 : 0);
  w.Byte(h.startStick);
  return w.Size();
}

// The event's own tick is not written; sinceLast stands in for it, so the caller must keep the
// tick of the record before.
std::size_t WriteReplayEvent(const ReplayEvent& e, std::uint32_t sinceLast, std::uint8_t* out) {
  Writer w(out);
  w.Byte(static_cast<std::uint8_t>(e.kind));
  w.Varint(sinceLast);
  switch (e.kind) {
    case ReplayKind::KeyDown:
      w.Fixed(e.key, 2);
      w.Byte(e.repeat ? 1 : 0);
      break;
    case ReplayKind::KeyUp: w.Fixed(e.key, 2); break;
    case ReplayKind::Stick:
      w.Byte(static_cast<std::uint8_t>((e.stick & 1) | (e.present ? 2 : 0)));
      w.Varint(e.x);
      w.Varint(e.buttons);
      break;
    default: break;
  }
  return w.Size();
}

// The longest record, at most 28 bytes with both varints at five, which is what kReplayMaxRecord
// allows for.
std::size_t WriteReplayEnd(const ReplayEnd& end, std::uint32_t sinceLast, std::uint8_t* out) {
  Writer w(out);
  w.Byte(static_cast<std::uint8_t>(ReplayKind::End));
  w.Varint(sinceLast);
  w.Byte(end.hashed ? 1 : 0);
  w.Varint(end.score);
  w.Fixed(end.rulesHash, 8);
  w.Fixed(end.frameHash, 8);
  return w.Size();
}

}  // namespace vorpa
