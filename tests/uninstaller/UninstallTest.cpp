#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/FileIo.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "uninstaller/Uninstall.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tk::HeadlessBackend;
using tk::MsgButtons;
using tk::MsgIcon;
using tk::MsgResult;

const std::string kConfirmText = "Do you want to remove this program from your computer?";
const std::string kFinishedText =
    "The program has been removed. However, maybe some files are still here.\n"
    "In order to remove all files, delete the folders that the installer and the program made.";

struct Box {
  std::string caption;
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
  bool operator==(const Box&) const = default;
};

// Found by GoogleTest through the argument's namespace, so a failed comparison prints captions and
// texts instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << '"' << b.caption << "\" / \"" << b.text << "\" icon " << static_cast<int>(b.icon)
            << " buttons " << static_cast<int>(b.buttons);
}

// These copy the strings above, which must stay defined first: globals within one source file are
// initialised in order of definition.
const Box kConfirm{"Program extermination", kConfirmText, MsgIcon::Question, MsgButtons::YesNo};
const Box kLogMissing{"Error", "Cannot open _kelvap.log! Aborting...", MsgIcon::Error,
                      MsgButtons::Ok};
const Box kFinished{"Finished", kFinishedText, MsgIcon::None, MsgButtons::Ok};

// Replaces what an existing file held, and writes through a link to its target. The parent folder
// must exist, since a failed open goes unreported.
void Touch(const fs::path& p, const std::string& contents = "x") {
  std::ofstream(p, std::ios::binary) << contents;
}

// A path of exactly n bytes under base, made of folders short enough for the file system; the
// folders are created, the file is not.
std::string PathOfLength(const std::string& base, std::size_t n) {
  std::string p = base;
  while (p.size() < n) {
    const std::size_t left = n - p.size();
    // One byte goes to the slash, and 200 stays below the usual 255-byte limit for a name. With
    // 202 bytes left, k = 200 would leave 1, so it drops to 199 and the last piece is "/d". A base
    // just one byte short of n would still end in a bare slash.
    std::size_t k = std::min<std::size_t>(left - 1, 200);
    if (left - 1 - k == 1) --k;  // never leave a lone "/" for the last piece
    // Creates the path built so far, before the next piece is added, so the last piece is never
    // created. When a single piece is enough, nothing is created, not even base.
    if (p.size() != base.size()) fs::create_directories(p);
    p += '/' + std::string(k, 'd');
  }
  return p;
}

// A temporary tree: the install folder with the program and its log, and another folder that
// is the current directory while the uninstaller runs.
class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not const, as mkdtemp writes the chosen name over the X's.
    std::string tmpl = (fs::temp_directory_path() / "uninstall-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/install");
    fs::create_directories(root_ + "/elsewhere");
    program_ = root_ + "/install/uninstaller";
    Touch(program_, "program");
    oldCwd_ = fs::current_path();
    fs::current_path(root_ + "/elsewhere");
  }
  void TearDown() override {
    // Leave the tree before deleting it: the next SetUp asks for the current directory, which
    // throws once that folder is gone.
    fs::current_path(oldCwd_);
    fs::remove_all(root_);
  }

  std::string Log() const { return root_ + "/install/_kelvap.log"; }
  void WriteLog(const std::string& bytes) { Touch(Log(), bytes); }

  // Runs the uninstaller with the given answers; returns the boxes it showed.
  std::vector<Box> RunWith(const std::vector<MsgResult>& answers, const std::string& programPath,
                           char separator = uninstaller::kSeparator) {
    HeadlessBackend backend;
    for (MsgResult r : answers) backend.QueueAnswer(r);
    std::vector<Box> boxes;
    backend.OnMessageBox = [&](const HeadlessBackend::MessageBoxRecord& r) {
      boxes.push_back({r.caption, r.text, r.icon, r.buttons});
      steps_.push_back("box " + r.caption);
    };
    tk::Application app(backend);
    uninstaller::Options options;
    options.separator = separator;
    options.onDelete = [this](std::string_view p) {
      deleted_.emplace_back(p);
      steps_.emplace_back("delete");
    };
    options.afterDeleting = [this] { steps_.emplace_back("after deleting"); };
    uninstaller::Run(app, programPath, options);
    return boxes;
  }

  std::string root_;
  std::string program_;
  fs::path oldCwd_;
  std::vector<std::string> deleted_;
  std::vector<std::string> steps_;  // deletions, the after-deleting call and boxes, in order
};

