#include "game/play/Music.h"

#include <cstring>

namespace vorpa {

void TMusic::SetModuleFolder(const std::string& folder) {
  // A folder too long to hold leaves the names bare: the working directory's modules.
  folderLength_ = folder.size() + 64 <= sizeof path_ ? folder.size() : 0;
  std::memcpy(path_, folder.data(), folderLength_);
  path_[folderLength_] = '\0';
}

void TMusic::playModule(const char* fileName) const {
  if (!entries_.play) return;
  const std::size_t length = std::strlen(fileName);
  if (folderLength_ == 0 || folderLength_ + length >= sizeof path_) {
    entries_.play(fileName);
    return;
  }
  std::memcpy(path_ + folderLength_, fileName, length + 1);
  entries_.play(path_);
}

}  // namespace vorpa
