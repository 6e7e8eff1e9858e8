#include "game/shell/MusicBinding.h"

#include <cstring>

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

void TMusic::SetModuleFolder(const std::string& folder) {
  // A folder too long to hold leaves the names bare: the working directory's modules.
  folderLength_ = folder.size() + 64 <= sizeof path_ ? folder.size() : 0;
  std::memcpy(path_, folder.data(), folderLength_);
  path_[folderLength_] = '\0';
}

void TMusic::playModule(const char* fileName) const {
  if (!play_) return;
  const std::size_t length = std::strlen(fileName);
  if (folderLength_ == 0 || folderLength_ + length >= sizeof path_) {
    play_(fileName);
    return;
  }
  std::memcpy(path_ + folderLength_, fileName, length + 1);
  play_(path_);
}

}  // namespace vorpa
