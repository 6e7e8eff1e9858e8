// The music library as a stand-in that records its calls.
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/headless/HeadlessBackend.h"

namespace sim {

enum class MusicLibrary { Recording, Missing, InitFails };

// call is "initTonrix", "playModule", "playSound", "setVolume" (arg "music effects") or
// "shutdownTonrix"; arg is nullptr for calls without one.
using MusicLog = std::function<void(std::string_view call, const char* arg)>;

// From now on "tonrix.dll" loads as the stand-in (or cannot be found, for Missing).
void InstallMusicLibrary(tk::HeadlessBackend& platform, MusicLibrary kind, MusicLog log);

}  // namespace sim
