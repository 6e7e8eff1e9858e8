// Every piece of game state, with its width, signedness and start value.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace vorpa {

constexpr int kCols = 20;
constexpr int kRows = 15;
constexpr int kCells = kCols * kRows;
constexpr int kCellSize = 24;
constexpr int kClientWidth = 479;
constexpr int kClientHeight = 359;
constexpr int kMaxEnemies = 100;
constexpr int kMaxParticles = 1000;

// Special values.
constexpr int kNone = -1000;          // HitCol, BulletX, CursorCol, PivotX, FireballX after a load
constexpr int kNoBullet = -40;        // BulletX <= this: no bullet in flight
constexpr int kInEditor = 1000;       // PlayerX of the player who opened the editor
constexpr std::int8_t kGameOver = -1; // Lives
constexpr int kStanding = 255;        // TEnemy::Dir of an enemy that never moves

// Pixel positions stay well inside +-kPixelLimit: a fall out of the grid stops at kFarBelow,
// long out of sight.
constexpr std::int32_t kPixelLimit = 1000000;
constexpr std::int32_t kFarBelow = 100000;

// Bits of StickKeys.
constexpr std::uint8_t kStickKeyLeft = 1;     // A
constexpr std::uint8_t kStickKeyRight = 2;    // D
constexpr std::uint8_t kStickKeyButton1 = 4;  // W
constexpr std::uint8_t kStickKeyButton2 = 8;  // S

enum TileCode : std::uint8_t {
  Empty = 0,
  Brick = 1,
  Gem = 2,
  Water = 3,
  Slime = 4,
  DoorClosed = 5,
  DoorOpen = 6,
  Cannon = 7,
  BulletImage = 8,
  BrickPiece = 9,
  BrickSlope = 10,
  Steel = 11,
  SwitchOff = 12,
  SwitchOn = 13,
  BlobSpawn = 14,
  FlySpawn = 18,
  RedGem = 20,
  Finish = 21,
  RotorSpawn = 22,
  CartSpawn = 26,
  Pivot = 27,
  FireballImage = 28,
  FaceSpawn = 29,
  Start = 255,
};

// The name of every code that has one; nullptr for the others.
const char* TileCodeName(int code);

enum DeathCause : std::uint8_t { CauseHit = 0, CauseWater = 1, CauseSlime = 2, CauseFireball = 3 };

// An array indexed First..First+N-1, as the game's tables are (players 1..2, enemies 1..100).
template <class T, int N, int First = 1>
class IndexedArray {
 public:
  T& operator[](int i) {
    assert(i >= First && i < First + N);
    return items_[static_cast<std::size_t>(i - First)];
  }
  const T& operator[](int i) const {
    assert(i >= First && i < First + N);
    return items_[static_cast<std::size_t>(i - First)];
  }
  void Fill(const T& v) { items_.fill(v); }
  static constexpr int Size() { return N; }

 private:
  std::array<T, N> items_{};
};

template <class T>
using PerPlayer = IndexedArray<T, 2>;

struct TEnemy {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Dir = 0;  // 0 left, 1 right, 2 down, 3 up, 255 standing
  std::int32_t Frame = 0;
  std::int32_t FirstFrame = 0;
  std::int32_t LastFrame = 0;
};

struct TParticle {
  double X = 0;
  double Y = 0;
  double DirX = 0;
  double DirY = 0;
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  double Speed = 0;
  double Drag = 0;
  double Alpha = 0;
  double Fade = 0;
  double Gravity = 0;
};

// 0.3 exactly as the literal gives it (3FD3333333333333).
constexpr double kNormalGravity = 0.3;

using TGrid = std::array<std::uint8_t, kCells>;

constexpr int CellIndex(int col, int row) { return row * kCols + col; }

// Upward step of each jump phase in half-steps.
constexpr std::array<std::int8_t, 16> kJumpTable = {0, 6, 5, 5, 4, 3, 2, 1, 0,
                                                    -1, -2, -3, -4, -5, -5, -6};
inline int JumpTable(int phase) { return kJumpTable[static_cast<std::size_t>(phase)]; }

