// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::OpenEditor(int p) { (void)p; }
void TForm1::FormMouseMove(tk::ShiftState shift, int x, int y) { (void)shift, (void)x, (void)y; }
void TForm1::FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y) { (void)button, (void)shift, (void)x, (void)y; }
void TForm1::Timer2Timer() {}
void TForm1::Savecurrentlevel1Click() {}
void TForm1::Restorecurrentlevel1Click() {}
void TForm1::Clear1Click() {}
void TForm1::NextLevel1Click() {}
void TForm1::PrevLevel1Click() {}
void TForm1::SetEditorCaption() {}

}  // namespace vorpa
