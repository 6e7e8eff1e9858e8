// What Windows sees of our programs from outside, run under Wine; the exit code is the number
// of failures.
//   program-check resources FILE VERSION: the manifest (per-monitor DPI aware, common controls
//     6, asInvoker), the icon's sizes and the version information of a program file.
//   program-check version FILE VERSION: the version information of a library (.dll) or of a
//     program without our manifest (the installer).
//   program-check shows CAPTION TEXT: the window so named, or one of its controls, holds TEXT.
//   program-check taskbar CAPTION: of the running program that shows a window so named, only
//     that window has a task-bar button; its background window is a tool window.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "toolkit/win32/WinApi.h"

#include "tests/windows/Check.h"

namespace {

bool Has(const std::string& text, const char* part) {
  const bool found = text.find(part) != std::string::npos;
  if (!found) std::printf("missing: %s\n", part);
  return found;
}

std::string Resource(HMODULE file, LPCSTR name, LPCSTR type) {
  HRSRC r = FindResourceA(file, name, type);
  if (!r) return {};
  HGLOBAL g = LoadResource(file, r);
  const void* data = g ? LockResource(g) : nullptr;
  if (!data) return {};
  return std::string(static_cast<const char*>(data), SizeofResource(file, r));
}

// The ASCII characters of a block of UTF-16 text, each run of NULs as one "|".
std::string Utf16(const std::string& block) {
  std::string out;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    const char c = block[i];
    if (block[i + 1] != 0) continue;
    if (c == 0) {
      if (out.empty() || out.back() != '|') out += '|';
    } else if (c >= 32 && c < 127) {
      out += c;
    }
  }
  return out;
}

void VersionInfo(HMODULE file, const char* version, DWORD kind);

void Resources(const char* path, const char* version) {
  HMODULE file = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  CHECK(file != nullptr);
  if (!file) return;
  // The manifest the loader reads is resource 1 of type 24.
  const std::string manifest = Resource(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  CHECK(Has(manifest, "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"));
  CHECK(Has(manifest, ">true/pm</dpiAware>"));
  CHECK(Has(manifest, "level=\"asInvoker\""));
  CHECK(Has(manifest, "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));

  // The group icon lists each size the shell asks for once.
  const std::string group = Resource(file, "APPICON", MAKEINTRESOURCEA(14));
  CHECK(group.size() >= 6);
  std::multiset<int> sizes;
  if (group.size() >= 6) {
    const int count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    CHECK_EQ(group.size(), 6u + 14u * static_cast<unsigned>(count));
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= group.size(); ++i) {
      const int w = static_cast<unsigned char>(group[6 + 14 * i]);
      const int h = static_cast<unsigned char>(group[6 + 14 * i + 1]);
      CHECK_EQ(w, h);
      sizes.insert(w == 0 ? 256 : w);
    }
  }
  CHECK((sizes == std::multiset<int>{16, 32, 48, 256}));

  VersionInfo(file, version, VFT_APP);
  FreeLibrary(file);
}

// The version block as Explorer's details show it: the fixed numbers, the file's kind and the
// strings, the licence's copyright line among them.
void VersionInfo(HMODULE file, const char* version, DWORD kind) {
  const std::string block = Resource(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  const std::size_t fixedAt = block.find("\xBD\x04\xEF\xFE");
  CHECK(fixedAt != std::string::npos && fixedAt + sizeof(VS_FIXEDFILEINFO) <= block.size());
  if (fixedAt != std::string::npos && fixedAt + sizeof(VS_FIXEDFILEINFO) <= block.size()) {
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, block.data() + fixedAt, sizeof fixed);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u", HIWORD(fixed.dwProductVersionMS),
                  LOWORD(fixed.dwProductVersionMS), HIWORD(fixed.dwProductVersionLS));
    CHECK(std::string(numbers) == version);
    CHECK_EQ(fixed.dwFileType, kind);
  }
  CHECK(Has(Utf16(block), "ProductName|Murel Vorpa|"));
  CHECK(Has(Utf16(block), (std::string("ProductVersion|") + version + "|").c_str()));
  CHECK(Has(Utf16(block), (std::string("FileVersion|") + version + "|").c_str()));
  CHECK(Has(Utf16(block), "LegalCopyright|Copyright (c) 2026 Murel Vorpa developers|"));
}

void FileVersion(const char* path, const char* version) {
  HMODULE file = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  CHECK(file != nullptr);
  if (!file) return;
  const std::string name(path);
  const bool library = name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".dll") == 0;
  VersionInfo(file, version, library ? VFT_DLL : VFT_APP);
  FreeLibrary(file);
}

struct Windows {
  DWORD process = 0;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hwnd, LPARAM lp) {
  auto* w = reinterpret_cast<Windows*>(lp);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == w->process) w->found.push_back(hwnd);
  return TRUE;
}

// The shell's rule: a visible top-level window gets a button unless it is a tool window or
// owned, and always when it asks for one.
bool HasTaskbarButton(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return false;
  const LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  if (ex & WS_EX_APPWINDOW) return true;
  return !(ex & WS_EX_TOOLWINDOW) && GetWindow(hwnd, GW_OWNER) == nullptr;
}

void Taskbar(const char* caption) {
  HWND game = FindWindowA(nullptr, caption);
  CHECK(game != nullptr);
  if (!game) return;
  Windows w;
  GetWindowThreadProcessId(game, &w.process);
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&w));
  int buttons = 0;
  HWND background = nullptr;
  for (HWND hwnd : w.found) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (std::strcmp(text, "Background") == 0) background = hwnd;
    if (HasTaskbarButton(hwnd)) {
      ++buttons;
      if (hwnd != game) std::printf("a task-bar button for \"%s\" too\n", text);
    }
  }
  CHECK_EQ(buttons, 1);
  CHECK(HasTaskbarButton(game));
  CHECK(background != nullptr);
  if (background) {
    CHECK(IsWindowVisible(background));  // still the program's first, visible window
    CHECK((GetWindowLongPtrA(background, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0);
  }
}

// The text of a window of another process, as the system passes it across.
std::string TextOf(HWND hwnd) {
  const LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

void Shows(const char* caption, const char* wanted) {
  HWND top = FindWindowA(nullptr, caption);
  CHECK(top != nullptr);
  if (!top) return;
  std::vector<HWND> windows{top};
  EnumChildWindows(top, &CollectChild, reinterpret_cast<LPARAM>(&windows));
  bool found = false;
  for (HWND hwnd : windows) found = found || TextOf(hwnd).find(wanted) != std::string::npos;
  if (!found) std::printf("\"%s\" shows no \"%s\"\n", caption, wanted);
  CHECK(found);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "resources" && argc == 4) {
    Resources(argv[2], argv[3]);
  } else if (mode == "version" && argc == 4) {
    FileVersion(argv[2], argv[3]);
  } else if (mode == "shows" && argc == 4) {
    Shows(argv[2], argv[3]);
  } else if (mode == "taskbar" && argc == 3) {
    Taskbar(argv[2]);
  } else {
    std::printf(
        "usage: program-check resources FILE VERSION | version FILE VERSION | taskbar CAPTION"
        " | shows CAPTION TEXT\n");
    return 2;
  }
  if (failures) std::printf("program-check %s: %d failure(s)\n", mode.c_str(), failures);
  return failures;
}