// Every log below runs over the same tree; what it does not delete must still be there.
struct LogCase {
  const char* name;
  std::string log;                    // {name} stands for the path of that tree entry
  std::vector<std::string> attempts;  // the paths handed to deletion, in order
  std::vector<std::string> gone;      // tree entries that must be gone afterwards
};

class LogTable : public Uninstall {
 protected:
  void SetUp() override {
    Uninstall::SetUp();
    const std::string in = root_ + "/install/";
    // Filled anew by each SetUp, because root_ changes with it. The entry "missing" gets a path
    // but no file.
    entries_ = {
        {"a", in + "a"},
        {"b", in + "b"},
        {"missing", in + "missing"},
        {"dir", in + "dir"},
        {"dir/inner", in + "dir/inner"},
        {"emptydir", in + "emptydir"},
        {"dirlink", in + "dirlink"},
        {"filelink", in + "filelink"},
        {"rel-here", root_ + "/elsewhere/rel"},
        {"rel-there", in + "rel"},
        {"long303", PathOfLength(root_ + "/long303", 303)},
        {"long304", PathOfLength(root_ + "/long304", 304)},
        {"log", Log()},
        {"program", program_},
    };
    for (const char* f : {"a", "b", "rel-here", "rel-there", "long303", "long304"}) {
      // The names must match the keys above: operator[] would add an unknown one with an empty
      // path, and Touch would fail without a word.
      Touch(entries_[f]);
    }
    fs::create_directories(entries_["dir"]);
    fs::create_directories(entries_["emptydir"]);
    Touch(entries_["dir/inner"]);
    fs::create_directory_symlink(entries_["dir"], entries_["dirlink"]);
    fs::create_symlink(entries_["a"], entries_["filelink"]);
  }

  std::string Expand(std::string s) {
    for (const auto& [key, path] : entries_) {
      const std::string token = "{" + key + "}";
      // Searches from the start after each replacement, which ends because the paths contain no
      // token themselves. The braces keep {dir} from matching inside {dirlink}.
      for (std::size_t at; (at = s.find(token)) != std::string::npos;) {
        s.replace(at, token.size(), path);
      }
    }
    return s;
  }

  std::map<std::string, std::string> entries_;
};

