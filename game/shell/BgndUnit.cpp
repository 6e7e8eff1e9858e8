// Placeholder: not built yet.
#include "game/shell/BgndUnit.h"

namespace vorpa {

TBgnd::TBgnd(tk::Application& app) : tk::Form(app) {}
void TBgnd::HandlePaint() {}
void TBgnd::FormCreate() {}

}  // namespace vorpa
