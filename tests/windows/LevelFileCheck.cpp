// The level file on Windows's C runtime: records move byte for byte (no text-mode line ends
// or end-of-file marks), a save changes only its own record, and a read-only file loads; the
// user's copy in folders named beyond the code page is made, saved into and brought up to date
// with its installed file. The furthest level reached goes to %APPDATA%\Murel Vorpa\, whose
// folders the game makes. A console program; its exit code is the number of failures.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/LevelFile.h"
#include "game/play/MainUnit.h"
#include "game/play/Progress.h"
#include "game/shell/DataFiles.h"
#include "game/shell/GameParts.h"
#include "tests/windows/Check.h"
#include "toolkit/FileIo.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "toolkit/win32/WinApi.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte value, the text-mode hazards CR, LF and Ctrl+Z among them.
Bytes Pattern(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 13 + seed) & 255);
  return b;
}

void WriteFile(const Bytes& bytes) {
  std::ofstream out("vorpa.dat", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile() {
  std::ifstream in("vorpa.dat", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files by UTF-8 name, through the wide calls.
void WriteNamed(const std::string& path, const Bytes& bytes) {
  const int fd = tk::OpenPath(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  CHECK(fd >= 0);
  if (fd < 0) return;
  CHECK_EQ(::write(fd, bytes.data(), static_cast<unsigned>(bytes.size())), bytes.size());
  ::close(fd);
}

Bytes ReadNamed(const std::string& path) {
  Bytes bytes;
  const int fd = tk::OpenPath(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  std::uint8_t buffer[4096];
  for (int n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  ::close(fd);
  return bytes;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

}  // namespace

int main() {
  // A folder of our own as the current directory, the level file's home.
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + "vorpa-levels-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  SetCurrentDirectoryA(dir.c_str());

  tk::HeadlessBackend backend;
  tk::Application app(backend);
  vorpa::TForm1 form(app, vorpa::GameStartup());
  std::vector<std::string> boxes;
  backend.OnMessageBox = [&](const tk::HeadlessBackend::MessageBoxRecord& r) {
    boxes.push_back(r.text);
  };
  const std::size_t cells = form.Grid.size();

  const Bytes file = Pattern(3 * cells, 5);
  WriteFile(file);
  form.Level = 2;
  form.LoadLevel();
  CHECK(Bytes(form.Grid.begin(), form.Grid.end()) == Slice(file, cells, cells));

  // Level 3 saved: the file keeps its length and the other records.
  const Bytes grid = Pattern(cells, 77);
  std::copy(grid.begin(), grid.end(), form.Grid.begin());
  form.Level = 3;
  form.SaveLevel();
  CHECK(boxes.empty());
  Bytes want = file;
  std::copy(grid.begin(), grid.end(), want.begin() + static_cast<std::ptrdiff_t>(2 * cells));
  CHECK(ReadFile() == want);
  form.Grid.fill(0);
  form.LoadLevel();
  CHECK(Bytes(form.Grid.begin(), form.Grid.end()) == grid);

  // No file yet: saving level 2 makes one with an empty first record.
  DeleteFileA("vorpa.dat");
  form.Level = 2;
  form.SaveLevel();
  CHECK(boxes.empty());
  Bytes fresh(cells, 0);
  fresh.insert(fresh.end(), grid.begin(), grid.end());
  CHECK(ReadFile() == fresh);

  // Installed read-only: it still loads. (Whether a save is refused cannot be seen here: Wine
  // maps the attribute onto file modes, which do not bind the administrator these checks run as.)
  SetFileAttributesA("vorpa.dat", FILE_ATTRIBUTE_READONLY);
  form.Grid.fill(9);
  form.LoadLevel();
  CHECK(Bytes(form.Grid.begin(), form.Grid.end()) == grid);
  SetFileAttributesA("vorpa.dat", FILE_ATTRIBUTE_NORMAL);

  DeleteFileA("vorpa.dat");

  // The progress file's folder is the user's roaming one (set through the C runtime, whose copy
  // of the environment getenv reads); the first write makes it and the folder above it.
  _putenv(("APPDATA=" + dir + "\\Roaming").c_str());
  const vorpa::DataFolders folders = vorpa::StandardDataFolders("");
  CHECK(folders.progressFolder == dir + "\\Roaming\\Murel Vorpa\\");
  const std::string progress = folders.progressFolder + vorpa::kProgressFileName;
  CHECK_EQ(vorpa::ReadFurthestLevel(progress.c_str()), 1);
  CHECK(vorpa::WriteFurthestLevel(progress.c_str(), 17));
  CHECK_EQ(vorpa::ReadFurthestLevel(progress.c_str()), 17);
  std::ifstream kept(progress, std::ios::binary);
  CHECK(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()) ==
        "17\n");
  kept.close();
  DeleteFileA(progress.c_str());
  RemoveDirectoryA(folders.progressFolder.c_str());
  RemoveDirectoryA((dir + "\\Roaming").c_str());

  // The user's copy, the installed file and the user's folder named in Cyrillic and Japanese.
  const std::string installedFolder = "\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b";
  const std::string userFolder = "\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc\\vorpa";
  CHECK_EQ(tk::MakeFolders(installedFolder), 0);
  const std::string installed = installedFolder + "\\vorpa.dat";
  const std::string copy = userFolder + "\\vorpa.dat";
  WriteNamed(installed, file);
  form.LevelFilePath = copy;
  form.UserLevelFile = copy;
  form.InstalledLevelFile = installed;
  form.Level = 1;
  std::copy(grid.begin(), grid.end(), form.Grid.begin());
  boxes.clear();
  CHECK(form.SaveLevelWhereWritable());
  CHECK_EQ(boxes.size(), 1);
  Bytes saved = file;
  std::copy(grid.begin(), grid.end(), saved.begin());
  CHECK(ReadNamed(copy) == saved);
  CHECK(ReadNamed(installed) == file);
  const Bytes listed{'1', '\n'};
  CHECK(ReadNamed(copy + ".saved") == listed);

  // An upgrade of the installed file: a fourth level comes, the player's first stays.
  Bytes upgraded = Pattern(4 * cells, 11);
  WriteNamed(installed, upgraded);
  CHECK_EQ(vorpa::RefreshUserLevelCopy(installed, copy), 0);
  std::copy(grid.begin(), grid.end(), upgraded.begin());
  CHECK(ReadNamed(copy) == upgraded);
  form.Level = 4;
  form.LoadLevel();
  CHECK(Bytes(form.Grid.begin(), form.Grid.end()) == Slice(upgraded, 3 * cells, cells));

  // A later save goes into the copy in place, and says nothing more.
  form.Level = 2;
  CHECK(form.SaveLevelWhereWritable());
  CHECK_EQ(boxes.size(), 1);
  CHECK(ReadNamed(copy + ".saved") == (Bytes{'1', '\n', '2', '\n'}));

  // The copy's lock binds every other handle of the file, as another process's: they are
  // refused while it is held and get it once it is let go.
  const std::string lockName = copy + ".lock";
  const int held = tk::OpenPath(lockName.c_str(), O_RDWR);
  const int other = tk::OpenPath(lockName.c_str(), O_RDWR);
  CHECK(held >= 0 && other >= 0);
  CHECK_EQ(tk::LockFile(held), 0);
  const auto otherHandle = reinterpret_cast<HANDLE>(_get_osfhandle(other));
  OVERLAPPED at{};
  const DWORD tryOnce = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  CHECK(!LockFileEx(otherHandle, tryOnce, 0, 1, 0, &at));
  tk::UnlockFile(held);
  CHECK(LockFileEx(otherHandle, tryOnce, 0, 1, 0, &at));
  UnlockFileEx(otherHandle, 0, 1, 0, &at);
  ::close(held);
  ::close(other);

  for (const char* name : {".saved", ".lock", ""}) tk::RemovePath((copy + name).c_str());
  tk::RemovePath(installed.c_str());
  RemoveDirectoryW(tk::WidePath(userFolder.c_str()).c_str());
  RemoveDirectoryW(tk::WidePath(userFolder.substr(0, userFolder.rfind('\\')).c_str()).c_str());
  RemoveDirectoryW(tk::WidePath(installedFolder.c_str()).c_str());
  SetCurrentDirectoryA(temp);
  RemoveDirectoryA(dir.c_str());
  std::printf("level-file-check: %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
