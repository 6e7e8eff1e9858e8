// Placeholder: not built yet.
#include "game/play/GameState.h"

namespace vorpa {

const char* TileCodeName(int code) { (void)code; return nullptr; }

}  // namespace vorpa
