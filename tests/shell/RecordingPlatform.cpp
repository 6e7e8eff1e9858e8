/*
 * Logs what the game asks of the platform and passes window, box, mode and cursor calls on to the
 * headless backend, which does the work. Music takes another path: the loader hooks hand out plain
 * C functions, which have no object to refer to and so reach the log through a file-wide pointer.
 * OfferMusic sets that pointer, so it must come before the game loads the library, and the
 * platform must outlive the calls to it. Until then the loader finds no library.
 */
#include "tests/shell/RecordingPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace shelltest {
namespace {

// The library's functions are plain C entry points; they log to the platform in use.
RecordingPlatform* gMusicLog = nullptr;
// Shared like the pointer above: the latest OfferMusic call decides the result for whichever
// platform is in use.
bool gInitSucceeds = true;
// Only its address matters: it is the non-null handle that the loader returns and the symbol
// lookup recognises.
int gLibrary;

unsigned char InitTonrix() {
  gMusicLog->log.push_back("initTonrix");
  return gInitSucceeds;
}
void PlayModule(const char* name) { gMusicLog->log.push_back(std::string("playModule ") + name); }
void ShutdownTonrix() { gMusicLog->log.push_back("shutdownTonrix"); }

std::string Mode(const tk::DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" +
         std::to_string(m.bitsPerPixel);
}

// A program folder holding a level file of one empty level, as an installed game has one.
std::string FolderWithLevelFile() {
  // The initialiser of a static local runs once, so the platforms of one test process share a
  // single folder.
  static const std::string folder = [] {
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char pattern[] = "/tmp/vorpa-shell-test-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    std::string name = std::string(pattern) + "/";
    std::ofstream(name + "vorpa.dat", std::ios::binary) << std::string(300, '\0');
    return name;
  }();
  return folder;
}

}  // namespace

RecordingPlatform::RecordingPlatform() {
  programFolder = FolderWithLevelFile();
  // No library unless a test offers one.
  loadLibrary = [this](std::string_view name) -> void* {
    log.push_back("load " + std::string(name));
    return nullptr;
  };
}

void RecordingPlatform::OfferMusic(bool initSucceeds, const std::vector<std::string>& present) {
  gMusicLog = this;
  gInitSucceeds = initSucceeds;
  loadLibrary = [this](std::string_view name) -> void* {
    log.push_back("load " + std::string(name));
    return name == "tonrix.dll" ? &gLibrary : nullptr;
  };
  // The list is captured by value: the lookup runs after OfferMusic has returned, when a temporary
  // passed as the argument is gone.
  getProcAddress = [present](void* library, const char* symbol) -> void* {
    if (library != &gLibrary) return nullptr;
    // Null for a name outside the list plays the part of a library that does not export it.
    if (std::find(present.begin(), present.end(), symbol) == present.end()) return nullptr;
    if (std::strcmp(symbol, "initTonrix") == 0) return reinterpret_cast<void*>(&InitTonrix);
    if (std::strcmp(symbol, "playModule") == 0) return reinterpret_cast<void*>(&PlayModule);
    if (std::strcmp(symbol, "shutdownTonrix") == 0) return reinterpret_cast<void*>(&ShutdownTonrix);
    return nullptr;
  };
}

tk::WindowId RecordingPlatform::CreateWindow(const tk::WindowState& state) {
  tk::WindowId id = HeadlessBackend::CreateWindow(state);
  log.push_back("create " + std::string(state.caption) + " at " + std::to_string(state.left) +
                "," + std::to_string(state.top) + (state.bordered ? " bordered" : " borderless"));
  return id;
}

void RecordingPlatform::DestroyWindow(tk::WindowId id) {
  // The caption is fetched before the base class destroys the window, while its entry can still be
  // found; a window without one is logged as a question mark.
  auto it = captions.find(id);
  log.push_back("destroy " + (it != captions.end() ? it->second : std::string("?")));
  HeadlessBackend::DestroyWindow(id);
}

tk::MsgResult RecordingPlatform::MessageBox(tk::WindowId owner, std::string_view text,
                                            std::string_view caption, tk::MsgIcon icon,
                                            tk::MsgButtons buttons) {
  log.push_back("box " + std::string(caption) + ": " + std::string(text));
  return HeadlessBackend::MessageBox(owner, text, caption, icon, buttons);
}

tk::DisplayMode RecordingPlatform::CurrentDisplayMode() {
  tk::DisplayMode m = HeadlessBackend::CurrentDisplayMode();
  if (logModeQueries) log.push_back("query " + Mode(m));
  return m;
}

int RecordingPlatform::ChangeDisplayMode(const tk::DisplayMode& mode) {
  // The change is tried first because the entry tells its outcome: any result but 0 adds the word
  // refused.
  const int r = HeadlessBackend::ChangeDisplayMode(mode);
  log.push_back("mode " + Mode(mode) + (r == 0 ? "" : " refused"));
  return r;
}

int RecordingPlatform::ShowCursor(bool show) {
  log.push_back(show ? "cursor show" : "cursor hide");
  return HeadlessBackend::ShowCursor(show);
}

}  // namespace shelltest
