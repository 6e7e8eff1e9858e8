// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::KillPlayer(std::uint8_t p, DeathCause cause) { (void)p, (void)cause; }
bool TForm1::AllPlayersDead() const { return false; }

}  // namespace vorpa
