// The music library's entry points as play calls them; a call to one that is not bound is
// skipped. game/shell binds them at start-up (MusicBinding.h).
#pragma once

#include <cstddef>
#include <string>

namespace vorpa {

class TMusic {
 public:
  using InitFn = unsigned char (*)();
  using PlayFn = void (*)(const char*);
  using ShutdownFn = void (*)();

  struct Entries {
    void* library = nullptr;
    InitFn init = nullptr;
    PlayFn play = nullptr;
    ShutdownFn shutdown = nullptr;
  };

  void SetEntries(const Entries& entries) { entries_ = entries; }

  // Module names are passed with this folder before them ("" or ending in a separator).
  void SetModuleFolder(const std::string& folder);

  void playModule(const char* fileName) const;
  void shutdownTonrix() const {
    if (entries_.shutdown) entries_.shutdown();
  }
  bool Bound() const { return entries_.library != nullptr; }

 private:
  Entries entries_;
  // The folder, then room for the longest module name: nothing is allocated in play.
  mutable char path_[4096] = {};
  std::size_t folderLength_ = 0;
};

}  // namespace vorpa
