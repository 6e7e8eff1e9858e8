// The lockstep on a link in memory: both sides must play the same inputs at the same ticks
// whatever the link does, compare their hashes, and end as the other side goes quiet.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/play/NetSession.h"
#include "tests/net/FakeLink.h"

namespace {

using vorpa::NetEnd;
using vorpa::NetIdentity;
using vorpa::NetRole;
using vorpa::NetSession;
using vorpa::NetState;

NetIdentity Identity(const char* version = "1.0.0", std::uint64_t levels = 42) {
  return {vorpa::NetVersion(version), levels};
}

// One side as the game drives it: every 30 ms it reads, sends its input and runs the tick
// when both inputs are there.
struct Side {
  std::optional<NetSession> session;
  std::vector<std::pair<int, int>> played;  // (player 1, player 2) of every tick run
  std::function<std::uint8_t(std::uint32_t)> input = [](std::uint32_t) { return 0; };
  // Told when a tick took the input.
  std::function<void()> taken = [] {};
  std::function<std::uint64_t(std::uint32_t)> hash = [](std::uint32_t t) { return t * 7919u; };
  bool alive = true;

  void Step(std::int64_t now) {
    if (!alive) return;
    NetSession& s = *session;
    s.Service(now);
    if (s.SendInput(input(s.Tick()), now)) taken();
    if (s.Ready()) {
      played.emplace_back(s.InputOf(1), s.InputOf(2));
      s.Advance(s.HashDue() ? hash(s.Tick() + 1) : 0);
    }
  }
};

struct Game {
  nettest::FakeLink link;
  Side host, join;
  Game(nettest::LinkFaults faults, NetIdentity hostId = Identity(), NetIdentity joinId = Identity())
      : link(faults, 12345) {
    host.session.emplace(link.host, NetRole::Host, tk::NetAddress{}, hostId, 0, link.now);
    join.session.emplace(link.join, NetRole::Join, link.host.Address(), joinId, 77, link.now);
  }
  // Both timers, the joining side's half a tick behind.
  void Run(std::int64_t ms) {
    for (std::int64_t end = link.now + ms; link.now < end; link.now += 15) {
      if (link.now % 30 == 0) {
        host.Step(link.now);
      } else {
        join.Step(link.now);
      }
    }
  }
};

// The values one player's input went through, each once in a row.
std::vector<int> Changes(const std::vector<std::pair<int, int>>& played, int player) {
  std::vector<int> out;
  for (const auto& [one, two] : played) {
    const int v = player == 1 ? one : two;
    if (out.empty() || out.back() != v) out.push_back(v);
  }
  return out;
}

struct LinkCase {
  const char* name;
  nettest::LinkFaults faults;
  int lowestDelay, highestDelay;
  std::size_t leastTicks;  // of the 666 that 20 s hold
};

class NetLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(NetLinkTest, BothSidesPlayTheSameInputsInTheSameTicks) {
  Game g(GetParam().faults);
  // Each side's input steps through 0..15, a new value every few of its ticks.
  g.host.input = [](std::uint32_t t) { return static_cast<std::uint8_t>(t / 7 % 16); };
  g.join.input = [](std::uint32_t t) { return static_cast<std::uint8_t>(t / 11 % 16); };
  g.Run(20000);

