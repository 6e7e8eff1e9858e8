// Placeholder: not built yet.
#include "game/shell/MusicBinding.h"

namespace vorpa {

void TMusic::Bind(tk::Application& app, tk::Form* owner) { (void)app, (void)owner; }

}  // namespace vorpa
