// levelsearch: finds a way through a level on the real game rules and writes it as a vorpa-sim
// replay. A best-first search over the keys pressed each tick, each tick played by the game's
// own key rules and step on the rules alone, with no window: first every gem, red gem and
// needed switch, then the nearest open door (or the Finish door). A state is saved and
// restored through the game's state table.
//
//   levelsearch [--dir GAMEDIR] [--nodes N] [--ticks T] [--geometry] LEVEL [REPLAY]
//
// The replay is written to REPLAY, or to standard output. --geometry leaves out the enemies and
// the fireball to check a design's walls and floors, and prints the cells reached when no way
// is found.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <queue>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/play/Play.h"

namespace {

using vorpa::TPlay;

// What a player does before one tick.
enum Dir : std::uint8_t { Still, Right, Left };
struct Action {
  Dir dir = Still;
  bool jump = false;    // press UP
  bool flip = false;    // press SPACE (only on a switch)
};

// How a snapshot keeps each field of the game state: what the next tick depends on by plain
// copy, the grid and the enemies in stores the snapshots share, and nothing of the rest.
struct Skipped {};
struct GridRef {
  std::uint32_t index;
};
struct EnemiesRef {
  std::uint32_t first;
};
template <vorpa::Role R, class T>
struct KeptAs {
  using type = Skipped;
};
template <class T>
struct KeptAs<vorpa::Role::Rules, T> {
  using type = T;
};
template <>
struct KeptAs<vorpa::Role::Rules, vorpa::TGrid> {
  using type = GridRef;
};
template <>
struct KeptAs<vorpa::Role::Rules, vorpa::TEnemies> {
  using type = EnemiesRef;
};

using namespace vorpa;  // the state table names its types in the game's namespace
struct Snapshot {
#define VORPA_KEEP(T, name, start, role, range) typename KeptAs<vorpa::Role::role, T>::type name;
  VORPA_GAME_STATE(VORPA_KEEP)
#undef VORPA_KEEP
};

struct Node {
  Snapshot s;
  std::int32_t parent;
  Action action;
  std::int32_t ticks;
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

class Search {
 public:
  Search(TPlay& play, int level, bool geometryOnly)
      : f_(play), level_(level), geometryOnly_(geometryOnly) {}

  void StartLevel() {
    f_.Level = static_cast<std::uint8_t>(level_);
    f_.TwoPlayers = false;
    f_.EditorEnabled = false;
    f_.EditorMode = false;
    f_.Lives = 6;
    f_.Tag = 1;
    f_.JoystickSteering = false;
    // No key is held at the start, whatever the previous search left.
    f_.ArrowKeys = 0;
    f_.StickKeys = 0;
    f_.StickTaps = 0;
    f_.Finished = false;
    f_.LoadLevel();
    f_.SetupLevel();
    // For checking a design's walls and floors alone: no enemies and no fireball.
    if (geometryOnly_) {
      f_.EnemyCount = 0;
      f_.PivotX = vorpa::kNone;
    }
  }

  // One tick of the game after the keys of the action: the keys go to the game's own handlers
  // and the tick is the game's own step.
  void Tick(const Action& a) {
    if (a.dir != heldDir_) {
      if (heldDir_ == Right) f_.FormKeyUp(tk::vk::Right);
      if (heldDir_ == Left) f_.FormKeyUp(tk::vk::Left);
      if (a.dir == Right) f_.PressKey(tk::vk::Right);
      if (a.dir == Left) f_.PressKey(tk::vk::Left);
      heldDir_ = a.dir;
    }
    if (a.jump) {
      f_.PressKey(tk::vk::Up);
      f_.FormKeyUp(tk::vk::Up);
    }
    if (a.flip) {
      f_.PressKey(tk::vk::Space);
      f_.FormKeyUp(tk::vk::Space);
    }
    f_.PlayStep();
  }

  bool Finished() const { return f_.Finished; }

  // Out of the level through a door or the Finish door: the game itself says which.
  bool OutOfLevel() const { return f_.Level != level_ || Finished(); }

  // Whether the way out just taken is one a replay may take, from the grid before that step:
  // a door with every red gem taken, the Finish door with nothing left at all.
  bool LeftAsWanted(const vorpa::TGrid& before) const {
    const auto left = [&](std::uint8_t code) {
      return std::find(before.begin(), before.end(), code) != before.end();
    };
    return !left(vorpa::RedGem) && (f_.Level != level_ || !left(vorpa::Gem));
  }

