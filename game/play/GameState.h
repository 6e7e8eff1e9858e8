// Every piece of game state, with its width, signedness and start value.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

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

// Bits of ArrowKeys.
constexpr std::uint8_t kArrowKeyLeft = 1;
constexpr std::uint8_t kArrowKeyRight = 2;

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

// The scrolling message: each death's first text hands over to its second once out of sight.
enum MessageCode : std::uint8_t {
  NoMessage = 0,  // none since the window was made
  OopsMessage = 1,
  PressSpaceMessage = 2,
  GameOverMessage = 3,
  PressF1Message = 4,
};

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

// F(name, range) for every field of an enemy (the ranges are those of `ranges` below).
#define VORPA_ENEMY_FIELDS(F) \
  F(X, Pixel) F(Y, Pixel) F(Dir, EnemyDir) F(Frame, Frame) F(FirstFrame, Frame) F(LastFrame, Frame)

struct TEnemy {
#define VORPA_ENEMY_MEMBER(name, range) std::int32_t name = 0;
  VORPA_ENEMY_FIELDS(VORPA_ENEMY_MEMBER)  // Dir: 0 left, 1 right, 2 down, 3 up, 255 standing
#undef VORPA_ENEMY_MEMBER
};

// F(type, name) for every field of a particle.
// clang-format off
#define VORPA_PARTICLE_FIELDS(F)                                                               \
  F(double, X) F(double, Y) F(double, DirX) F(double, DirY) F(std::uint8_t, Red)                \
  F(std::uint8_t, Green) F(std::uint8_t, Blue) F(double, Speed) F(double, Drag) F(double, Alpha) \
  F(double, Fade) F(double, Gravity)
// clang-format on

struct TParticle {
#define VORPA_PARTICLE_MEMBER(type, name) type name = 0;
  VORPA_PARTICLE_FIELDS(VORPA_PARTICLE_MEMBER)
#undef VORPA_PARTICLE_MEMBER
};

// 0.3 exactly as the literal gives it (3FD3333333333333).
constexpr double kNormalGravity = 0.3;

using TGrid = std::array<std::uint8_t, kCells>;

constexpr int CellIndex(int col, int row) { return row * kCols + col; }

// Upward step of each jump phase in half-steps.
constexpr std::array<std::int8_t, 16> kJumpTable = {0, 6, 5, 5, 4, 3, 2, 1, 0,
                                                    -1, -2, -3, -4, -5, -5, -6};
inline int JumpTable(int phase) { return kJumpTable[static_cast<std::size_t>(phase)]; }

using TEnemies = IndexedArray<TEnemy, kMaxEnemies>;
using TParticles = IndexedArray<TParticle, kMaxParticles>;

// What a field is for, which decides who copies it.
enum class Role : std::uint8_t {
  Rules,    // the next tick depends on it: a search's snapshot holds these
  Scratch,  // written and read within one step, nothing carries over
  Look,     // only drawn or counted: animation, score, particles, the scrolling message
  Setup,    // the display mode and the editor, which play leaves alone
};

// The values each field holds in play; vorpa-sim's `set` refuses others, as the game's code is
// not built for them. For an array, the range of each entry.
struct StateRange {
  std::int64_t lowest;
  std::int64_t highest;
};
namespace ranges {
constexpr StateRange Int32{INT32_MIN, INT32_MAX};
constexpr StateRange Bool{0, 1};
constexpr StateRange Byte{0, 255};
constexpr StateRange Lives{kGameOver, INT8_MAX};
constexpr StateRange Pixel{-kPixelLimit, kPixelLimit};
constexpr StateRange AnimStep{0, 3};
constexpr StateRange Facing{0, 4};
constexpr StateRange Walk{0, 2};
constexpr StateRange JumpPhase{0, 15};
constexpr StateRange Score{0, INT32_MAX};
constexpr StateRange HitCol{kNone, kCols - 1};
constexpr StateRange HitRow{0, kRows - 1};
constexpr StateRange EditorTile{0, 29};
// The editor cursor also off the grid.
constexpr StateRange CursorCell{-kPixelLimit / kCellSize, kPixelLimit / kCellSize};
constexpr StateRange SpinAngle = Int32;  // grows and wraps; only its sine and cosine count
constexpr StateRange EnemyCount{0, kMaxEnemies};
constexpr StateRange EnemyDir{0, kStanding};
constexpr StateRange Frame{0, 255};
constexpr StateRange StickKeys{0, 15};
constexpr StateRange ArrowKeys{0, 3};
constexpr StateRange Player{1, 2};
constexpr StateRange Message{NoMessage, PressF1Message};
constexpr StateRange ParticleCount{0, kMaxParticles};
constexpr StateRange Seed{0, UINT32_MAX};
constexpr StateRange None{0, 0};  // not a number a script sets, or ranged per field
}  // namespace ranges

