// The packets as bytes: what is written reads back the same, and anything else is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/NetPacket.h"

namespace {

using vorpa::NetPacket;
using vorpa::NetPacketType;

// Returns only the bytes WritePacket reports as written, so the vector's size is the packet's true
// length, which the tests on cut and lengthened packets rely on.
std::vector<std::uint8_t> Bytes(const NetPacket& p) {
  std::uint8_t out[vorpa::kNetMaxPacket];
  const std::size_t n = vorpa::WritePacket(p, out);
  return {out, out + n};
}

// A full inputs packet with a different value in nearly every field, so that mixed-up fields show.
// It carries ticks 41 to 43 and comes to 45 bytes: 42 and one for each input. The malformed cases
// below patch it by offset, so a change to its count moves the hash fields.
NetPacket Inputs() {
  NetPacket p;
  p.type = NetPacketType::Inputs;
  p.session = 0xA1B2C3D4;
  p.seq = 7;
  p.sentMs = 123456;
  p.echoMs = 99;
  p.ack = 40;
  p.firstTick = 41;
  p.count = 3;
  p.inputs[0] = vorpa::kNetLeft;
  p.inputs[1] = vorpa::kNetRight | vorpa::kNetUp;
  p.inputs[2] = vorpa::kNetInputBits;
  p.hashTick = 30;
  p.hash = 0x0123456789ABCDEFULL;
  return p;
}

// Fields not named here keep the defaults of NetPacket.
NetPacket Hello() {
  return {.type = NetPacketType::Hello,
          .session = 5,
          .version = vorpa::NetVersion("1.0.0"),
          .levelHash = 0xFEDCBA9876543210ULL};
}

NetPacket Bye() {
  return {.type = NetPacketType::Bye,
          .session = 5,
          .reason = vorpa::NetByeReason::Disagree,
          .byeTick = 90};
}

TEST(NetPacketTest, EveryKindReadsBackAsWritten) {
  for (const NetPacket& sent : {Inputs(), Hello(), Bye()}) {
    const std::vector<std::uint8_t> bytes = Bytes(sent);
    NetPacket got;
    ASSERT_TRUE(vorpa::ReadPacket(bytes.data(), bytes.size(), got));
    // Writing the packet again compares every field that goes into the bytes, without a comparison
    // of NetPacket itself. A field that both directions left out would not show here, which is why
    // some are checked by value below.
    EXPECT_EQ(Bytes(got), bytes);
    EXPECT_EQ(got.type, sent.type);
    EXPECT_EQ(got.session, sent.session);
  }
  // The fields land where they were, in a fixed byte order.
  NetPacket got;
  const auto bytes = Bytes(Inputs());
  ASSERT_TRUE(vorpa::ReadPacket(bytes.data(), bytes.size(), got));
  EXPECT_EQ(got.ack, 40u);
  EXPECT_EQ(got.firstTick, 41u);
  EXPECT_EQ(got.count, 3);
  EXPECT_EQ(got.inputs[1], vorpa::kNetRight | vorpa::kNetUp);
  EXPECT_EQ(got.hash, 0x0123456789ABCDEFULL);
  // Session 0xA1B2C3D4 starts at offset 5, after the magic and the type, so 0xD4 must come first
  // on any machine.
  EXPECT_EQ(bytes[5], 0xD4);  // the session's low byte first
}

// Each case spoils one valid packet, mostly in a single place, so that a refusal points at the
// rule named in its label.
TEST(NetPacketTest, MalformedPacketsAreRefused) {
  using Bytes_t = std::vector<std::uint8_t>;
  const Bytes_t inputs = Bytes(Inputs());
  const Bytes_t hello = Bytes(Hello());
  const Bytes_t bye = Bytes(Bye());
  // Takes the packet by value, so the shared originals stay whole and calls can be nested, as in
  // the row that sets all four bytes of the first tick. An offset beyond the packet throws instead
  // of writing outside it.
  const auto changed = [](Bytes_t b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
  };
  // Takes bytes off the end. The "no inputs" row cuts three, 45 to 42, so that the length agrees
  // with a count of 0 and does not itself give cause for refusal.
  const auto cut = [](Bytes_t b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  const auto longer = [](Bytes_t b) {
    b.push_back(0);
    return b;
  };
  // Offsets: magic 0..3, type 4, session 5..8; inputs: seq 9, sent 13, echo 17, ack 21,
  // first tick 25, count 29, inputs 30..32, hash tick 33..36, hash 37..44.
  const struct {
    const char* what;
    // With a first tick of 0xFFFFFFFF, the second of the three inputs would already wrap round to
    // tick 0.
    Bytes_t bytes;
  } cases[] = {
      {"empty", {}},
      {"another magic", changed(inputs, 0, 'X')},
      {"another protocol", changed(inputs, 3, 2)},
      {"no such type", changed(inputs, 4, 9)},
      {"inputs cut short", cut(inputs, 1)},
      {"inputs one byte long", longer(inputs)},
      {"no inputs", changed(cut(inputs, 3), 29, 0)},
      {"more inputs than fit", changed(inputs, 29, 33)},
      {"a count that disagrees with the length", changed(inputs, 29, 2)},
      {"an input bit nobody has", changed(inputs, 30, 64)},
      {"a hash between the hashed ticks", changed(inputs, 33, 31)},
      {"ticks past the counter's end",
       changed(changed(changed(changed(inputs, 25, 0xFF), 26, 0xFF), 27, 0xFF), 28, 0xFF)},
      {"hello cut short", cut(hello, 1)},
      {"hello with a version of nothing", changed(hello, 9, 0)},
      {"hello with a byte after the version", changed(hello, 9 + 15, 'x')},
      {"hello with a control character", changed(hello, 10, '\n')},
      {"bye with no such reason", changed(bye, 9, 7)},
      {"bye one byte long", longer(bye)},
  };
  for (const auto& c : cases) {
    NetPacket p;
    // The empty row may pass a null pointer with size 0, so ReadPacket has to look at the size
    // before it reads. A failure here lets the remaining rows run.
    EXPECT_FALSE(vorpa::ReadPacket(c.bytes.data(), c.bytes.size(), p)) << c.what;
  }
}

}  // namespace
