#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "game/play/LevelFile.h"
#include "tests/engine/EngineFixture.h"

namespace vorpa::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::size_t n, int seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + seed * 31 + 1) % 251);
  return v;
}

// Runs in a fresh directory of its own, the level file's home, and goes back afterwards.
class LevelFileTest : public EngineTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorpa-levels-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ::chmod(dir_.c_str(), 0777);  // also for the unprivileged user below
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    home_ = cwd;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(home_.c_str()), 0);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::all, ignored);
    fs::remove_all(dir_, ignored);
  }

  static void WriteFile(const std::vector<std::uint8_t>& bytes) {
    std::ofstream out("vorpa.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> ReadFile() {
    std::ifstream in("vorpa.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void FillGrid(int seed) {
    std::vector<std::uint8_t> b = Bytes(kCells, seed);
    std::copy(b.begin(), b.end(), form->Grid.begin());
  }
  std::vector<std::uint8_t> GridBytes() const { return {form->Grid.begin(), form->Grid.end()}; }

  std::string dir_;
  std::string home_;
};

// As an ordinary user while it lives, so that file permissions count also for root.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : was_(::geteuid()) {
    if (was_ == 0 && ::seteuid(65534) != 0) std::abort();
  }
  ~AsOrdinaryUser() {
    if (was_ == 0 && ::seteuid(0) != 0) std::abort();
  }

 private:
  uid_t was_;
};

TEST_F(LevelFileTest, LoadsWholeRecordsPartialRecordsAndNothingBeyond) {
  struct Case {
    const char* what;
    std::size_t fileSize;  // 0: no file
    std::uint8_t level;
    std::size_t replaced;  // leading cells taken from the file
  } cases[] = {
      {"600 bytes, level 1", 600, 1, 300},
      {"600 bytes, level 2", 600, 2, 300},
      {"600 bytes, level 3 is beyond the end", 600, 3, 0},
      {"450 bytes, level 2 is cut short", 450, 2, 150},
      {"missing file", 0, 1, 0},
      {"level 0 addresses no record", 600, 0, 0},
      {"level 255 of a short file", 600, 255, 0},
  };
  for (const Case& c : cases) {
    std::remove("vorpa.dat");
    const std::vector<std::uint8_t> file = Bytes(c.fileSize, 5);
    if (c.fileSize) WriteFile(file);
    FillGrid(9);
    const std::vector<std::uint8_t> before = GridBytes();
    form->Level = c.level;
    form->LoadLevel();
    std::vector<std::uint8_t> want = before;
    const std::size_t offset = (c.level - 1u) * 300u;
    for (std::size_t i = 0; i < c.replaced; ++i) want[i] = file[offset + i];
    EXPECT_EQ(GridBytes(), want) << c.what;
    EXPECT_EQ(fs::exists("vorpa.dat"), c.fileSize != 0) << c.what << ": loading creates no file";
  }
  EXPECT_TRUE(boxes.empty()) << "loading stays silent";
}

TEST_F(LevelFileTest, EveryLoadResetsTheLevelStateWhetherTheReadWorkedOrNot) {
  for (bool withFile : {true, false}) {
    std::remove("vorpa.dat");
    if (withFile) WriteFile(Bytes(300, 1));
    form->HitCol = form->BulletX = form->CursorCol = form->PivotX = form->FireballX = 5;
    form->ParticleCount = 900;
    form->Dead[1] = form->Dead[2] = true;
    form->ParticleGravity = -0.05;
    form->LoadLevel();
    EXPECT_EQ(form->HitCol, kNone);
    EXPECT_EQ(form->BulletX, kNone);
    EXPECT_EQ(form->CursorCol, kNone);
    EXPECT_EQ(form->PivotX, kNone);
    EXPECT_EQ(form->FireballX, kNone);
    EXPECT_EQ(form->ParticleCount, 0);
    EXPECT_FALSE(form->Dead[1]);
    EXPECT_FALSE(form->Dead[2]);
    EXPECT_EQ(form->ParticleGravity, 0.3);
  }
}

