// Two editors, two processes, one installed game whose level file cannot be written: their saves
// go into the one user copy, and neither loses the other's level, whether they save at the same
// moment or one saves while the other has been open since before the copy existed.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace {

namespace fs = std::filesystem;
using simtest::ReadAll;

constexpr int kRounds = 50;
constexpr int kLevels = 4;

// vorpa-sim on the editor, its script written to it line by line, as the ordinary user when
// the test runs as root (root could write the installed file).
class Editor {
 public:
  Editor(const std::string& program, const std::string& work, const std::string& dataHome) {
    int in[2];
    int out[2];
    // Kept from the other editor's process, whose open end would hold this one's input open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("no pipe");
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start vorpa-sim");
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        _exit(127);
      }
      std::string args[] = {simtest::SimPath(), "--dir", work, "--program-dir", program, "--arg",
                            "--editor"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Editor() { Finish(); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  void Send(const std::string& text) {
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads its output until a line holds part; false when it ends first.
  bool WaitFor(const std::string& part) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t found = output_.find(part, from);
      if (found != std::string::npos && output_.find('\n', found) != std::string::npos) return true;
      from = output_.size() > part.size() ? output_.size() - part.size() : 0;
      if (!ReadSome()) return false;
    }
  }
  // The end of its script; its exit code.
  int Finish() {
    if (pid_ <= 0) return exitCode_;
    ::close(in_);
    while (ReadSome()) {
    }
    ::close(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
  }
  // Its message boxes and errors, one a line.
  std::vector<std::string> Said() const {
    std::vector<std::string> said;
    std::size_t start = 0;
    for (std::size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1) {
      const simtest::Json line = simtest::ParseJson(output_.substr(start, end - start));
      const std::string& event = line["event"].text;
      if (event == "messagebox" || event == "error")
        said.push_back(event + ": " + line["text"].text);
    }
    return said;
  }

 private:
  bool ReadSome() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int exitCode_ = -1;
  std::string output_;
};

// An installed game of four levels (level L has L in its first cell) that the ordinary user
// may read but not write, and a user folder that user may write.
struct Installed {
  std::string root = simtest::MakeTempDir();
  std::string work = root + "/work";
  std::string program = root + "/games";
  std::string data = root + "/share/games/vorpa";  // the installed folder beside games
  std::string user = root + "/user";
  std::string levels;
  Installed() {
    for (const std::string& d : {work, program, data, user}) fs::create_directories(d);
    for (int level = 0; level < kLevels; ++level) {
      levels += std::string(1, static_cast<char>(level + 1)) + std::string(299, '\0');
    }
    std::ofstream(data + "/vorpa.dat", std::ios::binary) << levels;
    ::chmod((data + "/vorpa.dat").c_str(), 0444);
    ::chmod(data.c_str(), 0555);
    for (const std::string& d : {root, work, program, user}) ::chmod(d.c_str(), 0777);
  }
  std::unique_ptr<Editor> Start() const { return std::make_unique<Editor>(program, work, user); }
};

// Level's change from cell 7 of its record on: a 9, then a Start, a gem and a door, so that its
// save asks nothing.
constexpr unsigned char kChanged[] = {9, 255, 2, 5};
constexpr int kFirstChanged = 7;
std::string Change(int level) {
  std::string script = "goto " + std::to_string(level) + "\n";
  for (std::size_t i = 0; i < std::size(kChanged); ++i) {
    script += "set Grid[" + std::to_string(kFirstChanged + static_cast<int>(i)) + "] " +
              std::to_string(kChanged[i]) + "\n";
  }
  return script;
}
std::string Edit(int level) { return Change(level) + "menu &Save current level\n"; }

// What the copy must hold after saves of these levels: the installed file with each edited.
std::string Expected(const Installed& game, const std::vector<int>& saved) {
  std::string expected = game.levels;
  for (int level : saved) {
    for (std::size_t i = 0; i < std::size(kChanged); ++i) {
      expected[300 * static_cast<std::size_t>(level - 1) + kFirstChanged + i] =
          static_cast<char>(kChanged[i]);
    }
  }
  return expected;
}

// Between both editors, the one note of where the levels went and nothing else.
void ExpectOneNoteOfTheCopy(const Editor& a, const Editor& b, int round) {
  std::vector<std::string> said = a.Said();
  const std::vector<std::string> more = b.Said();
  said.insert(said.end(), more.begin(), more.end());
  ASSERT_EQ(said.size(), 1u) << "round " << round << ": " << testing::PrintToString(said);
  EXPECT_NE(said[0].find("is saved in your own copy of the levels"), std::string::npos) << said[0];
}

class TwoEditors : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && !simtest::OrdinaryUserCanRunSim()) {
      GTEST_SKIP() << "vorpa-sim lies in a folder the ordinary user cannot enter";
    }
  }
};

TEST_F(TwoEditors, SavingAtTheSameMomentKeepsEveryLevel) {
  for (int round = 0; round < kRounds; ++round) {
    Installed game;
    auto a = game.Start();
    auto b = game.Start();
    // Both scripts are there before either editor has started: the saves meet.
    a->Send(Edit(1) + Edit(3));
    b->Send(Edit(2) + Edit(4));
    ASSERT_EQ(a->Finish(), 0) << "round " << round;
    ASSERT_EQ(b->Finish(), 0) << "round " << round;
    ExpectOneNoteOfTheCopy(*a, *b, round);
    ASSERT_TRUE(ReadAll(game.user + "/vorpa/vorpa.dat") == Expected(game, {1, 2, 3, 4}))
        << "round " << round;
    ASSERT_TRUE(ReadAll(game.data + "/vorpa.dat") == game.levels);
  }
}

// The second editor opened before the first made the copy, and saves after it.
TEST_F(TwoEditors, AnEditorOpenedBeforeTheCopyWasMadeSavesIntoIt) {
  for (int round = 0; round < kRounds; ++round) {
    Installed game;
    auto b = game.Start();
    b->Send(Change(2) + "dump\n");
    ASSERT_TRUE(b->WaitFor("\"tick\"")) << "round " << round;
    auto a = game.Start();
    a->Send(Edit(1));
    ASSERT_EQ(a->Finish(), 0) << "round " << round;
    ASSERT_TRUE(ReadAll(game.user + "/vorpa/vorpa.dat") == Expected(game, {1}))
        << "round " << round;
    b->Send("menu &Save current level\n");
    ASSERT_EQ(b->Finish(), 0) << "round " << round;
    ExpectOneNoteOfTheCopy(*a, *b, round);
    ASSERT_TRUE(ReadAll(game.user + "/vorpa/vorpa.dat") == Expected(game, {1, 2}))
        << "round " << round;
  }
}

}  // namespace
