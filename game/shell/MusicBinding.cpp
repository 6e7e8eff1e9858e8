#include "game/shell/MusicBinding.h"

#include "toolkit/Application.h"

namespace vorpa {

void TMusic::Bind(tk::Application& app, tk::Form* owner) {
  tk::Backend& platform = app.GetBackend();
  library_ = platform.LoadLibrary("tonrix.dll");
  if (!library_) {
    app.MessageBox(owner, "Cannot find tonrix.dll! No music...", app.Title());
    return;
  }
  // A function the library lacks stays unbound, and calls to it are skipped.
  init_ = reinterpret_cast<InitFn>(platform.GetProcAddress(library_, "initTonrix"));
  shutdown_ = reinterpret_cast<ShutdownFn>(platform.GetProcAddress(library_, "shutdownTonrix"));
  play_ = reinterpret_cast<PlayFn>(platform.GetProcAddress(library_, "playModule"));
  if (init_ && init_() == 0) app.MessageBox(owner, "Cannot initialize Tonrix", app.Title());
}

}  // namespace vorpa
