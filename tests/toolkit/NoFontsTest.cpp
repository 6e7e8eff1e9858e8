// Text on a machine without the Liberation fonts: one clear message, and nothing drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/Text.h"

namespace tk {
namespace {

TEST(NoFonts, OneMessageNamingThePackageAndNoText) {
  Font sans;
  sans.SetName("Arial");
  sans.height = -21;
  Font mono;
  mono.SetName("Courier");
  mono.height = -12;
  Surface s(100, 40, Rgb(1, 2, 3));
  const Surface before = s;
  ::testing::internal::CaptureStderr();
  // Three uses of two faces, all inside the capture, so a message repeated per call or per face
  // would be caught.
  const TextMetrics m = MeasureText(sans, "Game Over");
  DrawText(s, 5, 5, sans, "Game Over");
  DrawText(s, 5, 5, mono, "Score: 10");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.width, 0);
  EXPECT_EQ(m.height, 0);
  EXPECT_EQ(s.Pixels(), before.Pixels());
  EXPECT_TRUE(FontFileFor(sans).empty());
  const std::size_t at = said.find("fonts-liberation2");
  ASSERT_NE(at, std::string::npos) << said;
  // Searches on from the first newline. Without a newline, npos + 1 wraps to 0 and the first
  // mention is found again, so the message must end its line.
  EXPECT_EQ(said.find("fonts-liberation2", said.find('\n') + 1), std::string::npos)
      << "said once: " << said;
}

}  // namespace
}  // namespace tk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A font configuration that knows no font at all.
  const std::string conf = std::string(::testing::TempDir()) + "vorpa-no-fonts.conf";
  if (FILE* f = std::fopen(conf.c_str(), "w")) {
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
    std::fclose(f);
  }
  // Has to be set before the tests touch a font, because fontconfig loads its default
  // configuration on first use and then keeps it. The 1 replaces a value already in the
  // environment.
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return RUN_ALL_TESTS();
}
