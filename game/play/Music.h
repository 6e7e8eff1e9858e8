// The music library's entry points as play calls them; a call to one that is not bound is
// skipped. game/shell binds them at start-up (MusicBinding.h).
#pragma once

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

  void playModule(const char* fileName) const {
    if (entries_.play) entries_.play(fileName);
  }
  void shutdownTonrix() const {
    if (entries_.shutdown) entries_.shutdown();
  }
  bool Bound() const { return entries_.library != nullptr; }

 private:
  Entries entries_;
};

}  // namespace vorpa
