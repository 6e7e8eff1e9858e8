// Two vorpa-sim processes playing each other on the loopback through a relay that delays,
// reorders, doubles and drops: the same game on both, the local game's, and the ends.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/net/Relay.h"
#include "tests/net/SimProcess.h"

namespace {

using nettest::SimProcess;
using simtest::Json;

constexpr int kGenerousMs = 90000;

// A host and a joiner through a relay; the joiner's folder may hold other levels.
struct NetPair {
  std::uint16_t port = nettest::FreePort();
  nettest::Relay relay{port, {}, 20270104};
  std::string hostDir = nettest::FolderWithLevels();
  std::string joinDir;
  std::optional<SimProcess> host, join;

  NetPair(const std::string& hostScript, const std::string& joinScript, bool otherLevels = false)
      : joinDir(nettest::FolderWithLevels(otherLevels)) {
    host.emplace(hostDir, std::vector<std::string>{"--arg", "--host=" + std::to_string(port)},
                 hostScript);
    join.emplace(joinDir,
                 std::vector<std::string>{"--arg", "w", "--arg",
                                          "--join=127.0.0.1:" + std::to_string(relay.Port())},
                 joinScript);
  }
  void WaitBoth() {
    ASSERT_TRUE(host->Wait(kGenerousMs));
    ASSERT_TRUE(join->Wait(kGenerousMs));
  }
};

// The dump without what differs between two machines' runs: the virtual clock and the tick.
Json GameOf(Json dump) {
  std::erase_if(dump.members,
                [](const simtest::JsonMember& m) { return m.key == "tick" || m.key == "NetTick"; });
  return dump;
}

std::vector<std::string> Boxes(const simtest::SimResult& r) {
  std::vector<std::string> texts;
  for (const Json& e : r.Events("messagebox")) texts.push_back(e["text"].text);
  return texts;
}

// A local two-player game given the inputs the network game played: player 1 on the arrows,
// player 2 on W, A, S, D, as the network game hands them to the window.
std::string LocalScript(const std::vector<Json>& inputs, int ticks) {
  const struct {
    int bit;
    const char* keys[2];
  } kKeys[] = {{1, {"LEFT", "A"}},  {2, {"RIGHT", "D"}}, {4, {"UP", "W"}},
               {8, {"SPACE", "S"}}, {16, {"P", "P"}},    {32, {"F2", nullptr}}};
  std::string script = "press F2\n";
  int previous[2] = {0, 0};
  std::size_t next = 0;
  for (int t = 0; t < ticks; ++t) {
    if (next < inputs.size() && inputs[next]["NetTick"].Int() == t) {
      for (int p = 0; p < 2; ++p) {
        const int bits =
            static_cast<int>(inputs[next]["players"][static_cast<std::size_t>(p)].Int());
        for (const auto& k : kKeys) {
          if (((bits ^ previous[p]) & k.bit) == 0 || !k.keys[p]) continue;
          script += std::string(bits & k.bit ? "down " : "up ") + k.keys[p] + "\n";
        }
        previous[p] = bits;
      }
      ++next;
    }
    script += "tick\n";
  }
  return script + "dump\n";
}

TEST(NetPlayTest, BothSidesEndInTheLocalTwoPlayerGame) {
  // Both walk, jump and stop at their own times; the host also pauses for a while.
  NetPair pair(
      "net 5\ndown RIGHT\nnet 30\nup RIGHT\ndown UP\nnet 32\nup UP\ndown LEFT\nnet 70\n"
      "up LEFT\npress P\nnet 90\npress P\nnet 160\ndump\n",
      "net 10\ndown LEFT\nnet 25\ndown UP\nnet 27\nup UP\nnet 60\nup LEFT\ndown RIGHT\n"
      "net 120\nup RIGHT\nnet 160\ndump\n");
  pair.WaitBoth();
  const simtest::SimResult host = pair.host->Result();
  const simtest::SimResult join = pair.join->Result();
  ASSERT_EQ(host.exitCode, 0) << host.errors;
  ASSERT_EQ(join.exitCode, 0) << join.errors;
  EXPECT_TRUE(Boxes(host).empty());
  EXPECT_TRUE(Boxes(join).empty());
  EXPECT_GT(pair.relay.Forwarded(), 100);

  // Both played the same inputs at the same ticks, and both players moved.
  const std::vector<Json> inputs = host.Events("netinput");
  ASSERT_EQ(inputs, join.Events("netinput"));
  ASSERT_GE(inputs.size(), 6u);

  ASSERT_EQ(host.Dumps().size(), 1u);
  ASSERT_EQ(join.Dumps().size(), 1u);
  const Json hostDump = host.Dumps()[0];
  EXPECT_EQ(hostDump["NetTick"].Int(), 160);
  EXPECT_EQ(join.Dumps()[0]["NetTick"].Int(), 160);
  EXPECT_EQ(GameOf(hostDump), GameOf(join.Dumps()[0]));
  EXPECT_TRUE(hostDump["TwoPlayers"].boolean);
  EXPECT_NE(hostDump["PlayerX"][0], hostDump["PlayerX"][1]);

  const simtest::SimResult local = simtest::RunSim({}, LocalScript(inputs, 160), pair.hostDir);
  ASSERT_EQ(local.exitCode, 0) << local.errors;
  ASSERT_EQ(local.Dumps().size(), 1u);
  EXPECT_EQ(GameOf(local.Dumps()[0]), GameOf(hostDump));

  // Each side recorded the game as it played it: either replay, watched alone, ends in it.
  for (const SimProcess* side : {&*pair.host, &*pair.join}) {
    const simtest::SimResult watched =
        simtest::RunSim({"--arg", "--replay=" + side->UserData() + "/vorpa/replays/last.vrep"},
                        "tick 400\ndump\n", pair.hostDir);
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    const Json dump = watched.Dumps().back();
    EXPECT_TRUE(dump["Watch"]["Checked"].boolean);
    EXPECT_TRUE(dump["Watch"]["RulesAgree"].boolean);
    for (const char* key : {"PlayerX", "PlayerY", "Score", "Walk", "Enemies", "Grid"}) {
      EXPECT_EQ(dump[key], hostDump[key]) << key;
    }
  }
}

TEST(NetPlayTest, TheOtherSideKilledIsLostWithinSixSeconds) {
  NetPair pair("net 40\ndump\nnet 100000\n", "net 100000\ndump\n");
  ASSERT_TRUE(pair.host->WaitForOutput("\"NetTick\"", kGenerousMs));
  pair.host->Kill();
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(pair.join->Wait(kGenerousMs));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - killed);
  EXPECT_LT(took.count(), 6000);
  const simtest::SimResult join = pair.join->Result();
  EXPECT_EQ(Boxes(join), std::vector<std::string>{"The connection to the other player was lost."});
  // Still answering its script afterwards: the dump, then back on the title screen.
  ASSERT_EQ(join.Dumps().size(), 1u);
  EXPECT_TRUE(join.Dumps()[0]["TitleVisible"].boolean);
  EXPECT_GE(join.Dumps()[0]["NetTick"].Int(), 40);
}

