#include "uninstaller/Uninstall.h"

#include <cstdio>
#include <string>

#include "toolkit/FileIo.h"
#include "toolkit/Library.h"

namespace uninstaller {
namespace {

constexpr char kLogName[] = "_kelvap.log";

#ifdef _WIN32
// Windows itself refuses to delete the open log and the running program, and the C runtime's
// remove deletes no folder.
struct FileId {};
FileId IdOfPath(const char*, bool) { return {}; }
void RemoveFile(const char* path, const FileId&, const FileId&) { std::remove(path); }
#else
// Which file a name stands for, without following a final link.
struct FileId {
  bool known = false;
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId& o) const {
    return known && o.known && dev == o.dev && ino == o.ino;
  }
};

FileId IdOf(const struct stat& st) { return {true, st.st_dev, st.st_ino}; }

FileId IdOfPath(const char* path, bool followLink) {
  struct stat st;
  if ((followLink ? stat(path, &st) : lstat(path, &st)) != 0) return {};
  return IdOf(st);
}

// On Windows the open log and the running program cannot be deleted; here they could, so they
// are recognised by identity and left alone. unlink never removes a folder, and on a link it
// removes the link, not what it points to.
void RemoveFile(const char* path, const FileId& log, const FileId& program) {
  const FileId target = IdOfPath(path, false);
  if (target == log || target == program) return;
  unlink(path);
}
#endif

}  // namespace

void Run(tk::Application& app, std::string_view programPath, const Options& options) {
  if (app.MessageBox(nullptr, "Do you want to remove this program from your computer?",
                     "Program extermination", tk::MsgIcon::Question,
                     tk::MsgButtons::YesNo) != tk::MsgResult::Yes) {
    return;
  }

  const std::size_t sep = programPath.rfind(options.separator);
  if (sep == std::string_view::npos) return;

  // A longer path than the platform can hold is not cut short: a cut path could name a parent
  // folder and another log. The log counts as one that cannot be opened.
  std::FILE* logFile = nullptr;
  FileId program;
  if (programPath.size() <= kMaxProgramPath) {
    std::string logPath(programPath.substr(0, sep + 1));
    logPath += kLogName;
    logFile = std::fopen(logPath.c_str(), "rb");
    program = IdOfPath(std::string(programPath).c_str(), true);
  }
  FileId log;
#ifndef _WIN32
  // A folder opens for reading here, but it is no log.
  struct stat logStat;
  if (logFile && (fstat(fileno(logFile), &logStat) != 0 || !S_ISREG(logStat.st_mode))) {
    std::fclose(logFile);
    logFile = nullptr;
  }
#endif
  if (!logFile) {
    app.MessageBox(nullptr, "Cannot open _kelvap.log! Aborting...", "Error", tk::MsgIcon::Error,
                   tk::MsgButtons::Ok);
    return;
  }
#ifndef _WIN32
  log = IdOf(logStat);
#endif

  char path[kMaxEntryPath + 1];
  for (;;) {
    const int type = std::getc(logFile);
    if (type == EOF) break;
    if (type != 1 && type != 2) continue;  // a record of its own single byte

    std::size_t length = 0;
    int c;
    while ((c = std::getc(logFile)) != EOF && c != 0) {
      if (length < kMaxEntryPath) path[length] = static_cast<char>(c);
      ++length;
    }
    if (c == EOF) break;  // cut off by the end of the log
    if (length > kMaxEntryPath) continue;
    path[length] = '\0';
    if (options.onDelete) options.onDelete({path, length});
    RemoveFile(path, log, program);
  }
  std::fclose(logFile);

  app.MessageBox(nullptr,
                 "The program has been removed. However, maybe some files are still here.\n"
                 "In order to remove all files, delete the folders that the installer and the "
                 "program made.",
                 "Finished", tk::MsgIcon::None, tk::MsgButtons::Ok);
}

std::string OwnProgramPath() {
  // One byte more than accepted, so a longer path shows as longer.
  return tk::ProgramPath(kMaxProgramPath + 1);
}

}  // namespace uninstaller
