// The music library as the game binds it: loaded by the platform's loader and driven through
// TMusic. Its output goes to a file (VORPA_AUDIO=file:, or ALSA's own file plugin), so what the
// library plays can be read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/shell/MusicBinding.h"
#include "tonrix/Voices.h"
#include "toolkit/Application.h"
#include "toolkit/Library.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;
constexpr double kAmigaClock = 3546894.6;
// The fixtures hold a 32-sample sine at A-1 (period 508) and at E-3 (period 170).
const double kLowHz = kAmigaClock / 508 / 32;
const double kHighHz = kAmigaClock / 170 / 32;

struct Heard {
  double level;  // rms, 0..32768
  double hz;     // from the left channel's zero crossings
};

Heard Analyse(const std::vector<int16_t>& pcm) {
  double sum = 0;
  int crossings = 0;
  for (size_t i = 0; i < pcm.size(); i += 2) {
    sum += double(pcm[i]) * pcm[i];
    if (i >= 2 && (pcm[i - 2] < 0) != (pcm[i] < 0)) ++crossings;
  }
  double seconds = double(pcm.size()) / 2 / kRate;
  return {std::sqrt(sum / (double(pcm.size()) / 2)), crossings / 2.0 / seconds};
}

enum class Expect { Silence, Low, High };

// Whatever names the library's output.
constexpr const char* kAudioVariables[] = {"VORPA_AUDIO", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE",
                                           "ALSA_CONFIG_PATH"};

void Check(const char* step, const std::vector<int16_t>& pcm, Expect expect) {
  Heard h = Analyse(pcm);
  switch (expect) {
    case Expect::Silence:
      EXPECT_EQ(h.level, 0) << step;
      break;
    case Expect::Low:
      EXPECT_GT(h.level, 1000) << step;
      EXPECT_NEAR(h.hz, kLowHz, kLowHz * 0.05) << step;
      break;
    case Expect::High:
      EXPECT_GT(h.level, 1000) << step;
      EXPECT_NEAR(h.hz, kHighHz, kHighHz * 0.05) << step;
      break;
  }
}

class MusicLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("music-player-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    for (const char* m : {"low.mod", "high.mod"})
      fs::copy_file(fs::path(MUSIC_FIXTURES) / m, folder_ / m, fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(VORPA_GAME_DIR) / "music1.mod", folder_ / "music1.mod",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder_ / "broken.mod") << "not a module at all";
    previous_ = fs::current_path();
    fs::current_path(folder_);  // where the game keeps its level file and modules
    output_ = (folder_ / "out.raw").string();
    for (const char* name : kAudioVariables) unsetenv(name);
    UseDevice(("file:" + output_).c_str());
    app_.SetTitle("Murel Vorpa");
    platform_.OnMessageBox = [this](const tk::HeadlessBackend::MessageBoxRecord& r) {
      boxes_.push_back(r.text);
    };
  }
  void TearDown() override {
    music_.shutdownTonrix();
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  static void UseDevice(const char* output) { setenv("VORPA_AUDIO", output, 1); }

  // An ALSA configuration of the test's own, in place of the system's.
  void UseAlsaConfig(const std::string& text) const {
    const fs::path config = folder_ / "alsa.conf";
    std::ofstream(config) << text;
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  // An ALSA device that writes what it is given into the output file, taking it at once.
  std::string AlsaFileDevice(const char* name) const {
    return std::string("pcm.") + name + " { type file slave.pcm { type null } file \"" + output_ +
           "\" format raw }\n";
  }

  size_t WrittenFrames() const {
    std::error_code ec;
    auto size = fs::file_size(output_, ec);
    return ec ? 0 : static_cast<size_t>(size) / 4;
  }

  // Lets the device play on for a while after a call, then returns the 0.2 s it played after
  // the first 0.2 s (what was queued before the call has gone by then). A device that takes
  // its frames faster than they play gives the same.
  std::vector<int16_t> Listen() const {
    size_t from = WrittenFrames();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WrittenFrames() < from + kRate * 4 / 10 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(WrittenFrames(), from + kRate * 4 / 10) << "the device stopped playing";
    size_t take = kRate / 5;
    std::vector<int16_t> pcm(take * 2);
    std::ifstream in(output_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((from + take) * 4));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    return pcm;
  }

  // The frames the device plays from frame `from` on, once it has played them.
  std::vector<int16_t> FramesFrom(size_t from, size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WrittenFrames() < from + count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(WrittenFrames(), from + count) << "the device stopped playing";
    std::vector<int16_t> pcm(count * 2);
    std::ifstream in(output_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 4));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    return pcm;
  }

  fs::path folder_, previous_;
  std::string output_;
  tk::HeadlessBackend platform_;
  tk::Application app_{platform_};
  vorpa::TMusic music_;
  std::vector<std::string> boxes_;
};

