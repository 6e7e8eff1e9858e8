// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::Timer1Timer() {}

}  // namespace vorpa
