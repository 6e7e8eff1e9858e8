// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::LoadLevel() {}
void TForm1::SaveLevel() {}

}  // namespace vorpa