  ASSERT_EQ(g.host.session->State(), NetState::Playing);
  ASSERT_EQ(g.join.session->State(), NetState::Playing);
  // Lockstep keeps the two within the delay of each other, and well on the way.
  const std::size_t common = std::min(g.host.played.size(), g.join.played.size());
  EXPECT_GT(common, GetParam().leastTicks);
  EXPECT_LE(std::max(g.host.played.size(), g.join.played.size()) - common, 16u);
  for (std::size_t t = 0; t < common; ++t) {
    ASSERT_EQ(g.host.played[t], g.join.played[t]) << "tick " << t;
  }
  // Nothing of either input was lost on the way: every value arrived, in order.
  for (int player : {1, 2}) {
    const std::vector<int> changes = Changes(g.join.played, player);
    ASSERT_GT(changes.size(), 20u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
      ASSERT_EQ(changes[i], static_cast<int>(i % 16)) << "player " << player << " change " << i;
    }
  }
  for (const Side* side : {&g.host, &g.join}) {
    EXPECT_GE(side->session->Delay(), GetParam().lowestDelay);
    EXPECT_LE(side->session->Delay(), GetParam().highestDelay);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, NetLinkTest,
    testing::Values(LinkCase{"Clean", {}, 2, 2, 600},
                    LinkCase{"SlowAndLossy", {100, 30, 5, 10}, 4, 8, 500},
                    // Beyond the longest delay the game slows down, but still agrees.
                    LinkCase{"VerySlow", {400, 50, 10, 0}, 8, 8, 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetSessionTest, AnInputTakenWhileTheDelayShrinksStillReachesATick) {
  // A slow link that turns fast: the delay shrinks a tick at a time, and meanwhile no tick
  // takes a new input. A press (one call long) waits until one does.
  Game g({300, 0, 0, 0});
  int calls = 0, presses = 0, taken = 0;
  bool pending = false;
  g.host.input = [&](std::uint32_t) {
    // A new press only once the last was taken: two in one wait would be one.
    if (++calls % 10 == 0 && !pending) {
      pending = true;
      ++presses;
    }
    return pending ? vorpa::kNetSpace : std::uint8_t{0};
  };
  g.host.taken = [&] {
    taken += pending ? 1 : 0;
    pending = false;
  };
  g.Run(5000);
  ASSERT_EQ(g.host.session->Delay(), vorpa::kNetMaxDelay);
  g.link.faults.delayMs = 0;
  g.Run(5000);
  ASSERT_EQ(g.host.session->Delay(), vorpa::kNetMinDelay);
  EXPECT_GE(taken, presses - 1);
  // Each taken press is a tick of its own on the other side, but the last few not yet played.
  int seen = 0;
  for (std::size_t t = 1; t < g.join.played.size(); ++t) {
    seen += g.join.played[t].first != 0 && g.join.played[t - 1].first == 0 ? 1 : 0;
  }
  EXPECT_GE(seen, taken - 1);
  EXPECT_LE(seen, taken);
}

TEST(NetSessionTest, AHashThatDiffersEndsBothSidesAtItsTick) {
  Game g({60, 20, 5, 5});
  g.join.hash = [](std::uint32_t t) { return t == 90 ? 1u : t * 7919u; };
  g.Run(3000);
  // Agreeing at 30 and 60, they went on.
  ASSERT_GT(g.host.played.size(), 60u);
  g.Run(8000);
  for (const Side* side : {&g.host, &g.join}) {
    EXPECT_EQ(side->session->State(), NetState::Ended);
    EXPECT_EQ(side->session->End(), NetEnd::Disagree);
    EXPECT_EQ(side->session->EndTick(), 90u);
    EXPECT_LE(side->played.size(), 90u + vorpa::kNetMaxDelay);
  }
}

TEST(NetSessionTest, VersionsAndLevelFilesMustMatch) {
  struct Case {
    NetIdentity host, join;
    NetEnd end;
  } cases[] = {
      {Identity("1.0.0"), Identity("1.0.1"), NetEnd::OtherVersion},
      {Identity("1.0.0", 1), Identity("1.0.0", 2), NetEnd::OtherLevels},
      {Identity("1.0.0", 1), Identity("2.0", 2), NetEnd::OtherVersion},
  };
  for (const Case& c : cases) {
    Game g({50, 0, 0, 0}, c.host, c.join);
    g.Run(1000);
    EXPECT_EQ(g.host.session->End(), c.end);
    EXPECT_EQ(g.join.session->End(), c.end);
    EXPECT_TRUE(g.host.played.empty());
    EXPECT_TRUE(g.join.played.empty());
  }
}

TEST(NetSessionTest, TheOtherSideGoneQuietIsLostAfterFiveSeconds) {
  Game g({40, 10, 5, 0});
  g.Run(3000);
  ASSERT_EQ(g.host.session->State(), NetState::Playing);
  g.link.joinAlive = false;
  g.join.alive = false;
  const std::int64_t gone = g.link.now;
  g.Run(4800);
  EXPECT_EQ(g.host.session->State(), NetState::Playing);
  g.Run(400);
  EXPECT_EQ(g.host.session->End(), NetEnd::Lost);
  EXPECT_LE(g.link.now - gone, 5300);
}

TEST(NetSessionTest, AHostWaitsForItsPlayerAndAJoinerGivesUp) {
  nettest::FakeLink link({}, 1);
  NetSession host(link.host, NetRole::Host, {}, Identity(), 0, 0);
  // The joining side calls a port where nobody answers.
  NetSession join(link.join, NetRole::Join, {0x7F000001, 9}, Identity(), 5, 0);
  for (link.now = 0; link.now <= 60000; link.now += 30) {
    host.Service(link.now);
    join.Service(link.now);
    if (link.now == 4980) {
      ASSERT_EQ(join.State(), NetState::Connecting);
    }
  }
  EXPECT_EQ(host.State(), NetState::Connecting);
  EXPECT_EQ(join.End(), NetEnd::Lost);
}

TEST(NetSessionTest, AJoinerThatLeavesIsPlayedToItsLastInput) {
  Game g({100, 30, 20, 5});
  g.Run(2000);
  ASSERT_FALSE(g.join.played.empty());
  // The joiner stops playing and sends what the host has not confirmed until it has all.
  NetSession& join = *g.join.session;
  g.join.alive = false;
  for (int i = 0; i < 100 && !join.AllConfirmed(); ++i) {
    join.Resend(g.link.now);
    g.Run(30);
    join.Service(g.link.now);
  }
  ASSERT_TRUE(join.AllConfirmed());
  join.Leave();
  g.Run(1000);
  // The host plays every input the joiner gave, then stops: long before five seconds.
  EXPECT_EQ(g.host.session->End(), NetEnd::Lost);
  EXPECT_EQ(g.host.played.size(), join.InputsGiven());
}

// A packet the joining side sent, with its inputs all set and its number far ahead.
std::vector<std::uint8_t> Forged(const std::vector<std::uint8_t>& real, std::uint32_t session) {
  vorpa::NetPacket p;
  EXPECT_TRUE(vorpa::ReadPacket(real.data(), real.size(), p));
  p.session = session;
  p.seq += 1000;
  p.inputs.fill(vorpa::kNetInputBits);
  std::uint8_t bytes[vorpa::kNetMaxPacket];
  const std::size_t n = vorpa::WritePacket(p, bytes);
  return {bytes, bytes + n};
}

TEST(NetSessionTest, OnlyTheJoinedPeerInThisGameIsHeard) {
  const tk::NetAddress stranger{0x7F000001, 40000};
  Game g({30, 0, 0, 0});
  g.Run(600);
  ASSERT_EQ(g.host.session->State(), NetState::Playing);
  std::vector<std::uint8_t> real;
  for (auto it = g.link.join.sent.rbegin(); it != g.link.join.sent.rend() && real.empty(); ++it) {
    vorpa::NetPacket p;
    if (vorpa::ReadPacket(it->data(), it->size(), p) && p.type == vorpa::NetPacketType::Inputs) {
      real = *it;
    }
  }
  ASSERT_FALSE(real.empty());
  // The same inputs from another address, and from the joiner's in another game.
  g.link.Inject(stranger, g.link.host.Address(), Forged(real, 77), g.link.now);
  g.link.Inject(g.link.join.Address(), g.link.host.Address(), Forged(real, 78), g.link.now);
  g.Run(600);
  for (const auto& [one, two] : g.host.played) ASSERT_NE(two, vorpa::kNetInputBits);

  // The joiner's machine is gone; copies of everything it ever sent keep nobody waiting.
  g.link.joinAlive = false;
  g.join.alive = false;
  const auto copies = g.link.join.sent;
  for (int i = 0; i < 60; ++i) {
    g.link.Inject(g.link.join.Address(), g.link.host.Address(),
                  copies[static_cast<std::size_t>(i) % copies.size()], g.link.now + 100 * i);
  }
  g.Run(5400);
  EXPECT_EQ(g.host.session->End(), NetEnd::Lost);
}

}  // namespace