  Snapshot Save() {
    Snapshot s{};
#define VORPA_SAVE(type, name, start, role, range) Keep(s.name, f_.name);
    VORPA_GAME_STATE(VORPA_SAVE)
#undef VORPA_SAVE
    return s;
  }

  void Restore(const Snapshot& s, Dir held) {
#define VORPA_RESTORE(type, name, start, role, range) Put(f_.name, s.name);
    VORPA_GAME_STATE(VORPA_RESTORE)
#undef VORPA_RESTORE
    // Particles are only drawn: the search carries none from one state to the next.
    f_.ParticleCount = 0;
    heldDir_ = held;
  }

  // Two states with the same key are taken as one. The fireball's place follows from its
  // angle, which comes round every 36 ticks.
  std::uint64_t Key(const Snapshot& snapshot, Dir held) const {
    Snapshot s = snapshot;
    s.SpinAngle %= 360;
    s.FireballX = 0;
    s.FireballY = 0;
    std::uint64_t h = Mix(1469598103934665603ull, held);
#define VORPA_HASH(type, name, start, role, range) h = Hash(h, s, s.name);
    VORPA_GAME_STATE(VORPA_HASH)
#undef VORPA_HASH
    return h;
  }

  // What is left to do: gems and red gems, and a switch while steel stands.
  int Remaining(const vorpa::TGrid& g) const {
    int n = 0;
    bool steel = false, sw = false;
    for (std::uint8_t c : g) {
      n += c == vorpa::Gem || c == vorpa::RedGem;
      steel |= c == vorpa::Steel;
      sw |= c == vorpa::SwitchOff;
    }
    return n + (steel && sw ? 1 : 0);
  }

  // Moves (in cells) from every cell to the nearest target.
  const std::array<int, vorpa::kCells>& Distances(std::uint32_t gridIndex) {
    auto it = distances_.find(gridIndex);
    if (it != distances_.end()) return it->second;
    const vorpa::TGrid& g = grids_[gridIndex];
    const bool gemsLeft = std::any_of(g.begin(), g.end(), [](std::uint8_t c) {
      return c == vorpa::Gem || c == vorpa::RedGem;
    });
    bool steel = false;
    for (std::uint8_t c : g) steel |= c == vorpa::Steel;
    std::array<int, vorpa::kCells> d;
    d.fill(1 << 20);
    std::vector<int> queue;
    for (int i = 0; i < vorpa::kCells; ++i) {
      const std::uint8_t c = g[static_cast<std::size_t>(i)];
      const bool target =
          gemsLeft
              ? (c == vorpa::Gem || c == vorpa::RedGem || (steel && c == vorpa::SwitchOff))
              : (c == vorpa::DoorOpen || c == vorpa::Finish || (steel && c == vorpa::SwitchOff));
      if (target) {
        d[static_cast<std::size_t>(i)] = 0;
        queue.push_back(i);
      }
    }
    // Backwards from the targets over the moves a player has: sideways and down anywhere, up
    // only within two cells of a floor below (a jump rises a little over two cells).
    const auto solid = [&](int col, int row) {
      if (col < 0 || col >= vorpa::kCols || row < 0 || row >= vorpa::kRows) return true;
      const std::uint8_t c = g[static_cast<std::size_t>(vorpa::CellIndex(col, row))];
      return c == vorpa::Brick || c == vorpa::Steel;
    };
    const auto canRise = [&](int col, int row) {
      return solid(col, row + 1) || (!solid(col, row + 1) && solid(col, row + 2));
    };
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      const int col = i % vorpa::kCols, row = i / vorpa::kCols;
      // (from col, from row, needs the rise rule)
      const int from[6][3] = {{col - 1, row, 0},     {col + 1, row, 0},     {col, row - 1, 0},
                              {col, row + 1, 1},     {col - 1, row + 1, 1}, {col + 1, row + 1, 1}};
      for (const auto& n : from) {
        if (n[0] < 0 || n[0] >= vorpa::kCols || n[1] < 0 || n[1] >= vorpa::kRows) continue;
        if (solid(n[0], n[1])) continue;
        if (n[2] && !canRise(n[0], n[1])) continue;
        const int j = vorpa::CellIndex(n[0], n[1]);
        if (d[static_cast<std::size_t>(j)] <= d[static_cast<std::size_t>(i)] + 1) continue;
        d[static_cast<std::size_t>(j)] = d[static_cast<std::size_t>(i)] + 1;
        queue.push_back(j);
      }
    }
    return distances_.emplace(gridIndex, d).first->second;
  }

