// The replay reader: what the writer wrote comes back, a file cut anywhere gives the records
// before the cut, and a file of another version or level file, or none of the format, is
// refused before any record is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/play/ReplayFile.h"

namespace vorpa {
namespace {

// Eight different bytes, so a hash that came back with a byte lost or moved would not compare
// equal.
constexpr std::uint64_t kLevels = 0x1122334455667788ULL;

ReplayHeader Header() {
  ReplayHeader h;
  // The fixed offsets in the refusal test count on these five characters: 4 bytes of magic, one of
  // format, one of length, 5 of version and 8 of level hash put the start key at byte 19 and the
  // start level at byte 21.
  h.SetVersion("2.3.4");
  h.levelHash = kLevels;
  h.startKey = tk::vk::F4;
  h.startLevel = 7;
  h.keys = TSettings{}.keys;
  h.keys[0] = 'J';
  h.randSeed = 0xDEADBEEF;
  h.stickKeys = 9;
  h.arrowKeys = 2;
  h.joystickSteering = true;
  return h;
}

// The tick is counted from the game's start; Write turns it into a distance from the record
// before. The stick fields keep their defaults, and ExpectSame compares those too, so a key record
// has to read back without touching them.
ReplayEvent Key(std::uint32_t tick, bool down, std::uint16_t key, bool repeat = false) {
  ReplayEvent e;
  e.tick = tick;
  e.kind = down ? ReplayKind::KeyDown : ReplayKind::KeyUp;
  e.key = key;
  e.repeat = repeat;
  return e;
}

// The index counts from 0, so 1 is the second stick, and x runs up to 65535.
ReplayEvent Stick(std::uint32_t tick, int index, bool present, std::uint32_t x, std::uint32_t b) {
  ReplayEvent e;
  e.tick = tick;
  e.kind = ReplayKind::Stick;
  e.stick = static_cast<std::uint8_t>(index);
  e.present = present;
  e.x = x;
  e.buttons = b;
  return e;
}

// Leaves kind at ReplayEvent's default, which has to stay ReplayKind::Mark for this to build a
// mark.
ReplayEvent Mark(std::uint32_t tick) {
  ReplayEvent e;
  e.tick = tick;
  return e;
}

// Every kind, ticks long apart (varints of several bytes) and at the same tick.
const std::vector<ReplayEvent> kEvents = {
    Key(0, true, tk::vk::Right), Stick(0, 0, false, 0, 0),          Stick(0, 1, true, 65535, 3),
    Key(3, true, 'P', true),     Key(3, false, tk::vk::Right),      Mark(36),
    Stick(20000, 0, true, 0, 1), Key(3000000, true, tk::vk::Space),
};

// A file in memory with the places where it may be cut or changed. Since records follow each other
// without gaps, recordEnds[i] is also where the record after it starts.
struct Written {
  std::vector<std::uint8_t> bytes;
  std::size_t headerSize = 0;
  std::vector<std::size_t> recordEnds;  // the file's size after each record
};

// Events must come in tick order, because the unsigned distance between two ticks would wrap if
// one went back. A null end leaves the file without an end record.
Written Write(const ReplayHeader& h, const std::vector<ReplayEvent>& events, const ReplayEnd* end) {
  Written w;
  std::uint8_t buffer[kReplayMaxHeader];
  w.headerSize = WriteReplayHeader(h, buffer);
  w.bytes.assign(buffer, buffer + w.headerSize);
  std::uint32_t tick = 0;
  for (const ReplayEvent& e : events) {
    std::uint8_t record[kReplayMaxRecord];
    // The file holds distances, not ticks: the stick at tick 20000 after the mark at 36 is written
    // as 19964.
    const std::size_t n = WriteReplayEvent(e, e.tick - tick, record);
    tick = e.tick;
    w.bytes.insert(w.bytes.end(), record, record + n);
    w.recordEnds.push_back(w.bytes.size());
  }
  if (end) {
    std::uint8_t record[kReplayMaxRecord];
    const std::size_t n = WriteReplayEnd(*end, end->tick - tick, record);
    w.bytes.insert(w.bytes.end(), record, record + n);
    w.recordEnds.push_back(w.bytes.size());
  }
  return w;
}

// The size is separate from the vector so that a test can read just the front of a file. Version
// and levels match Header(), which leaves the bytes alone to decide the outcome.
ReplayContents Read(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  return ReadReplay(bytes.data(), size, "2.3.4", kLevels);
}

void ExpectSame(const ReplayEvent& a, const ReplayEvent& b) {
  EXPECT_EQ(a.tick, b.tick);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.repeat, b.repeat);
  EXPECT_EQ(a.stick, b.stick);
  EXPECT_EQ(a.present, b.present);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.buttons, b.buttons);
}

