// Every frame of every committed replay, one and two players: nothing that kills is ever hidden.
// Each tick's BackBuffer must show the shell, every enemy and the fireball whole, except where
// something drawn after them (a later one of them, the lives, the players) lies over them. The
// window's overlays (scores, particles, the message) come on top of BackBuffer and are left out
// by looking at BackBuffer itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/MainUnit.h"
#include "tests/levels/PlayReplay.h"

namespace vorpa {
namespace {

constexpr int kBulletImage = 16;
constexpr int kFireballImage = 36;

struct Replay {
  std::string file;
  int players;
};

std::vector<Replay> AllReplays() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(VORPA_REPLAYS)) {
    if (entry.path().extension() == ".vsim") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<Replay> out;
  for (const std::string& f : files) {
    out.push_back({f, 1});
    out.push_back({f, 2});
  }
  return out;
}

// An image drawn into BackBuffer, in drawing order.
struct Drawn {
  int image;
  int x;
  int y;
  const char* what;
  int index;
};

struct Snapshot {
  int level = 0;
  std::vector<std::int32_t> frames;
};

Snapshot Take(const TForm1& f) {
  Snapshot s;
  s.level = f.Level;
  for (int k = 1; k <= f.EnemyCount; ++k) s.frames.push_back(f.Enemies[k].Frame);
  return s;
}

class FrameChecker {
 public:
  // The frame's pictures after a tick, checked against BackBuffer; returns the failures found.
  int Check(TForm1& f, const Snapshot& before, int tick, const std::string& name) {
    std::vector<Drawn> hazards;
    if (f.BulletX > kNoBullet) hazards.push_back({kBulletImage, f.BulletX, f.BulletY, "shell", 0});
    // A tick that went through a door set up new enemies: their images before the step are
    // unknown, so that one frame is left out.
    const bool sameLevel =
        before.level == f.Level && static_cast<int>(before.frames.size()) == f.EnemyCount;
    if (sameLevel) {
      for (int k = 1; k <= f.EnemyCount; ++k) {
        // An enemy that moved was drawn with the frame it had, then advanced.
        const TEnemy& e = f.Enemies[k];
        const int was = before.frames[static_cast<std::size_t>(k - 1)];
        hazards.push_back({was != e.Frame ? was : e.Frame, e.X, e.Y, "enemy", k});
      }
    }
    if (f.PivotX > -1) hazards.push_back({kFireballImage, f.FireballX, f.FireballY, "fireball", 0});

    std::vector<Drawn> all = hazards;
    for (int i = 1; i <= f.Lives; ++i) all.push_back({0, i * 10, kClientHeight - 27, "life", i});
    for (int p = 1; p <= (f.TwoPlayers ? 2 : 1); ++p) {
      if (!f.Dead[p])
        all.push_back({f.AnimStep[p] + f.Facing[p], f.PlayerX[p], f.PlayerY[p], "player", p});
    }

    // From the top layer down: each picture must show where nothing above it covers.
    covered_.assign(static_cast<std::size_t>(kClientWidth * kClientHeight), 0);
    int failures = 0;
    for (std::size_t i = all.size(); i-- > 0;) {
      const Drawn& d = all[i];
      const bool checked = i < hazards.size();
      int wrong = 0;
      for (int y = 0; y < kCellSize; ++y) {
        for (int x = 0; x < kCellSize; ++x) {
          const int px = d.x + x, py = d.y + y;
          if (px < 0 || py < 0 || px >= kClientWidth || py >= kClientHeight) continue;
          if (f.Img.ImageTransparent(d.image, x, y)) continue;
          std::uint8_t& c = covered_[static_cast<std::size_t>(py * kClientWidth + px)];
          if (checked && !c && f.BackBuffer.bitmap.Pixel(px, py) != f.Img.ImagePixel(d.image, x, y))
            ++wrong;
          c = 1;
        }
      }
      if (wrong > 0) {
        ++failures;
        if (reported_++ < 5) {
          ADD_FAILURE() << name << ", tick " << tick << ": " << d.what << " " << d.index << " at ("
                        << d.x << ", " << d.y << ") has " << wrong << " pixels wiped";
        }
      }
    }
    return failures;
  }

 private:
  std::vector<std::uint8_t> covered_;
  int reported_ = 0;
};

class ReplayFrames : public ::testing::TestWithParam<Replay> {};

TEST_P(ReplayFrames, ShowEveryHazardWhole) {
  const Replay& replay = GetParam();
  std::ifstream file(replay.file);
  ASSERT_TRUE(file) << replay.file;
  std::stringstream text;
  text << file.rdbuf();
  const std::string script = replay.players == 2 ? WithTwoPlayers(text.str()) : text.str();
  FrameChecker checker;
  const std::string name = std::filesystem::path(replay.file).filename().string() +
                           (replay.players == 2 ? " (two players)" : "");
  int ticks = 0, failures = 0;
  const std::string tag =
      std::to_string(replay.players) + "-" + std::filesystem::path(replay.file).stem().string();
  const bool played = PlayReplay(script, "frames-" + tag, [&](TForm1& f, const auto& tick) {
    const bool runs = f.Active() && !f.TitleVisible && !f.Paused;
    const Snapshot before = Take(f);
    tick();
    if (!runs) return;
    ++ticks;
    failures += checker.Check(f, before, ticks, name);
  });

  EXPECT_TRUE(played) << name << ": a line of the replay could not be carried out";
  EXPECT_GT(ticks, 100) << name << ": the replay hardly played";
  EXPECT_EQ(failures, 0) << name << ": " << failures << " pictures wiped in " << ticks << " frames";
}

std::string CaseName(const ::testing::TestParamInfo<Replay>& info) {
  return std::filesystem::path(info.param.file).stem().string() +
         (info.param.players == 2 ? "_two_players" : "_one_player");
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayFrames, ::testing::ValuesIn(AllReplays()), CaseName);

}  // namespace
}  // namespace vorpa