TEST_F(MusicLibrary, EachCallReplacesWhatPlaysAndUnreadableFilesLeaveSilence) {
  vorpa::BindMusic(music_, app_, nullptr);
  ASSERT_TRUE(music_.Bound());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  struct Step {
    const char* module;
    Expect heard;
  } steps[] = {
      {"low.mod", Expect::Low},        {"high.mod", Expect::High},
      {"low.mod", Expect::Low},        {"missing.mod", Expect::Silence},
      {"high.mod", Expect::High},      {"broken.mod", Expect::Silence},
      {"", Expect::Silence},
      // Only a regular file is a module, also behind a link; nothing else may hold the call.
      {"fifo.mod", Expect::Silence},   {"low-link.mod", Expect::Low},
      {"device.mod", Expect::Silence}, {"folder.mod", Expect::Silence},
      {"high.mod", Expect::High},
  };
  ASSERT_EQ(mkfifo("fifo.mod", 0666), 0);
  fs::create_symlink("low.mod", "low-link.mod");
  fs::create_symlink("/dev/zero", "device.mod");
  fs::create_directory("folder.mod");
  Check("nothing asked for yet", Listen(), Expect::Silence);
  for (const Step& s : steps) {
    alarm(10);  // a call that never returns is the fault: it ends the test, not the suite
    music_.playModule(s.module);
    alarm(0);
    Check(s.module, Listen(), s.heard);
  }
  // The tune is half a second long: it loops and goes on.
  for (int i = 0; i < 3; ++i) Check("looping", Listen(), Expect::High);
}

int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
  return peak;
}

// Over silence and over the loudest tune: heard at once, an unknown name silent, and eight of
// the loudest effect started together over the music kept inside the 16 bits.
TEST_F(MusicLibrary, SoundsPlayOverTheMusicSoonAndEightAtOnceDoNotClip) {
  vorpa::BindMusic(music_, app_, nullptr);
  ASSERT_TRUE(music_.Bound());
  Check("nothing asked for yet", Listen(), Expect::Silence);
  music_.playSound("no-such-sound");
  music_.playSound(nullptr);
  music_.playSound("");
  Check("unknown names", Listen(), Expect::Silence);

  // Each effect on its own: heard, and not louder than the music's peaks (under 60 %).
  for (const char* name : {"jump", "gem", "redgem", "doors", "door", "switch", "shot", "hit",
                           "death", "gameover", "finish"}) {
    const tonrix::Sound* sound = tonrix::FindSound(name);
    ASSERT_NE(sound, nullptr) << name;
    const std::vector<int16_t> frames(sound->frames, sound->frames + sound->count);
    auto heard = [](int16_t v) { return std::abs(v) > 64; };
    const auto own = std::find_if(frames.begin(), frames.end(), heard) - frames.begin();
    const size_t from = WrittenFrames();
    music_.playSound(name);
    // Played out and a little more, so that the next one starts over silence.
    const auto pcm = FramesFrom(from, static_cast<size_t>(sound->count) + kRate / 10);
    EXPECT_GT(Analyse(pcm).level, 300) << name;
    EXPECT_LT(Peak(pcm), 32768 * 6 / 10) << name;
    // The device had taken the frames up to `from` when the call came: the next period holds
    // the effect's start, 50 ms of frames at most after its own quiet start.
    const auto first = std::find_if(pcm.begin(), pcm.end(), heard) - pcm.begin();
    EXPECT_LT(first / 2 - own, kRate * 50 / 1000) << name << " starts too late";
  }

  music_.playModule("music1.mod");
  const int musicPeak = Peak(FramesFrom(WrittenFrames(), kRate * 2));
  EXPECT_GT(musicPeak, 8000);
  for (int round = 0; round < 3; ++round) {
    const size_t from = WrittenFrames();
    for (int i = 0; i < tonrix::kVoices; ++i) music_.playSound("shot");
    const auto pcm = FramesFrom(from, kRate / 2);
    EXPECT_LE(Peak(pcm), tonrix::Voices::kCeiling) << "eight at once over the music";
    EXPECT_GT(Peak(pcm), musicPeak) << "the eight are heard over the music";
  }
}

