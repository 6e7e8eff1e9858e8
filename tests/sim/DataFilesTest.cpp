// Where the game finds its level file and modules, and where the editor saves when the level
// file of an installed game cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace {

namespace fs = std::filesystem;
using simtest::Json;
using simtest::ReadAll;
using simtest::RunSim;

// A level file whose every level has `mark` in its first cell, so a dump tells which was read.
void WriteLevelFile(const std::string& folder, char mark, int levels = 1) {
  fs::create_directories(folder);
  std::string bytes(300 * static_cast<std::size_t>(levels), '\0');
  for (int level = 0; level < levels; ++level) bytes[300 * static_cast<std::size_t>(level)] = mark;
  std::ofstream(folder + "/vorpa.dat", std::ios::binary) << bytes;
}

void WriteModule(const std::string& folder) {
  fs::create_directories(folder);
  std::ofstream(folder + "/title.mod", std::ios::binary) << "M.K.";
}

// The three places of a moved install: the player's working directory, the program's folder
// (root/games) and the installed data folder beside it (root/share/games/vorpa).
struct Install {
  std::string root = simtest::MakeTempDir();
  std::string work = root + "/work";
  std::string program = root + "/games";
  std::string data = root + "/share/games/vorpa";
  std::string user = root + "/user";
  Install() {
    fs::create_directories(work);
    fs::create_directories(program);
    fs::create_directories(data);
  }
  // An installed level file of these levels that the ordinary user may read but not write,
  // in folders that user may enter; userMode: the user's data folder's permissions.
  std::string InstallReadOnly(int levels, mode_t userMode) const {
    WriteLevelFile(data, 3, levels);
    std::string installed = data + "/vorpa.dat";
    ::chmod(installed.c_str(), 0444);
    ::chmod(data.c_str(), 0555);
    for (const std::string& d : {root, work, program}) ::chmod(d.c_str(), 0777);
    fs::create_directories(user);
    ::chmod(user.c_str(), userMode);
    return installed;
  }
  std::vector<std::string> Options(std::vector<std::string> more = {}) const {
    more.insert(more.begin(), {"--program-dir", program});
    return more;
  }
  // vorpa-sim started in the working directory with these options besides the program's folder.
  simtest::SimResult Run(const std::vector<std::string>& more, const std::string& script,
                         bool asOrdinaryUser = false) const {
    return RunSim(Options(more), script, work, user, asOrdinaryUser);
  }
};

enum Place { kWork = 1, kProgram = 2, kData = 4 };

struct SearchCase {
  const char* name;
  int levelFiles;     // the places holding a level file
  int modules;        // the places holding the modules
  char expectedMark;  // first cell after start-up: 1 work, 2 program, 3 data, 0 none
  int moduleFolder;   // where the title module is taken from; 0: as named
};

class DataSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(DataSearch, TakesTheFirstFolderHoldingEachFile) {
  const SearchCase& c = GetParam();
  Install install;
  const std::pair<Place, std::string> places[] = {
      {kWork, install.work}, {kProgram, install.program}, {kData, install.data}};
  char mark = 1;
  for (const auto& [place, folder] : places) {
    if (c.levelFiles & place) WriteLevelFile(folder, mark);
    if (c.modules & place) WriteModule(folder);
    ++mark;
  }

  auto r = install.Run({}, "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Json d = r.Dumps().at(0);
  EXPECT_EQ(d["Grid"].text.substr(0, 2), std::string("0") + char('0' + c.expectedMark));

  // Modules in the working directory (a portable folder) are named as ever, bare.
  std::string module = "title.mod";
  for (const auto& [place, folder] : places) {
    if (place != kWork && place == c.moduleFolder)
      module = fs::canonical(folder).string() + "/title.mod";
  }
  const auto music = r.Events("music");
  ASSERT_GE(music.size(), 2u);
  EXPECT_EQ(music[1]["call"].text, "playModule");
  EXPECT_EQ(music[1]["arg"].text, module);

  const auto boxes = r.Events("messagebox");
  if (c.expectedMark != 0) {
    EXPECT_TRUE(boxes.empty());
    return;
  }
  // Said once, naming every folder looked in, in order.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["caption"].text, "Murel Vorpa");
  const std::string& text = boxes[0]["text"].text;
  std::size_t at = 0;
  for (const std::string& folder :
       {fs::canonical(install.work).string() + "/", fs::canonical(install.program).string() + "/",
        fs::canonical(install.data).string() + "/", install.user + "/vorpa/"}) {
    const std::size_t found = text.find(folder, at);
    EXPECT_NE(found, std::string::npos) << folder << " in\n" << text;
    if (found != std::string::npos) at = found + folder.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DataSearch,
    testing::Values(SearchCase{"WorkingDirectoryFirst", kWork | kProgram | kData,
                               kWork | kProgram | kData, 1, kWork},
                    SearchCase{"ThenTheProgramsFolder", kProgram | kData, kProgram | kData, 2,
                               kProgram},
                    SearchCase{"ThenTheInstalledFolder", kData, kData, 3, kData},
                    SearchCase{"EachFileOnItsOwn", kWork, kData, 1, kData},
                    SearchCase{"NoneSaysSoOnce", 0, 0, 0, 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// Started in its own folder with no level file there, the game names that folder once.
TEST(DataSearch, AProgramStartedInItsOwnFolderLooksThereOnce) {
  Install install;
  auto r = RunSim({"--program-dir", install.work}, "", install.work, install.user);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto boxes = r.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  const std::string folder = fs::canonical(install.work).string() + "/";
  const std::string& text = boxes[0]["text"].text;
  const std::size_t first = text.find(folder + "\n");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(folder + "\n", first + 1), std::string::npos) << text;
}

// Names in the user's folder that a save left behind unfinished.
std::vector<std::string> PartialFiles(const std::string& folder) {
  std::vector<std::string> partial;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".new") partial.push_back(entry.path().filename().string());
  }
  return partial;
}

// These tests start vorpa-sim as the ordinary user on an installed game that user may not write.
class UserLevelCopy : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && !simtest::OrdinaryUserCanRunSim()) {
      GTEST_SKIP() << "vorpa-sim lies in a folder the ordinary user cannot enter";
    }
  }
  Install install;
};

