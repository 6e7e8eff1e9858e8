#include <gtest/gtest.h>

#include "toolkit/Library.h"

namespace tk {
namespace {

TEST(LibraryName, WindowsNamesBecomeSharedObjects) {
  const struct {
    const char* windows;
    const char* platform;
  } cases[] = {
      {"tonrix.dll", "libtonrix.so"},
      {"TONRIX.DLL", "libtonrix.so"},
      {"tonrix", "libtonrix.so"},
      {"libtonrix.so", "libtonrix.so"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlatformLibraryName(c.windows), c.platform) << c.windows;
}

// libtksample.so lies beside the test program only, not on the loader's search path.
TEST(LoadPlatformLibrary, FindsTheLibraryInTheProgramsFolder) {
  void* lib = LoadPlatformLibrary("tksample.dll");
  ASSERT_NE(lib, nullptr);
  auto answer = reinterpret_cast<int (*)()>(LookUpFunction(lib, "tkSampleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(LookUpFunction(lib, "noSuchFunction"), nullptr);
}

TEST(LoadPlatformLibrary, MissingLibraryGivesNull) {
  EXPECT_EQ(LoadPlatformLibrary("no-such-library-here.dll"), nullptr);
  EXPECT_EQ(LoadPlatformLibrary(""), nullptr);
  EXPECT_EQ(LookUpFunction(nullptr, "tkSampleAnswer"), nullptr);
}

TEST(LoadPlatformLibrary, FallsBackToThePlatformSearch) {
  // FreeType is not in our folder; the platform's own search finds libfreetype.so.
  void* lib = LoadPlatformLibrary("freetype.dll");
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(LookUpFunction(lib, "FT_Init_FreeType"), nullptr);
}

}  // namespace
}  // namespace tk
