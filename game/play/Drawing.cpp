// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::RedrawCell(int col, int row) { (void)col, (void)row; }
void TForm1::RedrawAround(int x, int y) { (void)x, (void)y; }
void TForm1::RedrawAroundPlayers() {}
void TForm1::FormPaint() {}

}  // namespace vorpa