// The tick must not lie before the last event's 3000000, as Write subtracts that one from it; here
// the distance is 40.
ReplayEnd End() {
  ReplayEnd end;
  end.reached = true;
  end.tick = 3000040;
  end.score = 123456;
  end.hashed = true;
  end.rulesHash = 0x0102030405060708ULL;
  end.frameHash = 0xF0E0D0C0B0A09080ULL;
  return end;
}

TEST(ReplayFile, WhatIsWrittenReadsBack) {
  const ReplayEnd end = End();
  const Written w = Write(Header(), kEvents, &end);
  const ReplayContents r = Read(w.bytes, w.bytes.size());
  ASSERT_EQ(r.status, ReplayStatus::Ok);
  const ReplayHeader h = Header();
  EXPECT_EQ(r.header.Version(), "2.3.4");
  EXPECT_EQ(r.header.startKey, h.startKey);
  EXPECT_EQ(r.header.startLevel, h.startLevel);
  EXPECT_EQ(r.header.keys, h.keys);
  EXPECT_EQ(r.header.randSeed, h.randSeed);
  EXPECT_EQ(r.header.stickKeys, h.stickKeys);
  EXPECT_EQ(r.header.arrowKeys, h.arrowKeys);
  EXPECT_TRUE(r.header.joystickSteering);
  ASSERT_EQ(r.events.size(), kEvents.size());
  for (std::size_t i = 0; i < kEvents.size(); ++i) ExpectSame(r.events[i], kEvents[i]);
  EXPECT_TRUE(r.end.reached);
  EXPECT_EQ(r.end.tick, end.tick);
  EXPECT_EQ(r.end.score, end.score);
  EXPECT_TRUE(r.end.hashed);
  EXPECT_EQ(r.end.rulesHash, end.rulesHash);
  EXPECT_EQ(r.end.frameHash, end.frameHash);
  // With the end read, the replay's length is the end's tick, 40 past the last event.
  EXPECT_EQ(r.Ticks(), end.tick);
}

TEST(ReplayFile, AFileCutAnywhereHoldsTheRecordsBeforeTheCut) {
  const ReplayEnd end = End();
  const Written w = Write(Header(), kEvents, &end);
  // Stops one byte short of the whole file, so the end record is cut in every round. At exactly
  // headerSize the file is a valid replay without events.
  for (std::size_t size = 0; size < w.bytes.size(); ++size) {
    SCOPED_TRACE(size);
    const ReplayContents r = Read(w.bytes, size);
    if (size < w.headerSize) {
      EXPECT_EQ(r.status, ReplayStatus::NotReplay);
      continue;
    }
    ASSERT_EQ(r.status, ReplayStatus::Ok);
    // Counts the events that lie wholly before the cut: one byte short of recordEnds[2] gives 2.
    // The bound by kEvents.size() keeps out the last entry of recordEnds, which belongs to the end
    // record.
    std::size_t whole = 0;
    while (whole < kEvents.size() && w.recordEnds[whole] <= size) ++whole;
    ASSERT_EQ(r.events.size(), whole);
    for (std::size_t i = 0; i < whole; ++i) ExpectSame(r.events[i], kEvents[i]);
    EXPECT_FALSE(r.end.reached);
    // Without an end the length falls back to the last whole event's tick: a cut right after the
    // mark gives 36, and one before the first record's end gives 0.
    EXPECT_EQ(r.Ticks(), whole == 0 ? 0u : kEvents[whole - 1].tick);
  }
}