TEST(NetPlayTest, AForcedDifferenceEndsBothGames) {
  NetPair pair("net 40\nset Lives 3\nnet 1000\ndump\n", "net 1000\ndump\n");
  pair.WaitBoth();
  for (const simtest::SimResult& r : {pair.host->Result(), pair.join->Result()}) {
    EXPECT_EQ(Boxes(r),
              std::vector<std::string>{"The two games no longer agree; the network game ends."});
    ASSERT_EQ(r.Dumps().size(), 1u);
    EXPECT_LT(r.Dumps()[0]["NetTick"].Int(), 60 + 10);
  }
  // The host saw it at the first hash after the change.
  EXPECT_NE(pair.host->Result().errors.find("(tick 60)"), std::string::npos)
      << pair.host->Result().errors;
}

TEST(NetPlayTest, AnotherLevelFileIsRefused) {
  NetPair pair("net 100\ndump\n", "net 100\ndump\n", true);
  pair.WaitBoth();
  for (const simtest::SimResult& r : {pair.host->Result(), pair.join->Result()}) {
    EXPECT_EQ(Boxes(r), std::vector<std::string>{"The other player has other levels."});
    ASSERT_EQ(r.Dumps().size(), 1u);
    EXPECT_EQ(r.Dumps()[0]["NetTick"].Int(), 0);
    EXPECT_TRUE(r.Dumps()[0]["TitleVisible"].boolean);
  }
}

TEST(NetPlayTest, AfterTheFinishTheHostStartsANewGameForBoth) {
  // Both put the finish under the players at the same tick: the game ends on both, and the
  // network game still runs for the host's F2.
  const std::string finish = "net 5\nset Grid[63] 21\n";
  NetPair pair(finish + "net 20\npress F2\nnet 60\ndump\n", finish + "net 60\ndump\n");
  pair.WaitBoth();
  for (const simtest::SimResult& r : {pair.host->Result(), pair.join->Result()}) {
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // Once for each player on the finish, as in a local game, and never again while it stands.
    const std::vector<std::string> once = {"Congratulations! You've finished the game!",
                                           "Press F1 in order to play it again"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Boxes(r), twice);
    ASSERT_EQ(r.Dumps().size(), 1u);
    const Json dump = r.Dumps()[0];
    EXPECT_EQ(dump["NetTick"].Int(), 60);
    EXPECT_EQ(dump["Lives"].Int(), 12);
    EXPECT_EQ(dump["Grid"].text.substr(126, 2), "00");  // the level loaded afresh
    EXPECT_TRUE(dump["Timer1"].boolean);
  }
  EXPECT_EQ(GameOf(pair.host->Result().Dumps()[0]), GameOf(pair.join->Result().Dumps()[0]));
}

}  // namespace
