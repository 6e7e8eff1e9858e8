// The game's rules on the state table, apart from any window: the tick's steps, what the keys
// do, the collisions, the level's set-up and the reading of the level file. What the steps
// leave to repaint goes into Repaints; what only the program around them can do (a joystick,
// the editor, the screen mode, a new game's window) comes through the virtual calls, which
// do nothing of the window here.
#pragma once

#include <cstdint>
#include <string>

#include "game/play/GameState.h"
#include "game/play/Music.h"
#include "game/play/Repaints.h"
#include "game/play/Settings.h"
#include "toolkit/Backend.h"
#include "toolkit/Keys.h"

namespace vorpa {

class TPlay : public TGameState {
 public:
  TPlay() = default;
  TPlay(const TPlay&) = delete;
  TPlay& operator=(const TPlay&) = delete;
  virtual ~TPlay() = default;

  // What the latest steps left to repaint, in their order (game/play/Repaints.h).
  TRepaints Repaints;
  // The image each enemy was drawn with in the latest enemies' step: a drawing record, not a
  // rule of the game.
  IndexedArray<std::int32_t, kMaxEnemies> EnemyShown;
  TMusic Music;
  // The level file read and saved (game/shell/DataFiles.h finds it at start-up).
  std::string LevelFilePath = "vorpa.dat";
  // Progress (game/play/Progress.cpp): the file the furthest level reached is kept in ("" for
  // none) and that level, 1 while no door has led beyond the first.
  std::string ProgressFile;
  std::uint8_t FurthestLevel = 1;
  // The finish's two messages owed to the window: a pair for each player who reached it in the
  // latest step, as each would have been told at once. Only shown, never a rule.
  std::uint8_t FinishMessagesOwed = 0;
  // The player's settings (game/play/Settings.h): the keys the rules take for each action.
  TSettings Settings;

  // The ways out of the rules. Joystick index (0 or 1): whether one is plugged in, and its
  // reading; none here.
  virtual bool ReadStick(int index, tk::JoyState& stick) {
    (void)index;
    (void)stick;
    return false;
  }
  // F1 or F3 one player, F2 or F4 two, at level: the game's state for a new game
  // (BeginGame); the window adds its own.
  virtual void StartGame(std::uint16_t key, std::uint8_t level) { BeginGame(key, level); }
  // A key while the editor has the window; there is no editor here.
  virtual void EditorKeyDown(std::uint16_t key) { (void)key; }
  // A door or the Finish door in a level tried from the editor; there is no editor here.
  virtual void EditorTakesOver(int p) { (void)p; }
  // Escape and F8; the screen stays as it is here.
  virtual void SwitchScreen(bool fullScreen) { (void)fullScreen; }

  // Level file and set-up (game/play/LevelFile.cpp, LevelSetup.cpp).
  void LoadLevel();
  // While the editor has its level tried, the grid LoadLevel reads in place of the level file;
  // nullptr at other times.
  const TGrid* TrialGrid = nullptr;
  // Whether the level file holds the whole record of level.
  bool LevelStored(std::uint8_t level);
  void SetupLevel();

  // Collision queries (game/play/Collision.cpp).
  bool TouchesTile(int x, int y, int w, int h, int code);
  bool PlayerTouchesTile(int x, int y, int code);
  bool PlayerBlocked(int x, int y);

  // Everything that moves, in the tick's order (game/play/GameTick.cpp).
  void PlayStep();

  // Players (game/play/PlayerUpdate.cpp): UpdatePlayer runs the steps after it in order.
  void UpdatePlayer(int p);
  void PlayerFalls(int p);
  void PlayerStick(int p);
  void PlayerWalks(int p);
  void PlayerJumps(int p);
  void PlayerTouchesTiles(int p);
  void TakeGem(int p);
  void PlayerLeavesLevel(int p);  // through an open door
  void PlayerArmsCannon(int p);
  void PlayerMeetsShots(int p);

  // Bullet, enemies and fireball (game/play/Hazards.cpp).
  void BulletStep();
  void EnemiesStep();
  void EnemyMeetsPlayers(const TEnemy& e);
  void EnemyFalls(TEnemy& e);
  // Whether e's way is free for its step (a standing enemy's never is).
  bool EnemyStepFree(const TEnemy& e);
  // Whether the repaint of e's step wholly covers e's picture at its place before it.
  static bool StepRepaintCovers(const TEnemy& e);
  // The step, or the turn when the way is not free; whether it took a step.
  bool EnemyMoves(TEnemy& e, bool free);
  void FireballStep();

  // Deaths (game/play/Deaths.cpp).
  void KillPlayer(std::uint8_t p, DeathCause cause);
  bool AllPlayersDead() const;

  // Keys (game/play/Input.cpp): what each does to the state.
  void PressKey(std::uint16_t key, tk::ShiftState shift = {});
  void FormKeyUp(std::uint16_t key, tk::ShiftState shift = {});
  // W, A, S and D as a joystick's reading.
  tk::JoyState KeyboardStick() const;
  void PlayKeyDown(std::uint16_t key, tk::ShiftState shift);
  void FlipSwitch(int p);
  // F3 or F4: a game at ContinueLevel.
  void ContinueKeyDown(std::uint16_t key);
  // Joystick p's button pressed as key, with SPACE acting for player p.
  void StickButtonDown(int p, std::uint16_t key);
  // A new game's state: level set up, the lives, the title gone.
  void BeginGame(std::uint16_t key, std::uint8_t level);
  // A door has led into Level: kept when it is the furthest yet.
  void NoteLevelReached();
  // Where F3 and F4 start: FurthestLevel, or the level file's last level when it is shorter.
  std::uint8_t ContinueLevel();
};

}  // namespace vorpa