TEST(ReplayFile, OtherVersionsLevelsAndFormatsAreRefused) {
  const Written w = Write(Header(), kEvents, nullptr);
  // Each case overwrites one byte and picks the version and levels the reader expects. Cases about
  // those two write 'V' over the 'V' already there, which leaves the file as it was. Fields behind
  // the keys are counted back from headerSize.
  struct Case {
    const char* what;
    std::size_t at;  // the byte changed
    std::uint8_t value;
    const char* version;
    std::uint64_t levels;
    ReplayStatus status;
  } cases[] = {
      {"as written", 0, 'V', "2.3.4", kLevels, ReplayStatus::Ok},
      {"another version", 0, 'V', "2.3.5", kLevels, ReplayStatus::OtherVersion},
      {"a longer version", 0, 'V', "2.3.45", kLevels, ReplayStatus::OtherVersion},
      {"other levels", 0, 'V', "2.3.4", kLevels ^ 1, ReplayStatus::OtherLevels},
      {"both: the version counts", 0, 'V', "9", 0, ReplayStatus::OtherVersion},
      {"no magic", 0, 'W', "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"a later format", 4, 2, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"a version too long", 5, 200, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"no game key", 19, 0, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"level 0", 21, 0, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"held keys out of range", w.headerSize - 4, 16, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"steering neither yes nor no", w.headerSize - 2, 2, "2.3.4", kLevels,
       ReplayStatus::NotReplay},
      {"a third player's pad", w.headerSize - 1, 3, "2.3.4", kLevels, ReplayStatus::NotReplay},
      {"a pad's button starting a game of F4", w.headerSize - 1, 1, "2.3.4", kLevels,
       ReplayStatus::NotReplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = w.bytes;
    bytes[c.at] = c.value;
    const ReplayContents r = ReadReplay(bytes.data(), bytes.size(), c.version, c.levels);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.events.size(), c.status == ReplayStatus::Ok ? kEvents.size() : 0u);
    // A refusal has a text to show, and only an accepted file gives null.
    EXPECT_EQ(ReplayRefusal(r.status) == nullptr, c.status == ReplayStatus::Ok);
  }
}

// Unlike a bad header, a bad record leaves the status at Ok: the events before it are kept, and it
// and all that follows are dropped, the end included.
TEST(ReplayFile, AMalformedRecordEndsTheReplayWhereItStands) {
  const ReplayEnd end = End();
  const Written w = Write(Header(), kEvents, &end);
  // This record is the second stick's at tick 0. Its kind and a one-byte distance come first, so
  // the stick is at +2 and x starts at +3; the 7 written at +5 lifts x above 65535. The end's
  // distance of 40 also fits one byte, which puts its hashed flag at +2.
  const std::size_t third = w.recordEnds[1];  // where the third record starts
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::size_t events;
    bool endReached;
  } cases[] = {
      {"an unknown kind", third, 9, 2, false},
      {"a stick index beyond the second", third + 2, 4, 2, false},
      {"a stick x beyond the scale", third + 5, 0x07, 2, false},
      {"a repeat neither yes nor no", w.recordEnds[2] + 4, 2, 3, false},
      {"an end's record kind before the end", w.recordEnds[6], 5, 7, false},
      {"an end neither hashed nor not", w.recordEnds[7] + 2, 2, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = w.bytes;
    bytes[c.at] = c.value;
    const ReplayContents r = Read(bytes, bytes.size());
    ASSERT_EQ(r.status, ReplayStatus::Ok);
    EXPECT_EQ(r.events.size(), c.events);
    EXPECT_EQ(r.end.reached, c.endReached);
  }
  // Nothing may follow the end.
  std::vector<std::uint8_t> longer = w.bytes;
  // The mark is well formed in itself, a kind and a distance of 0, so its place alone is what
  // makes the reader discard the end while keeping all eight events.
  longer.push_back(static_cast<std::uint8_t>(ReplayKind::Mark));
  longer.push_back(0);
  const ReplayContents r = Read(longer, longer.size());
  EXPECT_EQ(r.events.size(), kEvents.size());
  EXPECT_FALSE(r.end.reached);
}

}  // namespace
}  // namespace vorpa