TEST_F(LogTable, DeletesWhatTheLogNamesAndNothingElse) {
  // The s suffix keeps the bytes after an embedded NUL, where a plain literal would be cut. "\x03"
  // "A" is split because \x03A would be read as the single byte 0x3A; there 03, A and 00 are each
  // skipped alone, and 02 starts the path.
  const std::vector<LogCase> cases = {
      {"empty log", "", {}, {}},
      {"two paths, in order", "\x01{b}\0\x01{a}\0"s, {"{b}", "{a}"}, {"a", "b"}},
      {"type 2 alike", "\x02{a}\0"s, {"{a}"}, {"a"}},
      {"skipped bytes before a type 2", "\x03" "A\0\x02{b}\0"s, {"{b}"}, {"b"}},
      {"any other byte is a record of itself", "\xff\x00\x7f\x03\x02{a}\0"s, {"{a}"}, {"a"}},
      {"trailing type 1", "\x01{a}\0\x01"s, {"{a}"}, {"a"}},
      {"path cut by the end ends the loop", "\x01{a}\0\x02{b}"s, {"{a}"}, {"a"}},
      {"303 bytes kept, 304 skipped, reading goes on",
       "\x01{long304}\0\x01{long303}\0\x01{a}\0"s, {"{long303}", "{a}"}, {"long303", "a"}},
      {"a failed deletion does not stop the rest", "\x01{missing}\0\x01\0\x01{a}\0"s,
       {"{missing}", "", "{a}"}, {"a"}},
      {"relative path against the current directory", "\x01rel\0"s, {"rel"}, {"rel-here"}},
      {"a folder is not removed", "\x01{emptydir}\0\x01{dir}\0\x01{dir}/\0"s,
       {"{emptydir}", "{dir}", "{dir}/"}, {}},
      {"a link is removed, not what it names", "\x01{dirlink}\0\x01{filelink}\0"s,
       {"{dirlink}", "{filelink}"}, {"dirlink", "filelink"}},
      {"neither the log nor the program", "\x01{log}\0\x01{program}\0\x01{a}\0"s,
       {"{log}", "{program}", "{a}"}, {"a"}},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already built one tree before the body runs. Each case swaps it for a fresh
    // one, since the case before may have deleted entries, and the last tree goes with the regular
    // TearDown.
    TearDown();
    deleted_.clear();
    SetUp();
    WriteLog(Expand(c.log));

    // The same two boxes for every case: neither a failed deletion nor a log cut short is reported
    // to the user.
    EXPECT_EQ(RunWith({MsgResult::Yes}, program_), (std::vector<Box>{kConfirm, kFinished}));

    std::vector<std::string> attempts;
    for (const std::string& a : c.attempts) attempts.push_back(Expand(a));
    EXPECT_EQ(deleted_, attempts);
    for (const auto& [key, path] : entries_) {
      if (key == "missing") continue;
      const bool shouldBeGone = std::find(c.gone.begin(), c.gone.end(), key) != c.gone.end();
      // Looks at the link itself. Once "a" is deleted, "filelink" points nowhere, and a plain
      // exists(path) would report it gone although it is still there.
      EXPECT_EQ(fs::exists(fs::symlink_status(path)), !shouldBeGone) << key;
    }
  }
}

// The step after the deletions (Windows: the list of apps' entry goes) comes once every file
// has been tried and before the closing box, and only on a run that got that far.
TEST_F(Uninstall, AfterDeletingComesOnceBetweenTheFilesAndTheClosingBox) {
  struct Case {
    const char* what;
    bool writeLog;
    MsgResult answer;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"two files",
       true,
       MsgResult::Yes,
       {"box Program extermination", "delete", "delete", "after deleting", "box Finished"}},
      {"answered No", true, MsgResult::No, {"box Program extermination"}},
      {"no log", false, MsgResult::Yes, {"box Program extermination", "box Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps_.clear();
    fs::remove(Log());
    if (c.writeLog) WriteLog("\x01"s + root_ + "/install/x\0\x01"s + root_ + "/install/y\0"s);
    RunWith({c.answer}, program_);
    EXPECT_EQ(steps_, c.steps);
  }
}

TEST_F(Uninstall, NoTouchesNothing) {
  const std::string a = root_ + "/install/a";
  Touch(a);
  // The NUL is added as a char; a "\0" literal would add nothing, and the path would be left
  // without its end.
  WriteLog("\x01" + a + '\0');

  EXPECT_EQ(RunWith({MsgResult::No}, program_), std::vector<Box>{kConfirm});
  EXPECT_TRUE(deleted_.empty());
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::exists(Log()));
}

TEST_F(Uninstall, MissingLogIsReportedAndNothingDeleted) {
  const std::string a = root_ + "/install/a";
  Touch(a);
  // The same log in the current directory must not be taken for the one beside the program.
  Touch(root_ + "/elsewhere/_kelvap.log", "\x01" + a + '\0');

  EXPECT_EQ(RunWith({MsgResult::Yes}, program_), (std::vector<Box>{kConfirm, kLogMissing}));
  EXPECT_TRUE(deleted_.empty());
  EXPECT_TRUE(fs::exists(a));
}

