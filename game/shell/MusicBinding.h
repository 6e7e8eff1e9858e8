// The music library, bound by name at start-up; every call is skipped when it is not bound.
#pragma once

#include <cstddef>
#include <string>

namespace tk {
class Application;
class Form;
}

namespace vorpa {

class TMusic {
 public:
  using InitFn = unsigned char (*)();
  using PlayFn = void (*)(const char*);
  using ShutdownFn = void (*)();

  // Loads "tonrix.dll", looks the three functions up and calls initTonrix, with the failure
  // boxes; owner is the window the boxes belong to.
  void Bind(tk::Application& app, tk::Form* owner);

  // Module names are passed with this folder before them ("" or ending in a separator).
  void SetModuleFolder(const std::string& folder);

  void playModule(const char* fileName) const;
  void shutdownTonrix() const {
    if (shutdown_) shutdown_();
  }
  bool Bound() const { return library_ != nullptr; }

 private:
  void* library_ = nullptr;
  InitFn init_ = nullptr;
  PlayFn play_ = nullptr;
  ShutdownFn shutdown_ = nullptr;
  // The folder, then room for the longest module name: nothing is allocated in play.
  mutable char path_[4096] = {};
  std::size_t folderLength_ = 0;
};

}  // namespace vorpa
