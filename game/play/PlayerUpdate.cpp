// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::UpdatePlayer(int p) { (void)p; }

}  // namespace vorpa
