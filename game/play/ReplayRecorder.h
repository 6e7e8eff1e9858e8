// Every game recorded as it is played: the inputs each tick consumed, written into the
// replays folder's last.vrep as they come (at least once a second), so that a crash keeps
// what was played. A game that ends with a higher score than best.vrep's becomes best.vrep.
// Nothing here allocates once the folder is set.
#pragma once

#include <cstdint>
#include <string>

#include "game/play/ReplayFile.h"

namespace vorpa {

inline constexpr const char* kLastReplayName = "last.vrep";
inline constexpr const char* kBestReplayName = "best.vrep";
// Ticks between two writes: a second of play.
inline constexpr std::uint32_t kReplayFlushTicks = 33;

class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  ~ReplayRecorder();

  // The folder the replays go to, ending in its separator ("" records nothing); bestScore is
  // the score of the best.vrep there (-1 for none that counts).
  void SetFolder(const std::string& folder, std::int64_t bestScore);
  const std::string& LastPath() const { return lastPath_; }
  const std::string& BestPath() const { return bestPath_; }

  // A game starts: last.vrep begins anew with its header.
  void Begin(const ReplayHeader& header);
  bool Recording() const { return fd_ >= 0; }
  // Counts the games begun, for a caller to tell whether a key started one.
  std::uint32_t Games() const { return games_; }

  // The key events and stick readings the game took, in order, and each tick as it ends.
  void Key(bool down, std::uint16_t key, bool repeat);
  void Stick(int index, bool present, std::uint32_t x, std::uint32_t buttons);
  void Ticked();
  // The game is over (a new one begins, the title comes back, the program ends): its end
  // is written, and the game kept as the best when its score beats the best's. The hashes
  // are those of the state and the frame after the last tick (hashed false: none, the game
  // ended inside a tick).
  void Finish(std::uint32_t score, bool hashed, std::uint64_t rulesHash, std::uint64_t frameHash);

 private:
  void Add(const ReplayEvent& event);
  void Flush();

  std::string lastPath_;
  std::string bestPath_;
  std::int64_t bestScore_ = -1;
  int fd_ = -1;
  std::uint32_t games_ = 0;
  std::uint32_t tick_ = 0;
  std::uint32_t lastRecordTick_ = 0;
  std::uint32_t lastFlushTick_ = 0;
  // The latest reading of each stick, recorded again only when it changes.
  struct StickSeen {
    bool known = false;
    bool present = false;
    std::uint32_t x = 0;
    std::uint32_t buttons = 0;
  };
  StickSeen sticks_[2];
  std::uint8_t buffer_[1024];
  std::size_t used_ = 0;
};

}  // namespace vorpa
