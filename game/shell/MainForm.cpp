// Placeholder: not built yet.
#include "game/play/MainUnit.h"

namespace vorpa {

TForm1::TForm1(tk::Application& app, TStartup startup) : tk::Form(app), Timer1(app), Timer2(app), Startup(startup) {}
void TForm1::FormCreate() {}
void TForm1::FormClose() {}
void TForm1::mSysMenuStayOnTopClick() {}

}  // namespace vorpa
