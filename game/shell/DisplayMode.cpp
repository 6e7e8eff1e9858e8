// Placeholder: not built yet.
#include "game/shell/DisplayMode.h"
#include "game/play/MainUnit.h"

namespace vorpa {

void SetFullScreen(TForm1& form, bool on) { (void)form, (void)on; }

}  // namespace vorpa
