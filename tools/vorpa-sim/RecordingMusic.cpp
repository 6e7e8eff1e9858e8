/*
 * Poses as tonrix.dll for the headless platform: the game finds the library and its functions
 * through the two hooks set here, and the functions do nothing but report to a log. As they are
 * plain functions without a context pointer, log and init result are globals, so a second install
 * replaces the first one's.
 */
#include "tools/vorpa-sim/RecordingMusic.h"

#include <cstring>
#include <string>

namespace sim {
namespace {

// The library's functions are plain C entry points, so what they report to lives here.
MusicLog gLog;
bool gInitSucceeds = true;
// Its value is never used; its address is the library handle that getProcAddress recognises.
int gHandle;

unsigned char InitTonrix() {
  if (gLog) gLog("initTonrix", nullptr);
  return gInitSucceeds ? 1 : 0;
}

void PlayModule(const char* fileName) {
  if (gLog) gLog("playModule", fileName);
}

void PlaySound(const char* name) {
  if (gLog) gLog("playSound", name);
}

void SetVolume(int music, int effects) {
  // The joined text dies when the call returns, so a log that keeps it must copy it.
  if (gLog) gLog("setVolume", (std::to_string(music) + " " + std::to_string(effects)).c_str());
}

void ShutdownTonrix() {
  if (gLog) gLog("shutdownTonrix", nullptr);
}

}  // namespace

void InstallMusicLibrary(tk::HeadlessBackend& platform, MusicLibrary kind, MusicLog log) {
  gLog = std::move(log);
  gInitSucceeds = kind != MusicLibrary::InitFails;
  const bool present = kind != MusicLibrary::Missing;
  platform.loadLibrary = [present](std::string_view name) -> void* {
    return present && name == "tonrix.dll" ? &gHandle : nullptr;
  };
  platform.getProcAddress = [](void* library, const char* symbol) -> void* {
    if (library != &gHandle) return nullptr;
    if (std::strcmp(symbol, "initTonrix") == 0) return reinterpret_cast<void*>(&InitTonrix);
    if (std::strcmp(symbol, "playModule") == 0) return reinterpret_cast<void*>(&PlayModule);
    if (std::strcmp(symbol, "playSound") == 0) return reinterpret_cast<void*>(&PlaySound);
    if (std::strcmp(symbol, "setVolume") == 0) return reinterpret_cast<void*>(&SetVolume);
    if (std::strcmp(symbol, "shutdownTonrix") == 0) return reinterpret_cast<void*>(&ShutdownTonrix);
    return nullptr;
  };
}

}  // namespace sim
