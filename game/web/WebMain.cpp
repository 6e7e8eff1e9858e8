// The game in the browser: the program on the web backend, the level file, the furthest level
// reached, the settings and the recorded games kept in the page's storage, level files and
// replays brought in and taken out by the page, and the page's test hooks.
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/play/LevelFile.h"
#include "game/play/MainUnit.h"
#include "game/play/Progress.h"
#include "game/play/StateDump.h"
#include "game/play/UserFile.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/DataFiles.h"
#include "game/shell/ProgramStart.h"
#include "tonrix/web/Tonrix.h"
#include "toolkit/web/WebBackend.h"

// clang-format off
// The page's storage goes through Module.vorpaStorage (page.js), which never throws.
EM_JS(int, page_stored_size, (), {
  const text = Module.vorpaStorage.read("vorpa.dat");
  return text === null ? -1 : atob(text).length;
});
EM_JS(void, page_stored_read, (std::uint8_t* into, int size), {
  const bytes = atob(Module.vorpaStorage.read("vorpa.dat") || "");
  for (let i = 0; i < size && i < bytes.length; ++i) HEAPU8[into + i] = bytes.charCodeAt(i);
});
// Whatever is written to the level file goes to the page's storage as the file is closed. When
// the storage cannot keep it, the file goes back to what the storage holds and the close fails
// with failed, so the editor's save is reported and its level stays unsaved.
EM_JS(void, page_keep_level_file, (const char* path, int failed), {
  const node = FS.lookupPath(UTF8ToString(path)).node;
  const ops = node.stream_ops;
  // The file system may hold the bytes signed (written straight from the module's memory).
  const bytesNow = function() {
    const held = MEMFS.getFileDataAsTypedArray(node);
    return new Uint8Array(held.buffer, held.byteOffset, held.length).slice();
  };
  let kept = bytesNow();
  const same = function(a, b) { return a.length === b.length && a.every(function(v, i) { return v === b[i]; }); };
  node.stream_ops = Object.assign({}, ops, { close: function(stream) {
    if (ops.close) ops.close(stream);
    if ((stream.flags & 3) === 0) return;
    const now = bytesNow();
    if (same(now, kept)) return;
    let text = "";
    for (let i = 0; i < now.length; ++i) text += String.fromCharCode(now[i]);
    const fault = Module.vorpaStorage.write("vorpa.dat", btoa(text));
    if (!fault) { kept = now; return; }
    node.contents = kept.slice();
    node.usedBytes = kept.length;
    Module.vorpaStorageFault = fault;
    throw new FS.ErrnoError(failed);
  }});
});
// Why the level file could not be kept, once ("" when it could).
EM_JS(int, page_take_storage_fault, (char* out, int room), {
  const fault = Module.vorpaStorageFault || "";
  Module.vorpaStorageFault = "";
  stringToUTF8(fault, out, room);
  return fault.length;
});
// A storage that fails costs only the Continue line.
EM_JS(int, page_progress_read, (), {
  return parseInt(Module.vorpaStorage.read("vorpa.furthest-level"), 10) || 0;
});
EM_JS(void, page_progress_store, (int level), {
  const fault = Module.vorpaStorage.write("vorpa.furthest-level", String(level));
  if (fault) console.error("vorpa: cannot keep the furthest level: " + fault);
});
// The settings as the text of their file: read at start, kept whenever the game wrote it anew.
EM_JS(int, page_settings_read, (char* out, int room), {
  const text = Module.vorpaStorage.read("vorpa.settings");
  if (text === null) return -1;
  stringToUTF8(text, out, room);
  return lengthBytesUTF8(text);
});
EM_JS(void, page_settings_store, (const char* text), {
  const fault = Module.vorpaStorage.write("vorpa.settings", UTF8ToString(text));
  if (fault) console.error("vorpa: cannot keep the settings: " + fault);
});
// The recorded games (last.vrep, best.vrep) under their names, as the page keeps them.
EM_JS(void, page_keep_replay, (const char* name, const char* path), {
  let text = "";
  try {
    const bytes = FS.readFile(UTF8ToString(path));
    for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
  } catch (e) {
    return;
  }
  const fault = Module.vorpaStorage.write("vorpa." + UTF8ToString(name), btoa(text));
  if (fault) console.error("vorpa: cannot keep the replay " + UTF8ToString(name) + ": " + fault);
});
EM_JS(void, page_restore_replay, (const char* name, const char* path), {
  const text = Module.vorpaStorage.read("vorpa." + UTF8ToString(name));
  if (text === null) return;
  const bytes = atob(text);
  const data = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; ++i) data[i] = bytes.charCodeAt(i);
  try { FS.writeFile(UTF8ToString(path), data); } catch (e) { /* the game records anew */ }
});
// Where the page downloads the last game from.
EM_JS(void, page_replay_folder, (const char* folder), { Module.vorpaReplayFolder = UTF8ToString(folder); });
EM_JS(int, page_argument, (char* out, int room), {
  const a = new URLSearchParams(location.search);
  const arg = a.has("editor") ? "--editor" : a.has("fullscreen") ? "--fullscreen" : "";
  stringToUTF8(arg, out, room);
  return arg.length;
});
EM_JS(int, page_virtual_clock, (), { return new URLSearchParams(location.search).has("virtual") ? 1 : 0; });
EM_JS(void, page_ready, (), { if (Module.vorpaReady) Module.vorpaReady(); });
// clang-format on