// The volumes as the game sets them, heard from the next period: the music at half its level
// and then gone while the effects still sound, the effects at half and then gone too, and
// everything as before once both are back at 100.
TEST_F(MusicLibrary, EachVolumeScalesItsPartOfWhatPlays) {
  vorpa::BindMusic(music_, app_, nullptr);
  ASSERT_TRUE(music_.Bound());
  music_.playModule("low.mod");
  const double full = Analyse(Listen()).level;
  ASSERT_GT(full, 1000);
  music_.setVolume(50, 100);
  EXPECT_NEAR(Analyse(Listen()).level, full / 2, full * 0.03);
  music_.setVolume(0, 100);
  Check("the music at 0", Listen(), Expect::Silence);

  const tonrix::Sound* gem = tonrix::FindSound("gem");
  ASSERT_NE(gem, nullptr);
  auto effectLevel = [&] {
    const size_t from = WrittenFrames();
    music_.playSound("gem");
    return Analyse(FramesFrom(from, static_cast<size_t>(gem->count) + kRate / 10)).level;
  };
  const double effect = effectLevel();
  EXPECT_GT(effect, 300) << "the effects sound over music at 0";
  music_.setVolume(0, 50);
  EXPECT_NEAR(effectLevel(), effect / 2, effect * 0.03);
  music_.setVolume(0, 0);
  EXPECT_EQ(effectLevel(), 0);

  music_.setVolume(100, 100);
  EXPECT_NEAR(Analyse(Listen()).level, full, full * 0.03);
}

// An older library without playSound: the game binds the rest, shows no box, and its sounds
// are skipped.
TEST_F(MusicLibrary, ALibraryWithoutSoundsLeavesTheGameSilentAndBoxFree) {
  platform_.getProcAddress = [](void* library, const char* symbol) -> void* {
    return std::strcmp(symbol, "playSound") == 0 ? nullptr : tk::LookUpFunction(library, symbol);
  };
  vorpa::BindMusic(music_, app_, nullptr);
  ASSERT_TRUE(music_.Bound());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  music_.playSound("gem");
  Check("no sound without playSound", Listen(), Expect::Silence);
  music_.playModule("low.mod");
  Check("the music plays on", Listen(), Expect::Low);
}

TEST_F(MusicLibrary, ShutdownStopsEverythingAndMayComeTwiceAndInitWorksAgain) {
  vorpa::BindMusic(music_, app_, nullptr);
  music_.playModule("low.mod");
  Check("playing", Listen(), Expect::Low);
  music_.shutdownTonrix();
  size_t stoppedAt = WrittenFrames();
  music_.shutdownTonrix();
  music_.playModule("high.mod");  // after shutdown: nothing happens
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LE(WrittenFrames(), stoppedAt + 2048) << "the device went on playing after shutdown";

  // The game binds once, but the library starts again after a shutdown all the same.
  fs::remove(output_);
  vorpa::TMusic again;
  vorpa::BindMusic(again, app_, nullptr);
  EXPECT_TRUE(boxes_.empty());
  again.playModule("high.mod");
  Check("after a new init", Listen(), Expect::High);
  again.shutdownTonrix();
}

// The library's own variable, SDL's names for those used to them, and ALSA as it is set up.
TEST_F(MusicLibrary, EachWayOfNamingTheOutputPlaysIntoIt) {
  const std::string file = "file:" + output_;
  const struct {
    const char* what;
    std::vector<std::pair<const char*, std::string>> variables;
    std::string alsaConfig;  // empty: the system's own
  } cases[] = {
      {"VORPA_AUDIO=file:", {{"VORPA_AUDIO", file}}, ""},
      {"SDL's disk driver", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output_}}, ""},
      {"SDL's list: the first driver it has",
       {{"SDL_AUDIODRIVER", "no-such-driver,disk,dummy"}, {"SDL_DISKAUDIOFILE", output_}},
       ""},
      {"VORPA_AUDIO over SDL's choice", {{"VORPA_AUDIO", file}, {"SDL_AUDIODRIVER", "dummy"}}, ""},
      {"nothing named: ALSA's default device", {}, AlsaFileDevice("!default")},
      {"an ALSA device by name",
       {{"VORPA_AUDIO", "alsa:vorpa_test"}},
       AlsaFileDevice("vorpa_test")},
      {"SDL's sound server: through ALSA's default",
       {{"SDL_AUDIODRIVER", "pulseaudio"}},
       AlsaFileDevice("!default")},
  };
  for (const auto& c : cases) {
    for (const char* name : kAudioVariables) unsetenv(name);
    for (const auto& [name, value] : c.variables) setenv(name, value.c_str(), 1);
    if (!c.alsaConfig.empty()) UseAlsaConfig(c.alsaConfig);
    fs::remove(output_);
    vorpa::TMusic music;
    vorpa::BindMusic(music, app_, nullptr);
    EXPECT_TRUE(boxes_.empty()) << c.what;
    boxes_.clear();
    music.playModule("low.mod");
    Check(c.what, Listen(), Expect::Low);
    music.playModule("high.mod");
    Check(c.what, Listen(), Expect::High);
    music.shutdownTonrix();
  }
}