// The installed game with its level file read-only: the editor's first save copies the whole
// file into the user's folder, saves there and says so once; the next start reads the copy.
TEST_F(UserLevelCopy, FirstSaveOfAReadOnlyFileCopiesItAndTheNextStartReadsTheCopy) {
  const std::string installed = install.InstallReadOnly(3, 0777);
  const std::string before = ReadAll(installed);

  auto edit = install.Run({"--arg", "--editor"},
                          // A Start and a door, so that the saves ask nothing about them.
                          "goto 2\nset Grid[7] 255\nset Grid[8] 5\nset Grid[5] 2\n"
                          "menu &Save current level\nset Grid[6] 2\nmenu &Save current level\n",
                          true);
  ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  const auto boxes = edit.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text, "Level 2 is saved in your own copy of the levels, " +
                                       install.user +
                                       "/vorpa/vorpa.dat, since the installed "
                                       "file cannot be changed.");
  EXPECT_EQ(ReadAll(installed), before);

  // The whole file, with only level 2's record changed, and no unfinished file left.
  const std::string copy = ReadAll(install.user + "/vorpa/vorpa.dat");
  ASSERT_EQ(copy.size(), before.size());
  std::string expected = before;
  expected[300 + 5] = 2;
  expected[300 + 6] = 2;
  expected[300 + 7] = static_cast<char>(255);
  expected[300 + 8] = 5;
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(ReadAll(install.user + "/vorpa/vorpa.dat.saved"), "2\n");
  EXPECT_TRUE(PartialFiles(install.user + "/vorpa").empty());

  auto next = install.Run({}, "goto 2\ndump\ngoto 1\ndump\n", true);
  ASSERT_EQ(next.exitCode, 0) << next.errors;
  EXPECT_TRUE(next.Events("messagebox").empty());
  EXPECT_EQ(next.Dumps().at(0)["Grid"].text.substr(0, 12), "030000000002");
  EXPECT_EQ(next.Dumps().at(1)["Grid"].text.substr(0, 12), "030000000000");
}

// A package upgrade under an existing user copy: the new and mended installed levels show, and
// the player's saved level stays over the installed one. A copy written whole by an older game
// that meets an upgraded file at once cannot tell an older installed level from the player's:
// it keeps both (level 1 as it was), and shows only the levels it did not have.
struct UpgradeCase {
  const char* name;
  bool copyFromOlderGame;
  bool startedBeforeTheUpgrade;  // the game has read the copy once before the upgrade
  const char* level1;            // level 1's first cells after the upgrade
  const char* savedList;
};

class UserCopyUpgrade : public UserLevelCopy, public testing::WithParamInterface<UpgradeCase> {};

