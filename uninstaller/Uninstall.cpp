#include "uninstaller/Uninstall.h"

#include <cstdio>
#include <string>

#include "toolkit/FileIo.h"
#include "toolkit/Library.h"
#include "toolkit/RegularFile.h"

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

// The whole log, when it is a regular file that opens; a read error ends it as its end would.
bool ReadLog(const std::string& path, std::string& bytes, FileId& id) {
  const int fd = tk::OpenRegularFile(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
#ifndef _WIN32
  struct stat st;
  if (fstat(fd, &st) == 0) id = IdOf(st);
#else
  (void)id;
#endif
  char chunk[4096];
  for (;;) {
    const auto n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

LogEntries ParseLog(std::string_view bytes) {
  LogEntries entries;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char type = bytes[i++];
    if (type != 1 && type != 2) continue;  // a record of its own single byte
    const std::size_t end = bytes.find('\0', i);
    if (end == std::string_view::npos) {
      entries.cutShort = true;
      break;
    }
    if (end - i > kMaxEntryPath) {
      ++entries.skipped;
    } else {
      entries.paths.emplace_back(bytes.substr(i, end - i));
    }
    i = end + 1;
  }
  return entries;
}

void Run(tk::Application& app, std::string_view programPath, const Options& options) {
  if (app.MessageBox(nullptr, "Do you want to remove this program from your computer?",
                     "Program extermination", tk::MsgIcon::Question,
                     tk::MsgButtons::YesNo) != tk::MsgResult::Yes) {
    return;
  }

  const std::size_t sep = programPath.rfind(options.separator);
  if (sep == std::string_view::npos) return;

  // A longer path than the platform can hold is not cut short: a cut path could name a parent
  // folder and another log. The log counts as one that cannot be opened, and so does a name
  // that is no regular file (a FIFO would never end, a device never run out).
  std::string bytes;
  FileId log;
  FileId program;
  bool opened = false;
  if (programPath.size() <= kMaxProgramPath) {
    std::string logPath(programPath.substr(0, sep + 1));
    logPath += kLogName;
    opened = ReadLog(logPath, bytes, log);
    program = IdOfPath(std::string(programPath).c_str(), true);
  }
  if (!opened) {
    app.MessageBox(nullptr, "Cannot open _kelvap.log! Aborting...", "Error", tk::MsgIcon::Error,
                   tk::MsgButtons::Ok);
    return;
  }

  for (const std::string& path : ParseLog(bytes).paths) {
    if (options.onDelete) options.onDelete(path);
    RemoveFile(path.c_str(), log, program);
  }
  if (options.afterDeleting) options.afterDeleting();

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