// As a player without a sound device meets it: the game's box, and silence.
TEST_F(MusicLibrary, WithoutAnAudioDeviceInitFailsAndTheOtherCallsAreHarmless) {
  const struct {
    const char* what;
    const char* variable;
    const char* value;
    const char* alsaConfig;  // nullptr: the system's own
  } cases[] = {
      {"ALSA without a device", nullptr, nullptr, "# no devices\n"},
      {"an ALSA device that does not exist", "VORPA_AUDIO", "alsa:no_such_device", nullptr},
      {"a file that cannot be made", "VORPA_AUDIO", "file:/no-such-folder/out.raw", nullptr},
      {"an output the library does not have", "VORPA_AUDIO", "speakers", nullptr},
      {"an empty file name", "VORPA_AUDIO", "file:", nullptr},
      {"a driver SDL does not have", "SDL_AUDIODRIVER", "no-such-audio-driver", nullptr},
  };
  for (const auto& c : cases) {
    for (const char* name : kAudioVariables) unsetenv(name);
    if (c.variable != nullptr) setenv(c.variable, c.value, 1);
    if (c.alsaConfig != nullptr) UseAlsaConfig(c.alsaConfig);
    boxes_.clear();
    vorpa::TMusic music;
    vorpa::BindMusic(music, app_, nullptr);
    EXPECT_TRUE(music.Bound()) << c.what;
    EXPECT_EQ(boxes_, std::vector<std::string>{"Cannot initialize Tonrix"}) << c.what;
    music.playModule("low.mod");
    music.shutdownTonrix();
    music.shutdownTonrix();
  }

  // And a device that turns up later is used by the next init.
  UseDevice("dummy");
  void* lib = tk::LoadPlatformLibrary("tonrix.dll");
  ASSERT_NE(lib, nullptr);
  auto init = reinterpret_cast<unsigned char (*)()>(tk::LookUpFunction(lib, "initTonrix"));
  ASSERT_NE(init, nullptr);
  EXPECT_NE(init(), 0);
}

// The game calls from one thread, but a second caller must not break the library: calls from
// several threads at once, while the audio thread plays, leave it playing what the last asked
// for. (Under ThreadSanitizer this is where a call's unguarded state shows.)
TEST_F(MusicLibrary, CallsFromSeveralThreadsAtOnceAreKeptApart) {
  void* lib = tk::LoadPlatformLibrary("tonrix.dll");
  ASSERT_NE(lib, nullptr);
  auto init = reinterpret_cast<unsigned char (*)()>(tk::LookUpFunction(lib, "initTonrix"));
  auto play = reinterpret_cast<void (*)(const char*)>(tk::LookUpFunction(lib, "playModule"));
  auto shutdown = reinterpret_cast<void (*)()>(tk::LookUpFunction(lib, "shutdownTonrix"));
  auto sound = reinterpret_cast<void (*)(const char*)>(tk::LookUpFunction(lib, "playSound"));
  ASSERT_TRUE(init != nullptr && play != nullptr && shutdown != nullptr && sound != nullptr);
  UseDevice("dummy");  // each init would start the output file again
  ASSERT_NE(init(), 0);
  {
    std::vector<std::thread> callers;
    for (const char* module : {"low.mod", "high.mod", "broken.mod"})
      callers.emplace_back([=] {
        for (int i = 0; i < 30; ++i) play(module);
      });
    for (const char* effect : {"gem", "shot"})
      callers.emplace_back([=] {
        for (int i = 0; i < 100; ++i) sound(effect);
      });
    callers.emplace_back([=] {
      for (int i = 0; i < 10; ++i) {
        shutdown();
        init();
      }
    });
    for (std::thread& t : callers) t.join();
  }
  shutdown();
  UseDevice(("file:" + output_).c_str());
  ASSERT_NE(init(), 0);
  play("high.mod");
  Check("after the crowd", Listen(), Expect::High);
  shutdown();
}

TEST_F(MusicLibrary, CallsBeforeInitAreHarmless) {
  void* lib = tk::LoadPlatformLibrary("tonrix.dll");
  ASSERT_NE(lib, nullptr);
  auto play = reinterpret_cast<void (*)(const char*)>(tk::LookUpFunction(lib, "playModule"));
  auto shutdown = reinterpret_cast<void (*)()>(tk::LookUpFunction(lib, "shutdownTonrix"));
  ASSERT_NE(play, nullptr);
  ASSERT_NE(shutdown, nullptr);
  auto sound = reinterpret_cast<void (*)(const char*)>(tk::LookUpFunction(lib, "playSound"));
  ASSERT_NE(sound, nullptr);
  play("low.mod");
  play(nullptr);
  sound("gem");
  shutdown();
  EXPECT_EQ(WrittenFrames(), 0u) << "nothing opened the device";
}

}  // namespace
