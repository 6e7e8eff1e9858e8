/*
 * Collects a game's records in a fixed buffer and appends them to the last replay's file, at the
 * latest every 33 ticks. Begin opens the file, Key, Stick and Ticked go through Add, and Finish
 * writes the end and may copy the file as the best. An fd_ below zero means that nothing is being
 * recorded, and the calls that record then do nothing.
 */
#include "game/play/ReplayRecorder.h"

#include "game/play/UserFile.h"

namespace vorpa {

ReplayRecorder::~ReplayRecorder() {
  // Saves the buffered records but writes no end, so a game not finished before this reads as cut
  // short.
  Flush();
  if (fd_ >= 0) CloseUserFile(fd_);
}

void ReplayRecorder::SetFolder(const std::string& folder, std::int64_t bestScore) {
  lastPath_ = folder.empty() ? "" : folder + kLastReplayName;
  bestPath_ = folder.empty() ? "" : folder + kBestReplayName;
  bestScore_ = bestScore;
}

void ReplayRecorder::Begin(const ReplayHeader& header) {
  if (fd_ >= 0) CloseUserFile(fd_);
  fd_ = -1;
  // Counted before the early returns, so a game that cannot be recorded counts too.
  ++games_;
  if (lastPath_.empty()) return;
  fd_ = OpenUserFileToAppend(lastPath_.c_str());
  if (fd_ < 0) return;
  tick_ = lastRecordTick_ = lastFlushTick_ = 0;
  // Forgotten for each game, so the first reading of a stick is recorded even if it equals the
  // last game's.
  for (StickSeen& s : sticks_) s = StickSeen{};
  used_ = WriteReplayHeader(header, buffer_);
  Flush();
}

void ReplayRecorder::Add(const ReplayEvent& event) {
  if (fd_ < 0) return;
  // Room for the longest record is made first: with 997 of the 1024 bytes used, only 27 are left
  // and 28 may be needed.
  if (sizeof buffer_ - used_ < kReplayMaxRecord) Flush();
  used_ += WriteReplayEvent(event, tick_ - lastRecordTick_, buffer_ + used_);
  lastRecordTick_ = tick_;
}

void ReplayRecorder::Key(bool down, std::uint16_t key, bool repeat) {
  ReplayEvent e;
  e.kind = down ? ReplayKind::KeyDown : ReplayKind::KeyUp;
  e.key = key;
  e.repeat = down && repeat;
  Add(e);
}

void ReplayRecorder::Stick(int index, bool present, std::uint32_t x, std::uint32_t buttons) {
  if (index < 0 || index > 1 || fd_ < 0) return;
  // An absent stick has one form, so leftover values cannot pass for a change.
  if (!present) x = buttons = 0;
  StickSeen& seen = sticks_[index];
  if (seen.known && seen.present == present && seen.x == x && seen.buttons == buttons) return;
  seen = {true, present, x, buttons};
  ReplayEvent e;
  e.kind = ReplayKind::Stick;
  e.stick = static_cast<std::uint8_t>(index);
  e.present = present;
  e.x = x;
  e.buttons = buttons;
  Add(e);
}

void ReplayRecorder::Ticked() {
  if (fd_ < 0) return;
  ++tick_;
  if (tick_ - lastFlushTick_ < kReplayFlushTicks) return;
  // A quiet second still counts: a crash then keeps the ticks played without a key.
  if (lastRecordTick_ != tick_) Add(ReplayEvent{});
  Flush();
}

void ReplayRecorder::Flush() {
  lastFlushTick_ = tick_;
  if (fd_ < 0 || used_ == 0) return;
  if (!AppendUserFile(fd_, buffer_, used_)) {
    // A full disk ends the recording, never the game.
    CloseUserFile(fd_);
    fd_ = -1;
  }
  used_ = 0;
}

void ReplayRecorder::Finish(std::uint32_t score, bool hashed, std::uint64_t rulesHash,
                            std::uint64_t frameHash) {
  if (fd_ < 0) return;
  if (sizeof buffer_ - used_ < kReplayMaxRecord) Flush();
  ReplayEnd end;
  end.score = score;
  end.hashed = hashed;
  end.rulesHash = rulesHash;
  end.frameHash = frameHash;
  used_ += WriteReplayEnd(end, tick_ - lastRecordTick_, buffer_ + used_);
  Flush();
  if (fd_ < 0) return;  // the end could not be written: not a game to keep
  // Closed before the copy below reads the file by its path.
  CloseUserFile(fd_);
  fd_ = -1;
  // bestScore_ starts at -1, so even a game of 0 points can become the best; an equal score
  // replaces nothing.
  if (static_cast<std::int64_t>(score) > bestScore_ &&
      CopyUserFile(lastPath_.c_str(), bestPath_.c_str())) {
    bestScore_ = score;
  }
}

}  // namespace vorpa
