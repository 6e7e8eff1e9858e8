// The replay file: what a game's inputs are written as, and the one reader of it.
//
// A header, then records, all numbers little-endian. Header: "VREP", the format (1), the game's
// version (a length byte and its text), the level file's hash (8 bytes), the key that started
// the game and its level (2 + 1), the ten keys of the player's settings (2 each), then what a
// new game takes over from before it: the random seed (4), the W/A/S/D and arrow keys held
// and whether a stick steered (1 each); then the player whose pad's button started the game
// inside a tick (1 or 2; 0 for a game started between ticks). Each record is its kind (1
// byte), the ticks since the record before it (a varint) and the kind's values; a file cut
// anywhere holds the records before the cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/play/Settings.h"

namespace vorpa {

inline constexpr std::uint8_t kReplayFormat = 1;
inline constexpr std::size_t kReplayMaxVersion = 64;

enum class ReplayKind : std::uint8_t {
  KeyDown = 1,  // key (2), auto-repeat (1)
  KeyUp = 2,    // key (2)
  Stick = 3,    // joystick index and present (1: index, +2 when present), x, buttons (varints)
  Mark = 4,     // nothing: the ticks have gone on
  End = 5,      // hashed (1: 1, 0: the game ended inside a tick), the score (varint), the
                // rules' hash and the last frame's (8 each)
};

struct ReplayHeader {
  // The game's version, kept in place so that a recording allocates nothing.
  std::array<char, kReplayMaxVersion> version{};
  std::uint8_t versionLength = 0;
  std::string_view Version() const { return {version.data(), versionLength}; }
  void SetVersion(std::string_view text);
  std::uint64_t levelHash = 0;
  std::uint16_t startKey = 0;
  std::uint8_t startLevel = 1;
  std::array<std::uint16_t, kKeyActions> keys{};
  std::uint32_t randSeed = 0;
  std::uint8_t stickKeys = 0;
  std::uint8_t arrowKeys = 0;
  bool joystickSteering = false;
  // 1 or 2: the game began inside a tick, at that player's pad's button after "Game Over", and
  // that tick's rest is the game's first tick. 0: it began between ticks.
  std::uint8_t startStick = 0;
};

struct ReplayEvent {
  std::uint32_t tick = 0;  // the ticks played before it
  ReplayKind kind = ReplayKind::Mark;
  std::uint16_t key = 0;
  bool repeat = false;
  std::uint8_t stick = 0;
  bool present = false;
  std::uint32_t x = 0;
  std::uint32_t buttons = 0;
};

struct ReplayEnd {
  bool reached = false;  // false: the file stops before the game's end
  std::uint32_t tick = 0;
  std::uint32_t score = 0;
  // Whether the hashes are those of a tick's end; a game ended inside a tick has none to
  // check against.
  bool hashed = false;
  std::uint64_t rulesHash = 0;
  std::uint64_t frameHash = 0;
};

enum class ReplayStatus : std::uint8_t {
  Ok,
  NotReplay,     // no header of the format
  Missing,       // no file to read (the reader never says so: the file's opener does)
  OtherVersion,  // recorded with another version of the game
  OtherLevels,   // recorded with another level file
};

struct ReplayContents {
  ReplayStatus status = ReplayStatus::NotReplay;
  ReplayHeader header;
  std::vector<ReplayEvent> events;  // in their order, ticks never decreasing
  ReplayEnd end;
  // The ticks the file covers: its end's, or its last record's when cut short.
  std::uint32_t Ticks() const;
};

// Reads bytes as a replay for this game's version and level file. A header that is cut or
// malformed gives NotReplay; records after a cut or a malformed record are dropped.
ReplayContents ReadReplay(const std::uint8_t* data, std::size_t size, std::string_view version,
                          std::uint64_t levelHash);

// What the player is told of a replay refused; nullptr for Ok.
const char* ReplayRefusal(ReplayStatus status);

// Writing: each appends to out and returns the bytes it wrote (out has room for them).
inline constexpr std::size_t kReplayMaxHeader =
    4 + 1 + 1 + kReplayMaxVersion + 8 + 3 + 2 * kKeyActions + 4 + 4;
inline constexpr std::size_t kReplayMaxRecord = 1 + 5 + 1 + 5 + 8 + 8;
std::size_t WriteReplayHeader(const ReplayHeader& header, std::uint8_t* out);
std::size_t WriteReplayEvent(const ReplayEvent& event, std::uint32_t sinceLast, std::uint8_t* out);
std::size_t WriteReplayEnd(const ReplayEnd& end, std::uint32_t sinceLast, std::uint8_t* out);

}  // namespace vorpa
