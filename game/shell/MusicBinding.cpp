/*
 * Resolves the music library's functions by name at run time and hands them to the music object as
 * one table, before the library itself is initialised.
 */
#include "game/shell/MusicBinding.h"

#include "toolkit/Application.h"

namespace vorpa {

void BindMusic(TMusic& music, tk::Application& app, tk::Form* owner) {
  tk::Backend& platform = app.GetBackend();
  TMusic::Entries entries;
  entries.library = platform.LoadLibrary("tonrix.dll");
  if (!entries.library) {
    app.MessageBox(owner, "Cannot find tonrix.dll! No music...", app.Title());
    // The music object gets no table on this path, because SetEntries is reached only once the
    // library has loaded.
    return;
  }
  // A function the library lacks stays unbound, and calls to it are skipped.
  entries.init =
      reinterpret_cast<TMusic::InitFn>(platform.GetProcAddress(entries.library, "initTonrix"));
  entries.shutdown = reinterpret_cast<TMusic::ShutdownFn>(
      platform.GetProcAddress(entries.library, "shutdownTonrix"));
  entries.play =
      reinterpret_cast<TMusic::PlayFn>(platform.GetProcAddress(entries.library, "playModule"));
  entries.sound =
      reinterpret_cast<TMusic::PlayFn>(platform.GetProcAddress(entries.library, "playSound"));
  entries.volume =
      reinterpret_cast<TMusic::VolumeFn>(platform.GetProcAddress(entries.library, "setVolume"));
  music.SetEntries(entries);
  // The null test must come first. A missing initTonrix shows no box, and the entries stay set
  // even when it returns 0.
  if (entries.init && entries.init() == 0) {
    app.MessageBox(owner, "Cannot initialize Tonrix", app.Title());
  }
}

}  // namespace vorpa