namespace {

bool WriteAll(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The settings file as the page keeps it: what storage holds is the file at start, and a file
// the Options dialog wrote goes back to storage.
class SettingsKeeper {
 public:
  explicit SettingsKeeper(std::string file) : file_(std::move(file)), read_(kRoom, '\0') {
    if (file_.empty()) return;
    const int size = page_settings_read(read_.data(), static_cast<int>(read_.size()));
    if (size < 0 || static_cast<std::size_t>(size) >= read_.size()) return;
    kept_.assign(read_.data(), static_cast<std::size_t>(size));
    vorpa::WriteUserFile(file_.c_str(), kept_.data(), kept_.size());
  }

  void KeepChanges() {
    std::size_t size = 0;
    if (file_.empty() || !vorpa::ReadUserFile(file_.c_str(), read_.data(), kRoom - 1, size) ||
        std::string_view(read_.data(), size) == kept_) {
      return;
    }
    read_[size] = '\0';
    page_settings_store(read_.data());
    kept_.assign(read_.data(), size);
  }

 private:
  static constexpr std::size_t kRoom = 16 * 1024 + 1;  // more than a settings file may hold
  std::string file_;
  std::string read_;
  std::string kept_;
};

// A recorded game's file, kept in the page's storage whenever it has changed.
struct KeptReplay {
  const char* name;
  std::string path;
  off_t size = -1;
  double changed = 0;

  void KeepIfChanged() {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
    const double now = static_cast<double>(st.st_mtim.tv_sec) * 1e3 + st.st_mtim.tv_nsec / 1e6;
    if (st.st_size == size && now == changed) return;
    size = st.st_size;
    changed = now;
    page_keep_replay(name, path.c_str());
  }
};

// A door writes the progress file, the Options dialog the settings, a game its replays; what they
// wrote goes to the page's storage before the game waits again, so a reload finds it. The level
// file keeps itself (page_keep_level_file).
class PageBackend final : public tk::WebBackend {
 public:
  PageBackend(bool virtualClock, std::string progressFile, std::string settingsFile,
              const std::string& replayFolder)
      : WebBackend(virtualClock),
        progressFile_(std::move(progressFile)),
        settings_(std::move(settingsFile)) {
    keptLevel_ = vorpa::ReadFurthestLevel(progressFile_.c_str());
    for (KeptReplay& r : replays_) {
      r.path = replayFolder.empty() ? "" : replayFolder + r.name;
      r.KeepIfChanged();  // as restored: nothing new to keep
    }
  }

  bool WaitEvent(tk::Event& e, std::int64_t untilMs) override {
    const std::uint8_t level = vorpa::ReadFurthestLevel(progressFile_.c_str());
    if (level != keptLevel_) {
      page_progress_store(level);
      keptLevel_ = level;
    }
    settings_.KeepChanges();
    for (KeptReplay& r : replays_) r.KeepIfChanged();
    return WebBackend::WaitEvent(e, untilMs);
  }

  // A failed write of the level file is the page's storage failing: said as such.
  tk::MsgResult MessageBox(tk::WindowId owner, std::string_view text, std::string_view caption,
                           tk::MsgIcon icon, tk::MsgButtons buttons) override {
    char fault[64] = {};
    if (page_take_storage_fault(fault, sizeof fault) > 0) {
      const std::string told =
          std::string("The levels cannot be kept in this browser: ") + fault + ".";
      return WebBackend::MessageBox(owner, told, caption, icon, buttons);
    }
    return WebBackend::MessageBox(owner, text, caption, icon, buttons);
  }

 private:
  std::string progressFile_;
  std::uint8_t keptLevel_ = 1;
  SettingsKeeper settings_;
  KeptReplay replays_[2] = {{vorpa::kLastReplayName, {}}, {vorpa::kBestReplayName, {}}};
};

PageBackend* page = nullptr;

// The levels the player kept in this browser replace the ones that came with the page.
void RestoreStoredLevels() {
  const int size = page_stored_size();
  if (size < 0) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  page_stored_read(bytes.data(), size);
  if (vorpa::LevelFileFault(bytes.data(), bytes.size()) != nullptr) return;
  WriteAll(vorpa::kLevelFileName, bytes);
}

struct Brought {
  std::vector<std::uint8_t> bytes;
  std::string name;
};

void TakeLevelFile(void* data) {
  Brought* brought = static_cast<Brought*>(data);
  vorpa::TForm1* form = vorpa::Form1;
  if (form) {
    tk::Application& app = form->App();
    if (const char* fault = vorpa::LevelFileFault(brought->bytes.data(), brought->bytes.size())) {
      app.MessageBox(form, std::string(brought->name) + ": " + fault, app.Title(),
                     tk::MsgIcon::Error);
    } else if (!WriteAll(vorpa::kLevelFileName, brought->bytes)) {
      app.MessageBox(form, "The level file cannot be written.", app.Title(), tk::MsgIcon::Error);
    } else {
      // The editor shows the level from the new file at once; a game meets it at its next level.
      if (form->EditorMode) form->LoadLevel();
      app.MessageBox(form,
                     "Loaded " + std::to_string(brought->bytes.size() / vorpa::kCells) +
                         " levels from " + brought->name + ".",
                     app.Title(), tk::MsgIcon::Information);
    }
  }
  delete brought;
}

// A replay the page brought, or the last game: watched from the title screen.
constexpr const char* kBroughtReplay = "/tmp/brought.vrep";

void WatchFile(void* data) {
  std::string* path = static_cast<std::string*>(data);
  vorpa::TForm1* form = vorpa::Form1;
  if (form) {
    if (form->MayWatch()) {
      form->WatchReplay(*path);
    } else {
      form->App().MessageBox(form,
                             "A replay is watched from the title screen, or once a game is over.",
                             form->App().Title(), tk::MsgIcon::Information);
    }
  }
  delete path;
}

struct Jump {
  int level;
};

// As vorpa-sim's goto: as through an open door, without points or music.
void GoToLevel(void* data) {
  Jump* jump = static_cast<Jump*>(data);
  if (vorpa::TForm1* form = vorpa::Form1) {
    form->Level = static_cast<std::uint8_t>(jump->level);
    form->LoadLevel();
    form->SetupLevel();
    form->FormPaint();
  }
  delete jump;
}

}  // namespace

extern "C" {

// A level file the player chose: checked on the game's loop like any level file.
EMSCRIPTEN_KEEPALIVE void vorpaBringLevelFile(const std::uint8_t* data, int size,
                                              const char* name) {
  if (!page || size < 0) return;
  auto* brought = new Brought{{data, data + size}, name ? name : "level file"};
  page->PushCall(&TakeLevelFile, brought);
}

// The page's "Watch the last game", and a replay file dropped onto the page.
EMSCRIPTEN_KEEPALIVE void vorpaWatchLastGame() {
  if (page && vorpa::Form1)
    page->PushCall(&WatchFile, new std::string(vorpa::Form1->Recorder.LastPath()));
}

EMSCRIPTEN_KEEPALIVE void vorpaBringReplay(const std::uint8_t* data, int size) {
  if (!page || size < 0) return;
  if (!WriteAll(kBroughtReplay, {data, data + size})) return;
  page->PushCall(&WatchFile, new std::string(kBroughtReplay));
}

// Test hooks: the state as vorpa-sim dumps it, and its goto.
EMSCRIPTEN_KEEPALIVE const char* vorpaDump() {
  static std::string text;
  text.clear();
  if (page && vorpa::Form1) {
    text = vorpa::DumpState(*vorpa::Form1, vorpa::Bgnd, *page, page->CursorCount(), false);
  }
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void vorpaGoto(int level) {
  if (page && level >= 0 && level <= 255) page->PushCall(&GoToLevel, new Jump{level});
}

}  // extern "C"

int main() {
  RestoreStoredLevels();
  page_keep_level_file(vorpa::kLevelFileName, ENOSPC);
  // The furthest level this browser reached, where the game looks for it.
  const vorpa::DataFolders folders = vorpa::StandardDataFolders("");
  const std::string progressFile =
      folders.progressFolder.empty() ? "" : folders.progressFolder + vorpa::kProgressFileName;
  // The recorded games where the game records them (game/shell/DataFiles.cpp), as kept.
  const std::string replayFolder = vorpa::ReplayFolderOf(folders);
  if (!replayFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(replayFolder, error);
    for (const char* name : {vorpa::kLastReplayName, vorpa::kBestReplayName})
      page_restore_replay(name, (replayFolder + name).c_str());
  }
  page_replay_folder(replayFolder.c_str());
  const int reached = page_progress_read();
  if (!progressFile.empty() && reached >= 2 && reached <= 255)
    vorpa::WriteFurthestLevel(progressFile.c_str(), static_cast<std::uint8_t>(reached));
  const std::string settingsFile =
      folders.settingsFolder.empty() ? "" : folders.settingsFolder + vorpa::kSettingsFileName;
  PageBackend backend(page_virtual_clock() != 0, progressFile, settingsFile, replayFolder);
  page = &backend;
  backend.ProvideLibrary("tonrix.dll", &TonrixSymbol);
  char argument[32] = {};
  const bool hasArgument = page_argument(argument, sizeof argument) > 0;
  page_ready();
  vorpa::RunProgram(backend, hasArgument ? argument : nullptr);
  page = nullptr;
  return 0;
}
