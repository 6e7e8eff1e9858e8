// The names of the tile codes, for the editor and for checks.
#include "game/play/GameState.h"

namespace vorpa {

// Gives the enumerator's own spelling as a string literal, which the caller must not free or
// change. A code without a case yields nullptr rather than an empty string, so test the result
// before printing it or building a std::string from it. A new tile code stays nameless until it
// gets a case here.
const char* TileCodeName(int code) {
  switch (code) {
    case Empty: return "Empty";
    case Brick: return "Brick";
    case Gem: return "Gem";
    case Water: return "Water";
    case Slime: return "Slime";
    case DoorClosed: return "DoorClosed";
    case DoorOpen: return "DoorOpen";
    case Cannon: return "Cannon";
    case BulletImage: return "BulletImage";
    case BrickPiece: return "BrickPiece";
    case BrickSlope: return "BrickSlope";
    case Steel: return "Steel";
    case SwitchOff: return "SwitchOff";
    case SwitchOn: return "SwitchOn";
    case BlobSpawn: return "BlobSpawn";
    case FlySpawn: return "FlySpawn";
    case RedGem: return "RedGem";
    case Finish: return "Finish";
    case RotorSpawn: return "RotorSpawn";
    case CartSpawn: return "CartSpawn";
    case Pivot: return "Pivot";
    case FireballImage: return "FireballImage";
    case FaceSpawn: return "FaceSpawn";
    case Start: return "Start";
    default: return nullptr;  // animation frames (15-17, 19, 23-25) and 30-254 have no name
  }
}

}  // namespace vorpa
