// The music library's entry points as play calls them; a call to one that is not bound is
// skipped. game/shell binds them at start-up (MusicBinding.h).
#pragma once

#include <cstddef>
#include <string>

namespace vorpa {

// The tune of the band of five levels that level belongs to: music1.mod for levels 1 to 4,
// music2.mod from 5, music3.mod from 10, music4.mod from 15, music5.mod from 20 on.
const char* BandModule(int level);

class TMusic {
 public:
  using InitFn = unsigned char (*)();
  using PlayFn = void (*)(const char*);
  using ShutdownFn = void (*)();
  using VolumeFn = void (*)(int, int);

  struct Entries {
    void* library = nullptr;
    InitFn init = nullptr;
    PlayFn play = nullptr;
    ShutdownFn shutdown = nullptr;
    PlayFn sound = nullptr;  // optional: a library without it leaves the game silent
    VolumeFn volume = nullptr;  // optional: without it everything plays at full volume
  };

  void SetEntries(const Entries& entries) { entries_ = entries; }

  // Module names are passed with this folder before them ("" or ending in a separator).
  void SetModuleFolder(const std::string& folder);

  void playModule(const char* fileName) const;
  // A sound effect by name ("jump", "gem" ...), at the tick its event happens.
  void playSound(const char* name) const {
    if (entries_.sound) entries_.sound(name);
  }
  // The music's and the effects' volumes, 0 to 100. The library starts at 100 and hears only
  // of a change, so a player who never sets them never has it called.
  void setVolume(int music, int effects);
  void shutdownTonrix() const {
    if (entries_.shutdown) entries_.shutdown();
  }
  bool Bound() const { return entries_.library != nullptr; }

 private:
  Entries entries_;
  int music_ = 100;
  int effects_ = 100;
  // The folder, then room for the longest module name: nothing is allocated in play.
  mutable char path_[4096] = {};
  std::size_t folderLength_ = 0;
};

}  // namespace vorpa