  double Cost(const Snapshot& s, int ticks) {
    const vorpa::TGrid& g = grids_[s.Grid.index];
    const auto& d = Distances(s.Grid.index);
    const int cx = std::clamp((s.PlayerX[1] + 4) / 24, 0, vorpa::kCols - 1);
    const int cy = std::clamp((s.PlayerY[1] + 14) / 24, 0, vorpa::kRows - 1);
    const double dist = d[static_cast<std::size_t>(vorpa::CellIndex(cx, cy))];
    return Remaining(g) * 4000.0 + dist * 6.0 * weight_ + ticks;
  }

  // Returns the actions from the level's start to its door, or nothing.
  bool Run(std::size_t maxNodes, int maxTicks, std::vector<Action>& path) {
    StartLevel();
    nodes_.clear();
    nodes_.push_back({Save(), -1, {}, 0});
    using Entry = std::pair<double, std::int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::unordered_set<std::uint64_t> seen;
    open.push({Cost(nodes_[0].s, 0), 0});
    seen.insert(Key(nodes_[0].s, Still));
    const Dir dirs[3] = {Still, Right, Left};
    while (!open.empty() && nodes_.size() < maxNodes) {
      const std::int32_t at = open.top().second;
      open.pop();
      const Node node = nodes_[static_cast<std::size_t>(at)];
      if (node.ticks >= maxTicks) continue;
      Restore(node.s, node.action.dir);
      const int x = node.s.PlayerX[1], y = node.s.PlayerY[1];
      const bool standing = f_.PlayerBlocked(x, y + 1);
      const bool onSwitch =
          x >= 0 && y >= 0 && x / 24 < vorpa::kCols && y / 24 < vorpa::kRows &&
          grids_[node.s.Grid.index][static_cast<std::size_t>(vorpa::CellIndex(x / 24, y / 24))] ==
              vorpa::SwitchOff;
      for (Dir dir : dirs) {
        for (int jump = 0; jump <= (standing ? 1 : 0); ++jump) {
          for (int flip = 0; flip <= (onSwitch ? 1 : 0); ++flip) {
            const Action a{dir, jump == 1, flip == 1};
            Restore(node.s, node.action.dir);
            Tick(a);
            if (f_.Dead[1]) continue;
            if (OutOfLevel()) {
              if (!LeftAsWanted(grids_[node.s.Grid.index])) continue;
              nodes_.push_back({node.s, at, a, node.ticks + 1});
              Unwind(static_cast<std::int32_t>(nodes_.size()) - 1, path);
              return true;
            }
            Snapshot s = Save();
            if (!seen.insert(Key(s, dir)).second) {
              enemyStore_.resize(s.Enemies.first);
              continue;
            }
            const int sx = s.PlayerX[1], sy = s.PlayerY[1];
            if (sx >= 0 && sy >= 0 && sx / 24 < vorpa::kCols && (sy + 12) / 24 < vorpa::kRows)
              visited_[static_cast<std::size_t>(vorpa::CellIndex(sx / 24, (sy + 12) / 24))] = true;
            nodes_.push_back({s, at, a, node.ticks + 1});
            open.push({Cost(s, node.ticks + 1), static_cast<std::int32_t>(nodes_.size()) - 1});
          }
        }
      }
    }
    return false;
  }

  // Plays the actions from the level's start; the number of ticks after which they have taken
  // the player out as the search wants it, without a death, or 0. Smoothing relies on this
  // to keep a detour to a red gem.
  std::size_t Check(const std::vector<Action>& path) {
    StartLevel();
    heldDir_ = Still;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const vorpa::TGrid before = f_.Grid;
      Tick(path[i]);
      if (f_.Dead[1]) return 0;
      if (OutOfLevel()) return LeftAsWanted(before) ? i + 1 : 0;
    }
    return 0;
  }

