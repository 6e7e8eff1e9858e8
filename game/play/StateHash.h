// A hash of the fields the next tick depends on (the Rules role of the state table), for two
// games to check that they still agree.
#pragma once

#include <cstdint>

#include "game/play/GameState.h"

namespace vorpa {

std::uint64_t RulesHash(const TGameState& state);

}  // namespace vorpa
