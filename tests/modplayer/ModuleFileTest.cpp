// The one module-file reader of every build's library: only a whole regular file is read, and
// nothing else of that name can hold the caller.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tonrix/ModPlayer.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadModuleFile, OnlyAWholeRegularFileIsRead) {
  const fs::path dir = fs::temp_directory_path() / ("module-file-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  using namespace std::string_literals;
  const std::string bytes = "M.K. and what follows\0with a zero inside"s;
  std::ofstream(dir / "tune.mod", std::ios::binary) << bytes;
  std::ofstream(dir / "empty.mod").close();
  ASSERT_EQ(mkfifo((dir / "fifo.mod").c_str(), 0600), 0);
  fs::create_symlink(dir / "tune.mod", dir / "link.mod");
  fs::create_symlink("/dev/zero", dir / "device.mod");
  fs::create_symlink(dir / "fifo.mod", dir / "fifo-link.mod");
  fs::create_directory(dir / "folder.mod");
  // Sparse, so the sizes cost no disk: one at the limit, one past it.
  for (const auto& [name, size] : {std::pair{"limit.mod", tonrix::kMaxModuleBytes},
                                   std::pair{"past.mod", tonrix::kMaxModuleBytes + 1}}) {
    std::ofstream(dir / name).close();
    fs::resize_file(dir / name, size);
  }
  const struct {
    const char* name;
    std::size_t size;  // 0: nothing read
  } cases[] = {
      {"tune.mod", bytes.size()},
      {"link.mod", bytes.size()},
      {"limit.mod", tonrix::kMaxModuleBytes},
      {"past.mod", 0},
      {"empty.mod", 0},
      {"missing.mod", 0},
      {"fifo.mod", 0},
      {"fifo-link.mod", 0},
      {"device.mod", 0},
      {"folder.mod", 0},
  };
  for (const auto& c : cases) {
    alarm(10);  // a read that never returns is the fault: it ends the test, not the suite
    const std::vector<std::uint8_t> got = tonrix::ReadModuleFile((dir / c.name).c_str());
    alarm(0);
    EXPECT_EQ(got.size(), c.size) << c.name;
  }
  EXPECT_EQ(tonrix::ReadModuleFile((dir / "tune.mod").c_str()),
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // A name relative to the current folder, as the game names its modules.
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  EXPECT_EQ(tonrix::ReadModuleFile("tune.mod").size(), bytes.size());
  fs::current_path(previous);
  EXPECT_TRUE(tonrix::ReadModuleFile("").empty());
  EXPECT_TRUE(tonrix::ReadModuleFile(nullptr).empty());
  fs::remove_all(dir);
}

}  // namespace
