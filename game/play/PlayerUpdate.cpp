#include "game/play/Collision.h"
#include "game/play/Effects.h"
#include "game/play/MainUnit.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

// Joystick X on the 0..65535 scale: below this walks left, above the other walks right.
constexpr std::uint32_t kStickLeft = 20000;
constexpr std::uint32_t kStickRight = 40000;

// The tune that starts with a level: the first of each band up to the last, or nullptr when
// it keeps the one playing.
const char* LevelMusic(int level) {
  return level % 5 == 0 && level >= 5 && level <= 20 ? BandModule(level) : nullptr;
}

void AdvanceAnimation(std::int32_t& step) { step = (step + 1) % 4; }

}  // namespace

void TForm1::UpdatePlayer(int p) {
  // Each step asks Dead[p] afresh: a player killed in one is left alone by the rest.
  PlayerFalls(p);
  PlayerStick(p);
  PlayerWalks(p);
  PlayerJumps(p);
  if (!Dead[p]) PlayerTouchesTiles(p);
  PlayerArmsCannon(p);
  PlayerMeetsShots(p);
}

void TForm1::PlayerFalls(int p) {
  // The largest step of 5..1 that stays clear, so the player lands flush. A fall out of the
  // grid ends far below it rather than run on forever.
  if (JumpPhase[p] == 0 && !Dead[p] && PlayerY[p] < kFarBelow) {
    for (int d = 5; d >= 1; --d) {
      if (!PlayerBlocked(PlayerX[p], PlayerY[p] + d)) {
        RedrawAroundPlayers();
        PlayerY[p] += d;
        break;
      }
    }
  }
}

void TForm1::PlayerStick(int p) {
  // Joystick p - 1; a missing stick contributes nothing.
  tk::JoyState stick;
  bool present = ReadPad(p, stick);
  // Without a second joystick, W, A, S and D are that joystick.
  if (!present && p == 2) {
    stick = KeyboardStick();
    present = true;
  }
  if (p == 2) StickTaps = 0;
  if (!present) return;
  if (!Dead[p]) {
    if (stick.x > kStickRight) {
      Walk[p] = 1;
      Facing[p] = 0;
      JoystickSteering = true;
    } else if (stick.x < kStickLeft) {
      Walk[p] = 2;
      Facing[p] = 4;
      JoystickSteering = true;
    } else if (p == 1) {
      // A centred first stick stops player 1 only right after it steered, so the arrows
      // keep working while it rests.
      if (JoystickSteering) {
        Walk[1] = 0;
        JoystickSteering = false;
      }
    } else {
      Walk[p] = 0;
    }
    if (stick.buttons == 1) {
      if (PlayerBlocked(PlayerX[p], PlayerY[p] + 1)) JumpPhase[p] = 1;
    } else if (stick.buttons == 2) {
      StickButtonDown(p, tk::vk::Space);
    }
  } else if (stick.buttons != 0) {
    // A new game only when the game is over for everyone: a partner alive plays on.
    StickButtonDown(p, Lives <= kGameOver && AllPlayersDead() ? tk::vk::F1 : tk::vk::Space);
  }
}

void TForm1::PlayerWalks(int p) {
  // Right up to the window's right edge, left down to x = 0.
  if (!Dead[p] && Walk[p] == 1) {
    if (!PlayerBlocked(PlayerX[p] + 4, PlayerY[p]) && PlayerX[p] + 14 <= kClientWidth) {
      RedrawAroundPlayers();
      PlayerX[p] += 4;
      AdvanceAnimation(AnimStep[p]);
    }
  }
  if (!Dead[p] && Walk[p] == 2) {
    if (!PlayerBlocked(PlayerX[p] - 4, PlayerY[p]) && PlayerX[p] - 4 >= 0) {
      RedrawAroundPlayers();
      PlayerX[p] -= 4;
      AdvanceAnimation(AnimStep[p]);
    }
  }
}

void TForm1::PlayerJumps(int p) {
  // A blocked step ends the jump where it is; falling takes over.
  if (!Dead[p] && JumpPhase[p] != 0) {
    const int s = 2 * JumpTable(JumpPhase[p]);
    if (PlayerBlocked(PlayerX[p], PlayerY[p] - s)) {
      JumpPhase[p] = 0;
    } else {
      RedrawAroundPlayers();
      PlayerY[p] -= s;
      JumpPhase[p] += 1;
      if (JumpPhase[p] == 16) JumpPhase[p] = 0;
      if (Walk[p] == 0) AdvanceAnimation(AnimStep[p]);
    }
  }
}