  // Makes the way look like a person's: fewer key changes and jumps, as long as it still works.
  void Smooth(std::vector<Action>& path) {
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = 0; i < path.size(); ++i) {
        const Action was = path[i];
        Action tries[2] = {was, was};
        int n = 0;
        if (i > 0 && was.dir != path[i - 1].dir) {
          tries[n] = was;
          tries[n++].dir = path[i - 1].dir;
        }
        if (was.jump) {
          tries[n] = was;
          tries[n++].jump = false;
        }
        for (int t = 0; t < n; ++t) {
          path[i] = tries[t];
          if (const std::size_t end = Check(path)) {
            path.resize(end);
            changed = true;
            break;
          }
          path[i] = was;
        }
      }
    }
  }

  void SetWeight(double w) { weight_ = w; }

  // The level with every cell the player reached marked ':', for finding what blocks a design.
  void PrintReached(std::ostream& out) {
    StartLevel();
    for (int row = 0; row < vorpa::kRows; ++row) {
      for (int col = 0; col < vorpa::kCols; ++col) {
        const int i = vorpa::CellIndex(col, row);
        const std::uint8_t c = f_.Grid[static_cast<std::size_t>(i)];
        char ch = c == vorpa::Empty ? '.' : c == vorpa::Brick ? '#' : c == vorpa::Gem ? '*' : '?';
        if (visited_[static_cast<std::size_t>(i)]) ch = c == vorpa::Gem ? '$' : ':';
        out << ch;
      }
      out << "\n";
    }
  }
  std::size_t Explored() const { return nodes_.size(); }

 private:
  template <class T>
  void Keep(T& kept, const T& live) {
    kept = live;
  }
  template <class T>
  void Keep(Skipped&, const T&) {}
  void Keep(GridRef& kept, const vorpa::TGrid& live) { kept.index = Intern(live); }
  void Keep(EnemiesRef& kept, const vorpa::TEnemies& live) {
    kept.first = static_cast<std::uint32_t>(enemyStore_.size());
    for (int k = 1; k <= f_.EnemyCount; ++k) enemyStore_.push_back(live[k]);
  }

  template <class T>
  void Put(T& live, const T& kept) {
    live = kept;
  }
  template <class T>
  void Put(T&, const Skipped&) {}
  void Put(vorpa::TGrid& live, const GridRef& kept) { live = grids_[kept.index]; }
  // EnemyCount comes before Enemies in the table, so it is already back.
  void Put(vorpa::TEnemies& live, const EnemiesRef& kept) {
    for (int k = 1; k <= f_.EnemyCount; ++k) live[k] = enemyStore_[kept.first + k - 1];
  }

  static std::uint64_t Hash(std::uint64_t h, const Snapshot&, const Skipped&) { return h; }
  template <class T>
  requires std::is_integral_v<T>
  static std::uint64_t Hash(std::uint64_t h, const Snapshot&, T v) {
    return Mix(h, static_cast<std::uint64_t>(v));
  }
  template <class T>
  static std::uint64_t Hash(std::uint64_t h, const Snapshot& s, const vorpa::PerPlayer<T>& a) {
    return Hash(Hash(h, s, a[1]), s, a[2]);
  }
  static std::uint64_t Hash(std::uint64_t h, const Snapshot&, const GridRef& g) {
    return Mix(h, g.index);
  }
  std::uint64_t Hash(std::uint64_t h, const Snapshot& s, const EnemiesRef& e) const {
    for (int k = 0; k < s.EnemyCount; ++k) {
      const vorpa::TEnemy& enemy = enemyStore_[e.first + static_cast<std::uint32_t>(k)];
#define VORPA_HASH_ENEMY(name, range) h = Mix(h, static_cast<std::uint64_t>(enemy.name));
      VORPA_ENEMY_FIELDS(VORPA_HASH_ENEMY)
#undef VORPA_HASH_ENEMY
    }
    return h;
  }

  std::uint32_t Intern(const vorpa::TGrid& g) {
    auto [it, fresh] = gridIndex_.try_emplace(g, static_cast<std::uint32_t>(grids_.size()));
    if (fresh) grids_.push_back(g);
    return it->second;
  }

  void Unwind(std::int32_t at, std::vector<Action>& path) {
    path.clear();
    for (; at > 0; at = nodes_[static_cast<std::size_t>(at)].parent)
      path.push_back(nodes_[static_cast<std::size_t>(at)].action);
    std::reverse(path.begin(), path.end());
  }

  TPlay& f_;
  int level_;
  bool geometryOnly_;
  Dir heldDir_ = Still;
  double weight_ = 3.0;
  std::vector<Node> nodes_;
  std::vector<vorpa::TGrid> grids_;
  std::map<vorpa::TGrid, std::uint32_t> gridIndex_;  // a level has few grids: one per gem taken
  std::unordered_map<std::uint32_t, std::array<int, vorpa::kCells>> distances_;
  std::vector<vorpa::TEnemy> enemyStore_;
  std::array<bool, vorpa::kCells> visited_{};
};

