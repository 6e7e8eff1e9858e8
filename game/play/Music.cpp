/*
 * Picks a level's tune and passes names and volumes to the bound library entries. playModule
 * writes each name behind the folder kept in path_.
 */
#include "game/play/Music.h"

#include <cstring>

namespace vorpa {

const char* BandModule(int level) {
  static constexpr const char* kModules[] = {"music1.mod", "music2.mod", "music3.mod", "music4.mod",
                                             "music5.mod"};
  // Level 12 gives 12 / 5 = 2, music3.mod; without the cap level 25 would index past the table.
  const int band = level < 5 ? 0 : level >= 20 ? 4 : level / 5;
  return kModules[band];
}

void TMusic::SetModuleFolder(const std::string& folder) {
  // A folder too long to hold leaves the names bare: the working directory's modules.
  folderLength_ = folder.size() + 64 <= sizeof path_ ? folder.size() : 0;
  std::memcpy(path_, folder.data(), folderLength_);
  path_[folderLength_] = '\0';
}

void TMusic::setVolume(int music, int effects) {
  // Unbound, the volumes are not stored, so the same call can still reach a library bound later.
  if (!entries_.volume || (music == music_ && effects == effects_)) return;
  music_ = music;
  effects_ = effects;
  entries_.volume(music, effects);
}

void TMusic::playModule(const char* fileName) const {
  if (!entries_.play) return;
  const std::size_t length = std::strlen(fileName);
  // Equality is refused too, as the terminator needs a byte.
  if (folderLength_ == 0 || folderLength_ + length >= sizeof path_) {
    entries_.play(fileName);
    return;
  }
  std::memcpy(path_ + folderLength_, fileName, length + 1);
  entries_.play(path_);
}

}  // namespace vorpa
