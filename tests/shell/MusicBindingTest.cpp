// Binding the music library: what is called and what is shown for each kind of library.
#include <gtest/gtest.h>

#include "game/shell/MusicBinding.h"
#include "tests/shell/RecordingPlatform.h"
#include "toolkit/Application.h"

namespace {

// One kind of library and the log that it must leave. initSucceeds is what the fake initTonrix
// returns, so it matters only where the library is present and exports that function.
struct Library {
  const char* name;
  bool present;
  bool initSucceeds;
  std::vector<std::string> functions;
  std::vector<std::string> expected;  // after Bind, playModule("title.mod"), shutdownTonrix()
};

TEST(MusicBinding, EachKindOfLibraryIsBoundAsFarAsItGoes) {
  const std::vector<std::string> all = {"initTonrix", "playModule", "shutdownTonrix"};
  const std::vector<Library> cases = {
      {"complete", true, true, all,
       {"load tonrix.dll", "initTonrix", "playModule title.mod", "shutdownTonrix"}},
      {"missing", false, true, all,
       {"load tonrix.dll", "box Murel Vorpa: Cannot find tonrix.dll! No music..."}},
      {"init fails", true, false, all,
       {"load tonrix.dll", "initTonrix", "box Murel Vorpa: Cannot initialize Tonrix",
        "playModule title.mod", "shutdownTonrix"}},
      {"no playModule", true, true, {"initTonrix", "shutdownTonrix"},
       {"load tonrix.dll", "initTonrix", "shutdownTonrix"}},
      {"no initTonrix", true, true, {"playModule", "shutdownTonrix"},
       {"load tonrix.dll", "playModule title.mod", "shutdownTonrix"}},
      {"no shutdownTonrix", true, true, {"initTonrix", "playModule"},
       {"load tonrix.dll", "initTonrix", "playModule title.mod"}},
      {"nothing exported", true, true, {}, {"load tonrix.dll"}},
  };
  for (const Library& c : cases) {
    shelltest::RecordingPlatform platform;
    // Without this call the platform keeps its default loader, which logs the request and returns
    // null. That is why the missing library still expects a load line.
    if (c.present) platform.OfferMusic(c.initSucceeds, c.functions);
    tk::Application app(platform);
    app.SetTitle("Murel Vorpa");
    vorpa::TMusic music;
    vorpa::BindMusic(music, app, nullptr);
    // Bound tells whether the library was loaded, not what it exports: the case that exports
    // nothing is bound too.
    EXPECT_EQ(music.Bound(), c.present) << c.name;
    // Called in each case, so a function that the library lacks must still be callable and do
    // nothing.
    music.playModule("title.mod");
    music.shutdownTonrix();
    EXPECT_EQ(platform.log, c.expected) << c.name;
  }
}

}  // namespace
