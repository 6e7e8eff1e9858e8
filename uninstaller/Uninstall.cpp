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
// Windows itself refuses to delete the open log and the running program, and its file removal
// deletes no folder. The log's names are UTF-8; one written in the system's code page has
// bytes that are no UTF-8, and is read in that code page.
struct FileId {};
FileId IdOfPath(const char*, bool) { return {}; }
void RemoveFile(const char* path, const FileId&, const FileId&) {
  tk::RemovePath(tk::IsUtf8(path) ? path : tk::Utf8FromCodePage(path).c_str());
}

// The length as the platform counts it: UTF-16 units.
std::size_t PathUnits(std::string_view path) {
  std::size_t units = 0;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++units;
    if (b >= 0xF0) ++units;  // a surrogate pair
  }
  return units;
}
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
  // A name that cannot be looked at cannot be unlinked either: one call for a missing file.
  if (!target.known || target == log || target == program) return;
  unlink(path);
}

std::size_t PathUnits(std::string_view path) { return path.size(); }
#endif

// The log opened, when it is a regular file that opens; -1 otherwise.
int OpenLog(const std::string& path, FileId& id) {
  const int fd = tk::OpenRegularFile(path.c_str(), O_RDONLY);
#ifndef _WIN32
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0) id = IdOf(st);
#else
  (void)id;
#endif
  return fd;
}

}  // namespace

void LogReader::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (!inPath_) {
      const char type = bytes[i++];
      inPath_ = type == 1 || type == 2;  // any other byte is a record of its own
      path_.clear();
      tooLong_ = false;
      continue;
    }
    const std::size_t end = bytes.find('\0', i);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    // A path too long is read to its NUL and dropped; nothing of it is kept meanwhile.
    if (!tooLong_) {
      if (path_.size() + (stop - i) > kMaxEntryPath) {
        tooLong_ = true;
        path_.clear();
      } else {
        path_.append(bytes.substr(i, stop - i));
      }
    }
    i = stop;
    if (end == std::string_view::npos) break;
    ++i;
    inPath_ = false;
    if (tooLong_) {
      ++skipped_;
    } else {
      onPath_(path_);
    }
  }
}

LogEntries ParseLog(std::string_view bytes) {
  LogEntries entries;
  LogReader reader([&entries](std::string_view path) { entries.paths.emplace_back(path); });
  reader.Feed(bytes);
  entries.skipped = reader.Skipped();
  entries.cutShort = reader.InPath();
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
  FileId log;
  FileId program;
  int fd = -1;
  if (PathUnits(programPath) <= kMaxProgramPath) {
    std::string logPath(programPath.substr(0, sep + 1));
    logPath += kLogName;
    fd = OpenLog(logPath, log);
    program = IdOfPath(std::string(programPath).c_str(), true);
  }
  if (fd < 0) {
    app.MessageBox(nullptr, "Cannot open _kelvap.log! Aborting...", "Error", tk::MsgIcon::Error,
                   tk::MsgButtons::Ok);
    return;
  }

  // Each file goes as soon as its record has been read; a read error ends the log as its end
  // would.
  LogReader reader([&](std::string_view path) {
    if (options.onDelete) options.onDelete(path);
    RemoveFile(std::string(path).c_str(), log, program);
  });
  char chunk[65536];
  for (;;) {
    const auto n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed({chunk, static_cast<std::size_t>(n)});
  }
  ::close(fd);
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