TEST_P(UserCopyUpgrade, ShowsTheNewInstalledLevelsWithThePlayersOverThem) {
  const UpgradeCase& c = GetParam();
  const std::string installed = install.InstallReadOnly(3, 0777);
  const std::string copyPath = install.user + "/vorpa/vorpa.dat";
  if (c.copyFromOlderGame) {
    std::string copy = ReadAll(installed);
    copy[300 + 5] = 2;
    fs::create_directories(install.user + "/vorpa");
    std::ofstream(copyPath, std::ios::binary) << copy;
    ASSERT_EQ(::chown((install.user + "/vorpa").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(copyPath.c_str(), 65534, 65534), 0);
  } else {
    auto edit = RunSim(install.Options({"--arg", "--editor"}),
                       "goto 2\nset Grid[5] 2\nmenu &Save current level\n", install.work,
                       install.user, true);
    ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  }
  if (c.startedBeforeTheUpgrade) {
    ASSERT_EQ(RunSim(install.Options(), "", install.work, install.user, true).exitCode, 0);
  }

  // The upgrade mends levels 1 and 2 (mark 7) and adds level 4 (mark 8).
  ::chmod(install.data.c_str(), 0755);
  ::chmod(installed.c_str(), 0644);
  std::string upgraded(1200, '\0');
  upgraded[0] = 7;
  upgraded[300] = 7;
  upgraded[600] = 3;
  upgraded[900] = 8;
  std::ofstream(installed, std::ios::binary | std::ios::trunc) << upgraded;
  ::chmod(installed.c_str(), 0444);
  ::chmod(install.data.c_str(), 0555);

  auto next = RunSim(install.Options(), "goto 1\ndump\ngoto 2\ndump\ngoto 3\ndump\ngoto 4\ndump\n",
                     install.work, install.user, true);
  ASSERT_EQ(next.exitCode, 0) << next.errors;
  EXPECT_TRUE(next.Events("messagebox").empty());
  const auto dumps = next.Dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["Grid"].text.substr(0, 12), c.level1);
  EXPECT_EQ(dumps[1]["Grid"].text.substr(0, 12), "030000000002");
  EXPECT_EQ(dumps[2]["Grid"].text.substr(0, 12), "030000000000");
  EXPECT_EQ(dumps[3]["Grid"].text.substr(0, 12), "080000000000");
  EXPECT_EQ(ReadAll(install.user + "/vorpa/vorpa.dat.saved"), c.savedList);
  EXPECT_EQ(ReadAll(installed), upgraded);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, UserCopyUpgrade,
    testing::Values(
        UpgradeCase{"ListingItsSavedLevels", false, false, "070000000000", "2\n"},
        UpgradeCase{"ByAnOlderGameReadBeforeTheUpgrade", true, true, "070000000000", "2\n"},
        UpgradeCase{"ByAnOlderGameMeetingTheUpgrade", true, false, "030000000000", "1\n2\n"}),
    [](const testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; });

// Links left at the names a save might write through (the old fixed temporary name, the list
// of saved levels) are replaced or passed by, never followed: the file they point to stays.
TEST_F(UserLevelCopy, ASaveNeverWritesThroughALinkInTheUsersFolder) {
  install.InstallReadOnly(2, 0777);
  const std::string folder = install.user + "/vorpa";
  const std::string victim = install.root + "/victim.txt";
  std::ofstream(victim) << "keep me";
  ::chmod(victim.c_str(), 0666);
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  fs::create_symlink(victim, folder + "/vorpa.dat.new");
  fs::create_symlink(victim, folder + "/vorpa.dat.saved");

  auto edit = RunSim(install.Options({"--arg", "--editor"}),
                     "set Grid[5] 2\nmenu &Save current level\n", install.work, install.user, true);
  ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  EXPECT_EQ(ReadAll(victim), "keep me");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/vorpa.dat")));
  EXPECT_EQ(ReadAll(folder + "/vorpa.dat").substr(0, 6), std::string("\3\0\0\0\0\2", 6));
  EXPECT_EQ(ReadAll(folder + "/vorpa.dat.saved"), "1\n");
}

// A copy that cannot be made is reported; neither the installed file nor the user's folder
// changes.
TEST_F(UserLevelCopy, ACopyThatCannotBeMadeIsReportedAndChangesNothing) {
  // The user's data folder lies in a folder the user may not write.
  const std::string installed = install.InstallReadOnly(2, 0555);
  const std::string before = ReadAll(installed);

  auto edit = install.Run(
      {"--arg", "--editor"},
      "set Grid[5] 2\nset Grid[6] 255\nset Grid[7] 5\nmenu &Save current level\ndump\n", true);
  ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  const auto boxes = edit.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text, "File access denied.");
  EXPECT_EQ(boxes[0]["caption"].text, "Murel Vorpa");
  EXPECT_TRUE(edit.Dumps().at(0)["EditorMode"].boolean);
  EXPECT_EQ(ReadAll(installed), before);
  EXPECT_TRUE(fs::is_empty(install.user));
}

// A level file that can be written is saved in place, as a portable game folder has it.
TEST(LevelFileInPlace, AWritableLevelFileIsSavedInPlace) {
  Install install;
  WriteLevelFile(install.work, 1, 2);
  auto edit = install.Run({"--arg", "--editor"}, "set Grid[5] 2\nmenu &Save current level\n");
  ASSERT_EQ(edit.exitCode, 0) << edit.errors;
  EXPECT_EQ(ReadAll(install.work + "/vorpa.dat").substr(0, 6), std::string("\1\0\0\0\0\2", 6));
  EXPECT_FALSE(fs::exists(install.user + "/vorpa"));
}

}  // namespace
