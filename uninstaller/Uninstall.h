// The uninstaller's whole run: confirm, find the install log beside the program, delete what it
// names, report the end. The platform comes in through the application (its message boxes) and
// the program's own path, so a test can run it over a scripted backend and a temporary folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Application.h"

namespace uninstaller {

// The folder separator of the program's own path.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The longest own path the program accepts, and the longest path a log entry may hold.
inline constexpr std::size_t kMaxProgramPath = 260;
inline constexpr std::size_t kMaxEntryPath = 303;

struct Options {
  char separator = kSeparator;
  // Called with every path the log asks to delete, in log order, before the attempt.
  std::function<void(std::string_view path)> onDelete;
  // Called once every file of the log has been tried, before the closing box.
  std::function<void()> afterDeleting;
};

// What an install log asks for.
struct LogEntries {
  std::vector<std::string> paths;  // the files to delete, in log order
  std::size_t skipped = 0;         // paths longer than kMaxEntryPath, not deleted
  bool cutShort = false;           // the last path ran into the end of the log without its NUL
};

// Reads an install log as it comes, in pieces of any size: each path to delete is handed on as
// soon as its NUL has been read. It holds one path at most, whatever the size of the log.
class LogReader {
 public:
  explicit LogReader(std::function<void(std::string_view path)> onPath)
      : onPath_(std::move(onPath)) {
    path_.reserve(kMaxEntryPath);
  }
  void Feed(std::string_view bytes);
  // Paths longer than kMaxEntryPath, not handed on.
  std::size_t Skipped() const { return skipped_; }
  // Whether the bytes so far end inside a record's path (at the end of the log: cut short).
  bool InPath() const { return inPath_; }

 private:
  std::function<void(std::string_view)> onPath_;
  std::string path_;
  bool inPath_ = false;
  bool tooLong_ = false;
  std::size_t skipped_ = 0;
};

// The records of a whole install log.
LogEntries ParseLog(std::string_view bytes);

// programPath: the running program's full path, empty when the platform could not tell.
void Run(tk::Application& app, std::string_view programPath, const Options& options = {});

// The running program's full path as the platform reports it; empty on failure, and longer
// than kMaxProgramPath when it does not fit.
std::string OwnProgramPath();

}  // namespace uninstaller