// The state the game window's handlers read and write. The game window inherits it, so its
// methods use the names directly.
struct TGameState {
  // Fields of the game window.
  PerPlayer<std::int32_t> PlayerX;
  PerPlayer<std::int32_t> PlayerY;
  PerPlayer<std::int32_t> AnimStep;
  PerPlayer<std::int32_t> Facing;
  PerPlayer<std::int32_t> Walk;
  PerPlayer<std::int32_t> JumpPhase;
  PerPlayer<std::int32_t> Score;
  std::int32_t HitCol = 0;
  std::int32_t HitRow = 0;
  std::int32_t BulletX = 0;
  std::int32_t BulletY = 0;
  std::int32_t EditorTile = 0;
  std::int32_t CursorCol = 0;
  std::int32_t CursorRow = 0;
  std::int32_t PivotX = 0;
  std::int32_t PivotY = 0;
  std::int32_t SpinAngle = 0;
  std::int32_t FireballX = 0;
  std::int32_t FireballY = 0;
  IndexedArray<TEnemy, kMaxEnemies> Enemies;
  std::uint8_t EnemyCount = 0;
  PerPlayer<bool> Dead;

  // Program-wide variables.
  bool FullScreen = false;
  std::uint8_t Level = 1;
  bool JoystickSteering = false;
  bool TwoPlayers = false;
  bool EditorMode = false;
  bool EditorEnabled = false;
  // The editor's level differs from what was last loaded or saved.
  bool Unsaved = false;
  // P pauses play: the tick stands still as while the window is inactive.
  bool Paused = false;
  // W, A, S, D held (kStickKey...): player 2's joystick while no second one is plugged in.
  std::uint8_t StickKeys = 0;
  std::int8_t Lives = 0;
  TGrid Grid{};
  IndexedArray<TParticle, kMaxParticles> Particles;
  std::int32_t ParticleCount = 0;
  double ParticleGravity = 0.0;
  std::int32_t MessageX = 0;
  std::int32_t SavedWidth = 0;
  std::int32_t SavedHeight = 0;
  std::int32_t SavedBitsPerPixel = 0;
  // The seed of Random: 0 at every start, never taken from the clock.
  std::uint32_t RandSeed = 0;

  // Points add up to the counter's top and stay there rather than wrap.
  void AddScore(int p, std::int32_t points) {
    Score[p] = Score[p] > INT32_MAX - points ? INT32_MAX : Score[p] + points;
  }
};

// The values each field holds in play. Tools that set the state from outside refuse others:
// the game's code is not built for them.
struct StateRange {
  std::string_view field;  // without index: "PlayerX", "Enemies.Dir", "Grid"
  std::int64_t min;
  std::int64_t max;
};

inline constexpr StateRange kStateRanges[] = {
    {"Level", 0, 255},
    {"Lives", kGameOver, INT8_MAX},
    {"PlayerX", -kPixelLimit, kPixelLimit},
    {"PlayerY", -kPixelLimit, kPixelLimit},
    {"AnimStep", 0, 3},
    {"Facing", 0, 4},
    {"Walk", 0, 2},
    {"JumpPhase", 0, 15},
    {"Score", 0, INT32_MAX},
    {"HitCol", kNone, kCols - 1},
    {"HitRow", 0, kRows - 1},
    {"BulletX", -kPixelLimit, kPixelLimit},
    {"BulletY", -kPixelLimit, kPixelLimit},
    {"EditorTile", 0, 29},
    {"CursorCol", -kPixelLimit / kCellSize, kPixelLimit / kCellSize},  // also off the grid
    {"CursorRow", -kPixelLimit / kCellSize, kPixelLimit / kCellSize},
    {"PivotX", -kPixelLimit, kPixelLimit},
    {"PivotY", -kPixelLimit, kPixelLimit},
    {"SpinAngle", INT32_MIN, INT32_MAX},  // grows and wraps; only its sine and cosine count
    {"FireballX", -kPixelLimit, kPixelLimit},
    {"FireballY", -kPixelLimit, kPixelLimit},
    {"EnemyCount", 0, kMaxEnemies},
    {"Enemies.X", -kPixelLimit, kPixelLimit},
    {"Enemies.Y", -kPixelLimit, kPixelLimit},
    {"Enemies.Dir", 0, kStanding},
    {"Enemies.Frame", 0, 255},
    {"Enemies.FirstFrame", 0, 255},
    {"Enemies.LastFrame", 0, 255},
    {"ParticleCount", 0, kMaxParticles},
    {"MessageX", -kPixelLimit, kPixelLimit},
    {"Grid", 0, 255},
    {"Tag", 1, 2},
    {"Timer2Tag", 0, 1},
    {"StickKeys", 0, 15},
};

// The range of field; a zero range {"", 0, 0} when none is listed.
constexpr StateRange StateRangeOf(std::string_view field) {
  for (const StateRange& r : kStateRanges)
    if (r.field == field) return r;
  return {"", 0, 0};
}

}  // namespace vorpa
