// Placeholder until the drawn popup menu lands: a popup does nothing.
#include "toolkit/Application.h"
#include "toolkit/Menu.h"

namespace tk {

void Application::TrackPopup(Form& form, PopupMenu& menu, int x, int y) {
  (void)form, (void)menu, (void)x, (void)y;
}

}  // namespace tk