TEST_F(LevelFileTest, AReadOnlyFileLoads) {
  const std::vector<std::uint8_t> file = Bytes(600, 3);
  WriteFile(file);
  ASSERT_EQ(::chmod("vorpa.dat", 0444), 0);
  form->Level = 2;
  {
    AsOrdinaryUser user;
    form->LoadLevel();
  }
  EXPECT_EQ(GridBytes(), std::vector<std::uint8_t>(file.begin() + 300, file.end()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LevelFileTest, SavingLevel3IntoAMissingFileCreatesIt) {
  FillGrid(4);
  form->Level = 3;
  form->SaveLevel();
  EXPECT_TRUE(boxes.empty());
  std::vector<std::uint8_t> want(600, 0);
  want.insert(want.end(), form->Grid.begin(), form->Grid.end());
  EXPECT_EQ(ReadFile(), want);
}

TEST_F(LevelFileTest, SavingChangesOnlyTheLevelsOwnRecord) {
  const std::vector<std::uint8_t> file = Bytes(900, 8);
  WriteFile(file);
  FillGrid(2);
  form->Level = 2;
  form->SaveLevel();
  EXPECT_TRUE(boxes.empty());
  std::vector<std::uint8_t> want = file;
  std::copy(form->Grid.begin(), form->Grid.end(), want.begin() + 300);
  EXPECT_EQ(ReadFile(), want);

  // And what was saved loads back.
  form->Grid.fill(0);
  form->LoadLevel();
  EXPECT_EQ(GridBytes(), std::vector<std::uint8_t>(want.begin() + 300, want.begin() + 600));
}

TEST_F(LevelFileTest, AFailedSaveReportsAndLeavesTheFileAsItWas) {
  const std::vector<std::uint8_t> stored = Bytes(600, 6);
  struct Case {
    const char* what;
    std::function<void()> prepare;  // in the level's directory
    std::uint8_t level;
    std::string text;
    enum { Kept, Absent, Other } after;  // Kept: the stored levels, byte for byte
  } cases[] = {
      {"read-only file", [&] { WriteFile(stored); ::chmod("vorpa.dat", 0444); }, 1,
       "File access denied.", Case::Kept},
      // Opening for writing alone would work here, and so would re-creating the file: neither
      // may wipe its levels.
      {"file that cannot be read", [&] { WriteFile(stored); ::chmod("vorpa.dat", 0222); }, 1,
       "File access denied.", Case::Kept},
      {"no file in a read-only directory", [&] { ::chmod(".", 0555); }, 1, "File access denied.",
       Case::Absent},
      {"level 0 has no record", [&] { WriteFile(stored); }, 0, "Invalid filename.", Case::Kept},
      {"level 0 creates no file", [] {}, 0, "Invalid filename.", Case::Absent},
      // Only a regular file is a level file; the others are neither written nor replaced.
      {"a directory of that name", [] { ::mkdir("vorpa.dat", 0755); }, 1, "File access denied.",
       Case::Other},
      {"a FIFO of that name", [] { ::mkfifo("vorpa.dat", 0666); }, 1, "File access denied.",
       Case::Other},
      {"a device behind a link", [] { ASSERT_EQ(::symlink("/dev/full", "vorpa.dat"), 0); }, 1,
       "File access denied.", Case::Other},
      {"working directory removed", [this] { ::rmdir(dir_.c_str()); }, 1, "File not found.",
       Case::Absent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chdir(home_.c_str()), 0);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::all, fs::perm_options::replace, ignored);
    fs::remove_all(dir_, ignored);
    ASSERT_EQ(::mkdir(dir_.c_str(), 0777), 0);
    ::chmod(dir_.c_str(), 0777);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    c.prepare();
    boxes.clear();
    FillGrid(1);
    const std::vector<std::uint8_t> grid = GridBytes();
    form->Level = c.level;
    {
      AsOrdinaryUser user;
      form->SaveLevel();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Murel Vorpa");
    EXPECT_EQ(boxes[0].icon, tk::MsgIcon::Error);
    EXPECT_EQ(boxes[0].buttons, tk::MsgButtons::Ok);
    EXPECT_EQ(GridBytes(), grid);
    if (c.after == Case::Kept) {
      ::chmod("vorpa.dat", 0644);
      EXPECT_EQ(ReadFile(), stored);
    } else if (c.after == Case::Absent) {
      EXPECT_FALSE(fs::exists("vorpa.dat"));
    } else {
      EXPECT_FALSE(fs::is_regular_file("vorpa.dat")) << "replaced by a file";
    }
  }
  ASSERT_EQ(::chdir(home_.c_str()), 0);
  ::mkdir(dir_.c_str(), 0777);
}

TEST_F(LevelFileTest, TooManyOpenFilesIsReported) {
  WriteFile(Bytes(300, 1));
  // Reached before the limit: the sanitizer's type check of a first access needs a descriptor.
  TForm1& window = *form;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);  // no descriptor left for the level file
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  window.SaveLevel();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Too many open files.");
  EXPECT_EQ(ReadFile(), Bytes(300, 1));
}

// Ends the test process when what it guards still runs after ten seconds: a wait that never
// ends is the fault, so it must not hang the suite.
class Deadline {
 public:
  Deadline() { ::alarm(10); }
  ~Deadline() { ::alarm(0); }
};

TEST_F(LevelFileTest, OnlyARegularFileLoadsAndNothingElseIsWaitedFor) {
  const std::vector<std::uint8_t> file = Bytes(600, 2);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool loads;
  } cases[] = {
      {"a FIFO with no writer", [] { ::mkfifo("vorpa.dat", 0666); }, false},
      {"a device behind a link", [] { ASSERT_EQ(::symlink("/dev/zero", "vorpa.dat"), 0); }, false},
      {"a directory", [] { ::mkdir("vorpa.dat", 0755); }, false},
      {"a regular file behind a link",
       [&] {
         std::ofstream("levels.bin", std::ios::binary)
             .write(reinterpret_cast<const char*>(file.data()), 600);
         ASSERT_EQ(::symlink("levels.bin", "vorpa.dat"), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("vorpa.dat");
    c.prepare();
    FillGrid(7);
    const std::vector<std::uint8_t> before = GridBytes();
    form->Level = 2;
    {
      Deadline deadline;
      form->LoadLevel();
      EXPECT_EQ(form->LevelStored(2), c.loads);
    }
    EXPECT_EQ(GridBytes(),
              c.loads ? std::vector<std::uint8_t>(file.begin() + 300, file.end()) : before);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LevelFileTest, OnlyWholeRecordsCountAsStored) {
  WriteFile(Bytes(750, 1));  // two levels and half of a third
  for (int level : {0, 1, 2, 3, 4, 255}) {
    EXPECT_EQ(form->LevelStored(static_cast<std::uint8_t>(level)), level == 1 || level == 2)
        << level;
  }
  std::remove("vorpa.dat");
  EXPECT_FALSE(form->LevelStored(1));
}

// The save under a full disk, as the test checks it: "Disk full.", the file as it was.
class FullDiskSave : public LevelFileTest {
 protected:
  void SaveAndExpectNothingChanged(std::uint8_t level) {
    const std::vector<std::uint8_t> before = ReadFile();
    FillGrid(3);
    form->Level = level;
    struct sigaction was {};
    ::sigaction(SIGXFSZ, nullptr, &was);
    form->SaveLevel();
    struct sigaction after {};
    ::sigaction(SIGXFSZ, nullptr, &after);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Disk full.");
    EXPECT_EQ(ReadFile(), before) << "byte for byte, its size included";
    EXPECT_EQ(after.sa_handler, was.sa_handler) << "the signal is the game's own again";
  }
};

TEST_F(FullDiskSave, ARecordThatDoesNotFitLeavesTheFileAsItWas) {
  // A tmpfs of four pages, in a mount namespace of this test's own: the file's 7200 bytes fill
  // two, a filler the others, so level 28's record fits only up to byte 8191.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
      ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "no tmpfs may be mounted here; the file-size limit below stands in";
  }
  ASSERT_EQ(::chdir(dir_.c_str()), 0);  // into the mount, not the folder under it
  WriteFile(Bytes(7200, 4));
  {
    std::ofstream filler("filler", std::ios::binary);
    const std::vector<char> page(4096, 'f');
    for (int i = 0; i < 8 && filler; ++i) filler.write(page.data(), page.size());
  }
  SaveAndExpectNothingChanged(28);
  // With room again the same save works, in place.
  std::remove("filler");
  boxes.clear();
  form->SaveLevel();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFile().size(), 28u * 300u);
  ASSERT_EQ(::chdir(home_.c_str()), 0);
  ::umount(dir_.c_str());
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

TEST_F(FullDiskSave, AFileSizeLimitIsADiskFullNotTheEnd) {
  // The file may not grow beyond 7300 bytes: level 25's record gets 100 of its 300. The test
  // leaves SIGXFSZ as it comes, so the save must keep it from ending the program itself.
  WriteFile(Bytes(7200, 1));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 7300;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  SaveAndExpectNothingChanged(25);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
}

}  // namespace
}  // namespace vorpa::testing

namespace vorpa::testing {
namespace {

// A level file a player brings: whole 300-byte levels, 1 to 255 of them, every cell a tile the
// game knows (the Start marker included).
TEST(LevelFileFaultTest, TakesWholeFilesOfKnownTilesOnly) {
  std::vector<std::uint8_t> twoLevels(2 * kCells, Empty);
  twoLevels[5] = Start;
  twoLevels[kCells + 7] = FaceSpawn;
  std::vector<std::uint8_t> unknown = twoLevels;
  unknown[kCells + 8] = FaceSpawn + 1;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* fault;  // nullptr: taken
  } cases[] = {
      {"two levels", twoLevels, nullptr},
      {"255 levels", std::vector<std::uint8_t>(255 * kCells, Brick), nullptr},
      {"empty", {}, "empty"},
      {"a level cut short", std::vector<std::uint8_t>(kCells - 1, Empty), "whole number"},
      {"a byte too many", std::vector<std::uint8_t>(kCells + 1, Empty), "whole number"},
      {"256 levels", std::vector<std::uint8_t>(256 * kCells, Empty), "more than 255"},
      {"a tile past the last", unknown, "unknown tile"},
  };
  for (const auto& c : cases) {
    const char* fault = LevelFileFault(c.bytes.data(), c.bytes.size());
    if (c.fault == nullptr) {
      EXPECT_EQ(fault, nullptr) << c.name << ": " << fault;
    } else {
      ASSERT_NE(fault, nullptr) << c.name;
      EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
  }
}

}  // namespace
}  // namespace vorpa::testing
