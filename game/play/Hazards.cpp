// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::BulletStep() {}
void TForm1::EnemiesStep() {}
void TForm1::FireballStep() {}

}  // namespace vorpa