// Opening a FIFO for reading waits until a writer comes, and /dev/zero never ends, so simply
// opening and reading whatever has the log's name could hang. A link is judged by what it leads
// to.
TEST_F(Uninstall, ALogThatIsNoRegularFileCountsAsMissingAndNeverHolds) {
  const std::string a = root_ + "/install/a";
  const std::string elsewhere = root_ + "/elsewhere/real.log";
  struct Case {
    const char* what;
    std::function<void()> make;
    bool opens;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(Log()); }, false},
      {"a FIFO with no writer", [&] { ASSERT_EQ(mkfifo(Log().c_str(), 0666), 0); }, false},
      {"a device behind a link", [&] { fs::create_symlink("/dev/zero", Log()); }, false},
      {"a regular file behind a link",
       [&] {
         Touch(elsewhere, "\x01" + a + '\0');
         fs::create_symlink(elsewhere, Log());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link without touching its target, so /dev/zero and real.log stay as they are.
    fs::remove_all(Log());
    Touch(a);
    deleted_.clear();
    c.make();
    alarm(10);  // a wait that never ends is the fault: it ends the test instead of the suite
    const std::vector<Box> boxes = RunWith({MsgResult::Yes}, program_);
    // Cancels the pending alarm, whose signal would otherwise end the whole test program during a
    // later test.
    alarm(0);
    EXPECT_EQ(boxes, (std::vector<Box>{kConfirm, c.opens ? kFinished : kLogMissing}));
    EXPECT_EQ(fs::exists(a), !c.opens);
  }
}

