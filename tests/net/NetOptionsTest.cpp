// The network game's options on the command line: where they may stand and what they refuse.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/NetStart.h"

namespace {

// Each row gives a command line and the options it must yield. Arguments such as "w" and
// "--fullscreen" are passed over wherever they stand, and the port stays 7460 unless one is given
// after "=" or ":".
TEST(NetOptionsTest, HostAndJoinStandAnywhere) {
  const struct {
    std::vector<const char*> args;
    bool host, join;
    const char* hostName;
    std::uint16_t port;
  } cases[] = {
      {{"vorpa"}, false, false, "", 7460},
      {{"vorpa", "w"}, false, false, "", 7460},
      {{"vorpa", "--host"}, true, false, "", 7460},
      {{"vorpa", "--fullscreen", "--host=7500"}, true, false, "", 7500},
      {{"vorpa", "--join=otherpc"}, false, true, "otherpc", 7460},
      {{"vorpa", "w", "x", "--join=192.168.1.20:7501"}, false, true, "192.168.1.20", 7501},
  };
  for (const auto& c : cases) {
    // Fresh options for each row, so a value parsed from an earlier row cannot hide a missing
    // default.
    vorpa::NetOptions o;
    std::string error;
    // The fields are compared only after a successful parse; a failure here ends the whole test,
    // with the row's last argument as its label.
    ASSERT_TRUE(vorpa::ParseNetOptions(static_cast<int>(c.args.size()), c.args.data(), o, error))
        << c.args.back() << ": " << error;
    EXPECT_EQ(o.host, c.host) << c.args.back();
    EXPECT_EQ(o.join, c.join) << c.args.back();
    EXPECT_EQ(o.hostName, c.hostName) << c.args.back();
    EXPECT_EQ(o.port, c.port) << c.args.back();
  }
}

// A bare --host is accepted but a bare --join is not, as it names no machine. Port 65536 is one
// past what 16 bits hold, and 0 is refused too. The last two rows hold options that are each valid
// alone and refused only together.
TEST(NetOptionsTest, MalformedOrRepeatedOptionsAreRefused) {
  const std::vector<std::vector<const char*>> cases = {
      {"vorpa", "--host=0"},
      {"vorpa", "--host=65536"},
      {"vorpa", "--host="},
      {"vorpa", "--host=7x"},
      {"vorpa", "--join"},
      {"vorpa", "--join="},
      {"vorpa", "--join=:7460"},
      {"vorpa", "--join=pc:"},
      {"vorpa", "--join=pc:99999"},
      {"vorpa", "--host", "--host"},
      {"vorpa", "--host", "--join=pc"},
  };
  for (const auto& args : cases) {
    vorpa::NetOptions o;
    std::string error;
    EXPECT_FALSE(vorpa::ParseNetOptions(static_cast<int>(args.size()), args.data(), o, error))
        << args.back();
    // A refusal must also leave a message; its wording is not checked.
    EXPECT_FALSE(error.empty()) << args.back();
  }
}

}  // namespace