std::string Script(int level, bool last, const std::vector<Action>& path) {
  std::string out = "# Level " + std::to_string(level) + ", played to its " +
                    (last ? "Finish door" : "open door") + ". Written by levelsearch.\n";
  out += "press F1\ngoto " + std::to_string(level) + "\n";
  Dir held = Still;
  int wait = 0;
  const auto flush = [&] {
    if (wait > 0) out += wait == 1 ? "tick\n" : "tick " + std::to_string(wait) + "\n";
    wait = 0;
  };
  for (const Action& a : path) {
    if (a.dir != held || a.jump || a.flip) flush();
    if (a.dir != held) {
      if (held == Right) out += "up RIGHT\n";
      if (held == Left) out += "up LEFT\n";
      if (a.dir == Right) out += "down RIGHT\n";
      if (a.dir == Left) out += "down LEFT\n";
      held = a.dir;
    }
    if (a.jump) out += "press UP\n";
    if (a.flip) out += "press SPACE\n";
    ++wait;
  }
  flush();
  if (held == Right) out += "up RIGHT\n";
  if (held == Left) out += "up LEFT\n";
  out += "dump\n";
  return out;
}

int Usage() {
  std::cerr << "usage: levelsearch [--dir GAMEDIR] [--nodes N] [--ticks T] [--geometry] LEVEL "
               "[REPLAY]\n"
               "  --geometry: without enemies and fireball (a design check; no replay)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = ".";
  std::size_t maxNodes = 1500000;
  int maxTicks = 3000;
  bool geometry = false;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--dir" || a == "--nodes" || a == "--ticks") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--dir") dir = v;
      if (a == "--nodes") maxNodes = std::stoul(v);
      if (a == "--ticks") maxTicks = std::stoi(v);
    } else if (a == "--geometry") {
      geometry = true;
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty() || rest.size() > 2) return Usage();
  const int level = std::atoi(rest[0].c_str());
  if (level < 1 || level > 255) return Usage();
  // The replay is named from where the search was started; the level file is read in GAMEDIR.
  const std::string replayPath =
      rest.size() == 2 ? std::filesystem::absolute(rest[1]).string() : std::string();
  if (chdir(dir.c_str()) != 0) {
    std::cerr << "levelsearch: cannot use " << dir << "\n";
    return 2;
  }
  std::ifstream levels("vorpa.dat", std::ios::binary | std::ios::ate);
  const long long records = levels ? static_cast<long long>(levels.tellg()) / 300 : 0;
  if (level > records) {
    std::cerr << "levelsearch: vorpa.dat in " << dir << " has no level " << level << "\n";
    return 2;
  }

  // The rules alone: no window, nothing drawn, no joystick.
  TPlay play;
  Search search(play, level, geometry);
  std::vector<Action> path;
  bool found = false;
  for (double w : {3.0, 1.5, 6.0}) {
    search.SetWeight(w);
    found = search.Run(maxNodes, maxTicks, path);
    std::cerr << "levelsearch: level " << level << ", weight " << w << ": " << search.Explored()
              << " states, " << (found ? "found " + std::to_string(path.size()) + " ticks" : "no way")
              << "\n";
    if (found) break;
  }
  if (!found) {
    search.PrintReached(std::cerr);
    return 1;
  }
  if (geometry) return 0;
  if (!search.Check(path)) {
    std::cerr << "levelsearch: the way found does not replay\n";
    return 1;
  }
  search.Smooth(path);
  if (!search.Check(path)) return 1;
  const std::string script = Script(level, level == records, path);
  if (rest.size() == 2) {
    std::ofstream out(replayPath);
    out << script;
    if (!out) {
      std::cerr << "levelsearch: cannot write " << replayPath << "\n";
      return 1;
    }
  } else {
    std::cout << script;
  }
  return 0;
}
