// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

void TForm1::FormKeyDown(std::uint16_t key, tk::ShiftState shift) { (void)key, (void)shift; }
void TForm1::FormKeyUp(std::uint16_t key, tk::ShiftState shift) { (void)key, (void)shift; }

}  // namespace vorpa