// Every field of the game state, named once, in the order vorpa-sim dumps them:
//   F(type, name, start value, role, range)
// The role is one of Role, the range one of `ranges`; the types are names of this namespace.
// clang-format off
#define VORPA_GAME_STATE(F)                                                     \
  F(std::uint8_t, Level, 1, Rules, Byte)                                        \
  F(std::int8_t, Lives, 0, Rules, Lives)                                        \
  F(bool, TwoPlayers, false, Rules, Bool)                                       \
  F(bool, EditorMode, false, Rules, Bool)                                       \
  F(bool, EditorEnabled, false, Rules, Bool)                                    \
  F(bool, FullScreen, false, Setup, Bool)                                       \
  F(bool, JoystickSteering, false, Rules, Bool)                                 \
  /* P pauses play: the tick stands still as while the window is inactive. */   \
  F(bool, Paused, false, Rules, Bool)                                           \
  /* The title screen covers the window until the first game; the tick waits. */ \
  F(bool, TitleVisible, true, Rules, Bool)                                      \
  /* The game was played to its end; only a new game goes on. */                \
  F(bool, Finished, false, Rules, Bool)                                         \
  /* The player whose SPACE flips a switch. */                                  \
  F(std::int32_t, Tag, 1, Rules, Player)                                        \
  /* The editor's level differs from what was last loaded or saved. */          \
  F(bool, Unsaved, false, Setup, Bool)                                          \
  /* W, A, S, D held (kStickKey...): player 2's stick while none is plugged in. */ \
  F(std::uint8_t, StickKeys, 0, Rules, StickKeys)                               \
  /* W, A, S, D pressed since player 2's last poll, which sees them held. */    \
  F(std::uint8_t, StickTaps, 0, Rules, StickKeys)                               \
  /* Left and Right held (kArrowKey...): one let go hands the walk to the other. */ \
  F(std::uint8_t, ArrowKeys, 0, Rules, ArrowKeys)                               \
  F(PerPlayer<std::int32_t>, PlayerX, {}, Rules, Pixel)                         \
  F(PerPlayer<std::int32_t>, PlayerY, {}, Rules, Pixel)                         \
  F(PerPlayer<std::int32_t>, AnimStep, {}, Look, AnimStep)                      \
  F(PerPlayer<std::int32_t>, Facing, {}, Look, Facing)                          \
  F(PerPlayer<std::int32_t>, Walk, {}, Rules, Walk)                             \
  F(PerPlayer<std::int32_t>, JumpPhase, {}, Rules, JumpPhase)                   \
  F(PerPlayer<std::int32_t>, Score, {}, Look, Score)                            \
  F(PerPlayer<bool>, Dead, {}, Rules, Bool)                                     \
  F(std::int32_t, HitCol, 0, Scratch, HitCol)                                   \
  F(std::int32_t, HitRow, 0, Scratch, HitRow)                                   \
  F(std::int32_t, BulletX, 0, Rules, Pixel)                                     \
  F(std::int32_t, BulletY, 0, Rules, Pixel)                                     \
  F(std::int32_t, EditorTile, 0, Setup, EditorTile)                             \
  F(std::int32_t, CursorCol, 0, Setup, CursorCell)                              \
  F(std::int32_t, CursorRow, 0, Setup, CursorCell)                              \
  F(std::int32_t, PivotX, 0, Rules, Pixel)                                      \
  F(std::int32_t, PivotY, 0, Rules, Pixel)                                      \
  F(std::int32_t, SpinAngle, 0, Rules, SpinAngle)                               \
  F(std::int32_t, FireballX, 0, Rules, Pixel)                                   \
  F(std::int32_t, FireballY, 0, Rules, Pixel)                                   \
  F(std::uint8_t, EnemyCount, 0, Rules, EnemyCount)                             \
  F(TEnemies, Enemies, {}, Rules, None)                                         \
  F(std::int32_t, ParticleCount, 0, Look, ParticleCount)                        \
  F(double, ParticleGravity, 0.0, Look, None)                                   \
  F(std::int32_t, MessageX, 0, Look, Pixel)                                     \
  F(std::uint8_t, MessageText, NoMessage, Look, Message)                        \
  F(TGrid, Grid, {}, Rules, Byte)                                               \
  F(std::int32_t, SavedWidth, 0, Setup, Int32)                                  \
  F(std::int32_t, SavedHeight, 0, Setup, Int32)                                 \
  F(std::int32_t, SavedBitsPerPixel, 0, Setup, Int32)                           \
  /* The seed of Random: 0 at every start, never taken from the clock. */       \
  F(std::uint32_t, RandSeed, 0, Look, Seed)                                     \
  F(TParticles, Particles, {}, Look, None)
// clang-format on

// The state the game window's handlers read and write. The game window inherits it, so its
// methods use the names directly.
struct TGameState {
#define VORPA_STATE_MEMBER(type, name, start, role, range) type name = start;
  VORPA_GAME_STATE(VORPA_STATE_MEMBER)
#undef VORPA_STATE_MEMBER

  // Points add up to the counter's top and stay there rather than wrap.
  void AddScore(int p, std::int32_t points) {
    Score[p] = Score[p] > INT32_MAX - points ? INT32_MAX : Score[p] + points;
  }
};

}  // namespace vorpa
