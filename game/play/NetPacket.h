// The network game's datagrams as bytes: written whole, read with every field checked, so
// that anything malformed or foreign is dropped before the session sees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorpa {

constexpr std::size_t kNetMaxPacket = 96;
// The inputs of this many ticks ride in every packet, so a lost one costs nothing.
constexpr int kNetInputsPerPacket = 32;
constexpr std::size_t kNetVersionSize = 16;

// The bits of one player's input for one tick.
constexpr std::uint8_t kNetLeft = 1;
constexpr std::uint8_t kNetRight = 2;
constexpr std::uint8_t kNetUp = 4;
constexpr std::uint8_t kNetSpace = 8;
constexpr std::uint8_t kNetPause = 16;    // P held
constexpr std::uint8_t kNetNewGame = 32;  // F2 held (the host's alone counts)
constexpr std::uint8_t kNetInputBits = 63;

enum class NetPacketType : std::uint8_t {
  Hello = 1,    // the joining side's version and level file, until it is answered
  Welcome = 2,  // the host's, in answer
  Inputs = 3,   // inputs of the latest ticks, the round trip and the latest state hash
  Bye = 4,      // the game ends: why, and at which tick
};

enum class NetByeReason : std::uint8_t { Disagree = 1, Quit = 2 };

struct NetPacket {
  NetPacketType type = NetPacketType::Inputs;
  std::uint32_t session = 0;  // chosen by the joining side; a packet of another is foreign
  // Hello and Welcome.
  std::array<char, kNetVersionSize> version{};  // NUL-padded
  std::uint64_t levelHash = 0;
  // Inputs.
  std::uint32_t seq = 0;     // grows by one a packet: an older or equal one is a replay
  std::uint32_t sentMs = 0;  // the sender's clock, echoed back for the round trip
  std::uint32_t echoMs = 0;  // the latest sentMs heard from the other side (0: none yet)
  std::uint32_t ack = 0;     // the first of the receiver's ticks whose input the sender lacks
  std::uint32_t firstTick = 0;
  std::uint8_t count = 0;  // 1..kNetInputsPerPacket inputs from firstTick on
  std::array<std::uint8_t, kNetInputsPerPacket> inputs{};
  std::uint32_t hashTick = 0;  // a multiple of 30; 0 with hash 0 before the first
  std::uint64_t hash = 0;
  // Bye.
  NetByeReason reason = NetByeReason::Quit;
  std::uint32_t byeTick = 0;
};

// The packet into out; its length.
std::size_t WritePacket(const NetPacket& packet, std::uint8_t (&out)[kNetMaxPacket]);
// false when the bytes are not a whole, well-formed packet of ours.
bool ReadPacket(const std::uint8_t* data, std::size_t size, NetPacket& packet);

// The version as the packet carries it: cut to kNetVersionSize bytes.
std::array<char, kNetVersionSize> NetVersion(std::string_view version);

}  // namespace vorpa