void TForm1::PlayerTouchesTiles(int p) {
  // The first code touched, in this order, is the one handled.
  const int x = PlayerX[p];
  const int y = PlayerY[p];
  if (PlayerTouchesTile(x, y, Gem)) {
    TakeGem(p);
  } else if (PlayerTouchesTile(x, y, Water)) {
    KillPlayer(static_cast<std::uint8_t>(p), CauseWater);
  } else if (PlayerTouchesTile(x, y, Slime)) {
    KillPlayer(static_cast<std::uint8_t>(p), CauseSlime);
  } else if (PlayerTouchesTile(x, y, DoorOpen)) {
    PlayerLeavesLevel(p);
  } else if (PlayerTouchesTile(x, y, RedGem)) {
    // The counter is a signed byte: at its top a red gem gives nothing rather than wrap.
    if (Lives < INT8_MAX) Lives = static_cast<std::int8_t>(Lives + 1);
    Grid[CellIndex(HitCol, HitRow)] = Empty;
    RedGemBurst(*this, x, y);
  } else if (PlayerTouchesTile(x, y, Finish)) {
    Timer1.SetEnabled(false);
    if (EditorEnabled) {
      OpenEditor(p);
    } else {
      ShowGameFinished();
    }
  }
}

void TForm1::PlayerLeavesLevel(int p) {
  if (EditorEnabled) {
    OpenEditor(p);
  } else if (!LevelStored(static_cast<std::uint8_t>(Level + 1))) {
    // A door past the file's last level leads nowhere: the game ends there, as at the
    // finish, instead of the old grid standing in for the missing level.
    Timer1.SetEnabled(false);
    ShowGameFinished();
  } else {
    // An exhausted pool brings no one back: who died on it stays dead on the next level.
    PerPlayer<bool> stayDead;
    for (int q = 1; q <= 2; ++q) stayDead[q] = Lives <= kGameOver && Dead[q];
    Level = static_cast<std::uint8_t>(Level + 1);
    NoteLevelReached();
    AddScore(p, 10);
    if (const char* tune = LevelMusic(Level)) Music.playModule(tune);
    LoadLevel();
    SetupLevel();
    for (int q = 1; q <= 2; ++q) Dead[q] = stayDead[q];
    FormPaint();
    // FormPaint draws both players; the one who stays dead is painted over.
    for (int q = 1; q <= 2; ++q)
      if (stayDead[q]) RedrawAround(PlayerX[q], PlayerY[q]);
  }
}

void TForm1::ShowGameFinished() {
  SetCaption("Game finished!");
  App().MessageBox(this, "Congratulations! You've finished the game!", App().Title(),
                   tk::MsgIcon::Information, tk::MsgButtons::Ok);
  App().MessageBox(this, "Press F1 in order to play it again", App().Title(), tk::MsgIcon::None,
                   tk::MsgButtons::Ok);
}

void TForm1::TakeGem(int p) {
  // The taken gem's picture stays in BackBuffer until its cell is next repainted.
  Grid[CellIndex(HitCol, HitRow)] = Empty;
  GemBurst(*this, PlayerX[p], PlayerY[p]);
  bool gemsLeft = false;
  for (std::uint8_t c : Grid) gemsLeft = gemsLeft || c == Gem;
  if (gemsLeft) {
    AddScore(p, 1);
    return;
  }
  // The last gem opens the leftmost closed door of every row.
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      if (Grid[CellIndex(col, row)] == DoorClosed) {
        Grid[CellIndex(col, row)] = DoorOpen;
        RedrawCell(col, row);
        AddScore(p, 10);
        break;
      }
    }
  }
}

void TForm1::PlayerArmsCannon(int p) {
  // The cannon of the row that holds the player's top edge; one bullet for the whole level.
  if (!Dead[p] && BulletX <= kNoBullet) {
    const int row = PlayerY[p] / kCellSize;
    if (row >= 0 && row < kRows) {
      for (int col = 0; col < kCols; ++col) {
        if (Grid[CellIndex(col, row)] == Cannon) {
          BulletX = kCellSize * col - 6;
          BulletY = kCellSize * row + 10;
          break;
        }
      }
    }
  }
}

void TForm1::PlayerMeetsShots(int p) {
  // The bullet, tested at once even when it was armed just now.
  if (!Dead[p] && BoxesOverlap(BulletX, BulletY, BulletX + 9, BulletY + 3, PlayerX[p],
                               PlayerY[p], PlayerX[p] + 9, PlayerY[p] + 24)) {
    KillPlayer(static_cast<std::uint8_t>(p), CauseHit);
  }

  // The fireball, at the place the previous tick gave it.
  if (!Dead[p] && BoxesOverlap(FireballX, FireballY, FireballX + 24, FireballY + 24, PlayerX[p],
                               PlayerY[p], PlayerX[p] + 9, PlayerY[p] + 24)) {
    KillPlayer(static_cast<std::uint8_t>(p), CauseFireball);
  }
}

}  // namespace vorpa
