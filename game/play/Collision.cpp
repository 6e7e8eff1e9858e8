// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

bool TForm1::TouchesTile(int x, int y, int w, int h, int code) { (void)x, (void)y, (void)w, (void)h, (void)code; return false; }
bool TForm1::PlayerTouchesTile(int x, int y, int code) { (void)x, (void)y, (void)code; return false; }
bool TForm1::PlayerBlocked(int x, int y) { (void)x, (void)y; return false; }

}  // namespace vorpa
