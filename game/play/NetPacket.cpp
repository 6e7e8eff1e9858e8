/*
 * Turns a NetPacket into datagram bytes and back. Both directions share one layout: a nine-byte
 * header of magic, type and session, then a body set by the type. WritePacket and ReadPacket must
 * take the fields in the same order, as nothing in the bytes names them. Reading settles the size
 * before it touches a body, and only then checks the values.
 */
#include "game/play/NetPacket.h"

#include <algorithm>

#include "game/play/ByteWriter.h"

namespace vorpa {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'M', 'V', 'N', 1};
constexpr std::size_t kHeader = kMagic.size() + 1 + 4;
constexpr std::size_t kHelloSize = kHeader + kNetVersionSize + 8;
// Everything in an Inputs packet but the inputs themselves: 9 + 20 + 1 + 4 + 8 = 42 bytes, so 43
// to 74 in all with 1 to 32 inputs.
constexpr std::size_t kInputsFixed = kHeader + 5 * 4 + 1 + 4 + 8;
constexpr std::size_t kByeSize = kHeader + 1 + 4;
static_assert(kInputsFixed + kNetInputsPerPacket <= kNetMaxPacket);
// Has to equal kNetHashEvery in NetSession.h, or ReadPacket could drop Inputs packets that carry a
// good hash.
constexpr int kHashEvery = 30;

using Writer = ByteWriter;

// Byte makes no bounds check: ReadPacket compares the size with the packet's type before it reads
// a body.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return data_[n_++]; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    // Least significant byte first, so 44, 1, 0, 0 gives 300. The cast comes before the shift, as
    // a byte would otherwise shift as a signed int.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return v;
  }
  std::size_t Left() const { return size_ - n_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t n_ = 0;
};

// Printable ASCII, then NULs only.
bool VersionWellFormed(const std::array<char, kNetVersionSize>& v) {
  std::size_t i = 0;
  while (i < v.size() && v[i] >= 0x20 && v[i] < 0x7F) ++i;
  // A version that fills all 16 bytes has no NUL and passes; one that starts with NUL leaves i at
  // 0 and fails.
  return i > 0 && std::all_of(v.begin() + static_cast<std::ptrdiff_t>(i), v.end(),
                              [](char c) { return c == 0; });
}

}  // namespace

std::array<char, kNetVersionSize> NetVersion(std::string_view version) {
  std::array<char, kNetVersionSize> v{};
  // Versions that differ only after the 16th byte come out equal.
  std::copy_n(version.begin(), std::min(version.size(), v.size()), v.begin());
  return v;
}

std::size_t WritePacket(const NetPacket& p, std::uint8_t (&out)[kNetMaxPacket]) {
  Writer w(out);
  for (std::uint8_t b : kMagic) w.Byte(b);
  w.Byte(static_cast<std::uint8_t>(p.type));
  w.U32(p.session);
  switch (p.type) {
    case NetPacketType::Hello:
    case NetPacketType::Welcome:
      for (char c : p.version) w.Byte(static_cast<std::uint8_t>(c));
      w.U64(p.levelHash);
      break;
    case NetPacketType::Inputs: {
      w.U32(p.seq);
      w.U32(p.sentMs);
      w.U32(p.echoMs);
      w.U32(p.ack);
      w.U32(p.firstTick);
      // Held to 32, which bounds both the read of inputs and the length the assertion above allows
      // for.
      const std::uint8_t count = std::min<std::uint8_t>(p.count, kNetInputsPerPacket);
      w.Byte(count);
      for (int i = 0; i < count; ++i) w.Byte(p.inputs[static_cast<std::size_t>(i)]);
      w.U32(p.hashTick);
      w.U64(p.hash);
      break;
    }
    case NetPacketType::Bye:
      w.Byte(static_cast<std::uint8_t>(p.reason));
      w.U32(p.byeTick);
      break;
  }
  return w.Size();
}

bool ReadPacket(const std::uint8_t* data, std::size_t size, NetPacket& p) {
  // The size test comes first, so the comparison never reads past a short datagram.
  if (size < kHeader || size > kNetMaxPacket || !std::equal(kMagic.begin(), kMagic.end(), data)) {
    return false;
  }
  Reader r(data + kMagic.size(), size - kMagic.size());
  const std::uint8_t type = r.Byte();
  p = NetPacket{};
  p.session = r.U32();
  switch (type) {
    case static_cast<std::uint8_t>(NetPacketType::Hello):
    case static_cast<std::uint8_t>(NetPacketType::Welcome):
      if (size != kHelloSize) return false;
      p.type = static_cast<NetPacketType>(type);
      for (char& c : p.version) c = static_cast<char>(r.Byte());
      p.levelHash = r.U64();
      return VersionWellFormed(p.version);
    case static_cast<std::uint8_t>(NetPacketType::Inputs): {
      if (size < kInputsFixed + 1) return false;
      p.type = NetPacketType::Inputs;
      p.seq = r.U32();
      p.sentMs = r.U32();
      p.echoMs = r.U32();
      p.ack = r.U32();
      p.firstTick = r.U32();
      p.count = r.Byte();
      // The count must account for the exact length: 3 inputs need 45 bytes.
      if (p.count == 0 || p.count > kNetInputsPerPacket || size != kInputsFixed + p.count) {
        return false;
      }
      // The ticks must not run past what a tick counter holds.
      if (p.firstTick > UINT32_MAX - p.count) return false;
      for (int i = 0; i < p.count; ++i) {
        const std::uint8_t bits = r.Byte();
        if ((bits & ~kNetInputBits) != 0) return false;
        p.inputs[static_cast<std::size_t>(i)] = bits;
      }
      p.hashTick = r.U32();
      p.hash = r.U64();
      // Tick 0 means no hash yet, so it may come only with hash 0.
      return p.hashTick % kHashEvery == 0 && (p.hashTick != 0 || p.hash == 0);
    }
    case static_cast<std::uint8_t>(NetPacketType::Bye): {
      if (size != kByeSize) return false;
      p.type = NetPacketType::Bye;
      const std::uint8_t reason = r.Byte();
      if (reason != static_cast<std::uint8_t>(NetByeReason::Disagree) &&
          reason != static_cast<std::uint8_t>(NetByeReason::Quit)) {
        return false;
      }
      p.reason = static_cast<NetByeReason>(reason);
      p.byeTick = r.U32();
      return r.Left() == 0;
    }
    default: return false;
  }
}

}  // namespace vorpa
