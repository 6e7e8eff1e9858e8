// The music library as the game binds it: loaded by the platform's loader and driven through
// TMusic. SDL's disk driver is the audio device, so what the library plays can be read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/shell/MusicBinding.h"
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
    std::ofstream(folder_ / "broken.mod") << "not a module at all";
    previous_ = fs::current_path();
    fs::current_path(folder_);  // where the game keeps its level file and modules
    output_ = (folder_ / "out.raw").string();
    UseDevice("disk");
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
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

  static void UseDevice(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

  size_t WrittenFrames() const {
    std::error_code ec;
    auto size = fs::file_size(output_, ec);
    return ec ? 0 : static_cast<size_t>(size) / 4;
  }

  // Lets the device play on for a while after a call, then returns the last 0.2 s it played.
  std::vector<int16_t> Listen() const {
    size_t from = WrittenFrames();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WrittenFrames() < from + kRate * 4 / 10 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    size_t frames = WrittenFrames();
    EXPECT_GE(frames, from + kRate * 4 / 10) << "the device stopped playing";
    size_t take = kRate / 5;
    std::vector<int16_t> pcm(take * 2);
    std::ifstream in(output_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((frames - take) * 4));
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

TEST_F(MusicLibrary, WithoutAnAudioDeviceInitFailsAndTheOtherCallsAreHarmless) {
  UseDevice("no-such-audio-driver");
  vorpa::BindMusic(music_, app_, nullptr);
  EXPECT_TRUE(music_.Bound());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Cannot initialize Tonrix"});
  music_.playModule("low.mod");
  music_.shutdownTonrix();
  music_.shutdownTonrix();

  // And a device that turns up later is used by the next init.
  UseDevice("dummy");
  void* lib = tk::LoadPlatformLibrary("tonrix.dll");
  ASSERT_NE(lib, nullptr);
  auto init = reinterpret_cast<unsigned char (*)()>(tk::LookUpFunction(lib, "initTonrix"));
  ASSERT_NE(init, nullptr);
  EXPECT_NE(init(), 0);
}

TEST_F(MusicLibrary, CallsBeforeInitAreHarmless) {
  void* lib = tk::LoadPlatformLibrary("tonrix.dll");
  ASSERT_NE(lib, nullptr);
  auto play = reinterpret_cast<void (*)(const char*)>(tk::LookUpFunction(lib, "playModule"));
  auto shutdown = reinterpret_cast<void (*)()>(tk::LookUpFunction(lib, "shutdownTonrix"));
  ASSERT_NE(play, nullptr);
  ASSERT_NE(shutdown, nullptr);
  play("low.mod");
  play(nullptr);
  shutdown();
  EXPECT_EQ(WrittenFrames(), 0u) << "nothing opened the device";
}

}  // namespace