TEST(ParseLog, PathsInOrderWithTheRecordsItSkips) {
  const std::string p303(303, 'p'), p304(304, 'q');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> paths;
    std::size_t skipped;
    bool cutShort;
  } cases[] = {
      {"empty", "", {}, 0, false},
      {"types 1 and 2 alike, other bytes alone", "\x01/a\0\x03\xff\x00\x02rel/b\0"s,
       {"/a", "rel/b"}, 0, false},
      {"an empty path is still a record", "\x01\0\x01x\0"s, {"", "x"}, 0, false},
      {"303 bytes kept, 304 skipped", "\x01" + p304 + '\0' + "\x02" + p303 + '\0', {p303}, 1,
       false},
      {"a path without its NUL ends the log", "\x01/a\0\x02/b"s, {"/a"}, 0, true},
      {"a type byte at the very end", "\x01/a\0\x01"s, {"/a"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uninstaller::LogEntries e = uninstaller::ParseLog(c.bytes);
    EXPECT_EQ(e.paths, c.paths);
    EXPECT_EQ(e.skipped, c.skipped);
    EXPECT_EQ(e.cutShort, c.cutShort);

    // Read as it arrives: in two pieces split anywhere, and a byte at a time.
    for (std::size_t split = 0; split <= c.bytes.size() + 1; ++split) {
      std::vector<std::string> paths;
      uninstaller::LogReader reader([&](std::string_view p) { paths.emplace_back(p); });
      if (split <= c.bytes.size()) {
        reader.Feed(std::string_view(c.bytes).substr(0, split));
        reader.Feed(std::string_view(c.bytes).substr(split));
      } else {
        for (const char b : c.bytes) reader.Feed({&b, 1});
      }
      EXPECT_EQ(paths, c.paths) << "split at " << split;
      EXPECT_EQ(reader.Skipped(), c.skipped) << "split at " << split;
      EXPECT_EQ(reader.InPath(), c.cutShort) << "split at " << split;
    }
  }
}

// The log is streamed: a file goes as soon as its record is read, before the rest of the log
// is. A record added to the log at the first deletion is still read and its file deleted, which
// a reading of the whole log before deleting anything would never see.
TEST_F(Uninstall, DeletesEachFileAsItsRecordIsRead) {
  const std::string a = root_ + "/install/a";
  const std::string late = root_ + "/install/late";
  Touch(a);
  Touch(late);
  // Far more filler than any read takes at once.
  WriteLog("\x01" + a + '\0' + std::string(4 << 20, '\x03'));
  HeadlessBackend backend;
  backend.QueueAnswer(MsgResult::Yes);
  tk::Application app(backend);
  uninstaller::Options options;
  options.onDelete = [&](std::string_view p) {
    deleted_.emplace_back(p);
    if (p == a) std::ofstream(Log(), std::ios::binary | std::ios::app) << "\x01" + late + '\0';
  };
  uninstaller::Run(app, program_, options);
  EXPECT_EQ(deleted_, (std::vector<std::string>{a, late}));
  EXPECT_FALSE(fs::exists(late));
}

TEST_F(Uninstall, SeparatorDecidesWhereTheLogIs) {
  const std::string a = root_ + "/install/a";
  struct Case {
    const char* name;
    std::string programPath;
    char separator;
    std::vector<Box> boxes;
  };
  const std::vector<Case> cases = {
      {"own path with folders", program_, '/', {kConfirm, kFinished}},
      {"no separator ends silently", "uninstaller", '/', {kConfirm}},
      {"empty own path ends silently", "", '/', {kConfirm}},
      // With "\" as the only separator, a path of "/" folders has none.
      {"only the chosen separator counts", program_, '\\', {kConfirm}},
      {"the last separator is the one", root_ + "/install\\x/uninstaller", '/',
       {kConfirm, kLogMissing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Touch(a);
    WriteLog("\x01" + a + '\0');
    deleted_.clear();
    EXPECT_EQ(RunWith({MsgResult::Yes}, c.programPath, c.separator), c.boxes);
    // Only a run that ends in the finished box may have deleted the file; with the others it must
    // survive, although the log naming it lies in the install folder.
    const bool finished = c.boxes == std::vector<Box>{kConfirm, kFinished};
    EXPECT_EQ(fs::exists(a), !finished);
  }
}

TEST_F(Uninstall, OwnPathLongerThanThePlatformHoldsIsNotCut) {
  const std::string a = root_ + "/install/a";
  const std::string name = "/uninstaller";
  for (std::size_t length : {std::size_t{260}, std::size_t{261}}) {
    SCOPED_TRACE(length);
    // The name takes 12 bytes with its slash, so the folders are 248 and 249 bytes long. Each
    // length has its own base, which keeps the logs of one pass out of the other.
    const std::string folder =
        PathOfLength(root_ + "/p" + std::to_string(length), length - name.size());
    // PathOfLength leaves the last folder uncreated, and the log has to go into it.
    fs::create_directories(folder);
    const std::string program = folder + name;
    ASSERT_EQ(program.size(), length);
    Touch(folder + "/_kelvap.log", "\x01" + a + '\0');
    Touch(a);
    // A cut path would end in a parent folder; give it a log there too.
    Touch(fs::path(folder).parent_path() / "_kelvap.log", "\x01" + a + '\0');

    // Follows the platform's constant, so where both lengths fit, both runs must finish. Where one
    // does not, the file survives only if neither of the two logs was used.
    const bool fits = length <= uninstaller::kMaxProgramPath;
    EXPECT_EQ(RunWith({MsgResult::Yes}, program),
              (std::vector<Box>{kConfirm, fits ? kFinished : kLogMissing}));
    EXPECT_EQ(fs::exists(a), !fits);
  }
}

// On Windows a log path is taken as UTF-8 only when its bytes are well-formed UTF-8; any other
// is an older installer's, in the system's code page.
TEST(LogPathText, WellFormedUtf8IsToldFromCodePageText) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"ASCII", "C:\\Games\\Murel Vorpa\\vorpa.exe", true},
      {"Cyrillic", "C:\\\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b", true},
      {"Japanese and beyond the first plane", "\xe3\x82\xb2\xf0\x9f\x8e\xae", true},
      {"code page 1252's e acute", "C:\\install\xe9\\a", false},
      {"an overlong slash",
       "a\xc0\xaf"
       "b",
       false},
      {"a surrogate", "\xed\xa0\x80", false},
      {"a sequence cut by the end", "\xe3\x82", false},
      {"a code point past Unicode", "\xf4\x90\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tk::IsUtf8(c.bytes), c.utf8) << c.what;
}

}  // namespace
