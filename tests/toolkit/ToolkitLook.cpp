// Writes pictures of what the toolkit draws: text in the game's fonts, an open popup menu and
// the message boxes.
//   toolkit-look DIR
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/toolkit/PngOut.h"
#include "tests/toolkit/PopupPicture.h"
#include "toolkit/Canvas.h"
#include "toolkit/MessageBoxView.h"
#include "toolkit/Text.h"

namespace {

// The boxes the programs show, each icon once, side by side on one sheet.
bool WriteBoxes(const std::string& path) {
  struct Box {
    const char* text;
    const char* caption;
    tk::MsgIcon icon;
    tk::MsgButtons buttons;
  };
  const Box boxes[] = {
      {"Do you want to remove this program from your computer?", "Program extermination",
       tk::MsgIcon::Question, tk::MsgButtons::YesNo},
      {"Cannot open _kelvap.log! Aborting...", "Error", tk::MsgIcon::Error, tk::MsgButtons::Ok},
      {"The program has been removed. However, maybe some files are still here.\nIn order to "
       "remove all files, delete the folders that the installer and the program made.",
       "Finished", tk::MsgIcon::None, tk::MsgButtons::Ok},
      {"Congratulations! You've finished the game!", "Murel Vorpa", tk::MsgIcon::Information,
       tk::MsgButtons::Ok},
      {"Cannot switch to 480x360 resolution in 16 bits", "Murel Vorpa", tk::MsgIcon::Warning,
       tk::MsgButtons::Ok},
      {"Sure?", "Restore", tk::MsgIcon::None, tk::MsgButtons::YesNo},
  };
  // Height starts with the top margin; each box then adds its own height and the 8 pixels below
  // it. Two boxes 100 and 120 high would give 8 + 108 + 128 = 244.
  int width = 0, height = 8;
  for (const Box& b : boxes) {
    // Measuring pass: the sheet needs its size before anything can be drawn on it. The drawing
    // pass below must build its views from the same arguments, the 440 included, or the boxes
    // would no longer match the sizes added up here.
    tk::MessageBoxView v(b.text, b.caption, b.icon, b.buttons, 440);
    width = std::max(width, v.Width() + 16);
    height += v.Height() + 8;
  }
  tk::Surface sheet(width, height, tk::Rgb(0, 128, 128));
  int y = 8;
  for (const Box& b : boxes) {
    tk::MessageBoxView v(b.text, b.caption, b.icon, b.buttons, 440);
    tk::Surface one(v.Width(), v.Height());
    v.Draw(one);
    tk::Canvas(sheet).Draw(8, y, one);
    y += v.Height() + 8;
  }
  return tk::testing::WritePng(path, sheet);
}

}  // namespace

// Ends with 1 at the first picture that cannot be written, leaving the later ones undone; a path
// is printed only once its file is written.
int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  tk::Surface s(479, 200, tk::Rgb(60, 40, 30));
  tk::Canvas c(s);
  // The coloured text is drawn over its black copy, so a filled background would hide the shadow.
  c.brush.style = tk::BrushStyle::Clear;
  struct Sample {
    const char* face;
    int height;
    bool bold;
    tk::Color color;
    const char* text;
  };
  // The last text is Latin-1, one byte a character. A hex escape swallows any hex digits after it,
  // so each one here is ended by a backslash, a space or the closing quote.
  const Sample samples[] = {
      {"MS Sans Serif", -11, false, tk::kSilver, "!!Preview version!! MS Sans Serif 8 pt"},
      {"Arial", -21, true, tk::kWhite, "Oops! Take care...  Game Over"},
      {"Courier", -12, false, tk::kWhite, "Score: 1234567890"},
      {"Arial", -21, false, tk::Rgb(255, 200, 0), "Latin-1: \xe9\xe8\xfc\xdf \xa9 \xb1"},
  };
  int y = 8;
  for (const Sample& sample : samples) {
    c.font.SetName(sample.face);
    c.font.height = sample.height;
    c.font.bold = sample.bold;
    // The black copy goes first, one pixel right and down; in the other order it would cover the
    // coloured text.
    c.font.color = tk::kBlack;
    c.TextOut(11, y + 1, sample.text);
    c.font.color = sample.color;
    c.TextOut(10, y, sample.text);
    tk::TextMetrics m = tk::MeasureText(c.font, sample.text);
    std::printf("%-14s %4d %s: width %d height %d ascent %d\n", sample.face, sample.height,
                sample.bold ? "bold" : "    ", m.width, m.height, m.ascent);
    y += m.height + 12;
  }
  std::string path = dir + "/text.png";
  if (!tk::testing::WritePng(path, s)) return 1;
  std::printf("%s\n", path.c_str());
  path = dir + "/popup.png";
  if (!tk::testing::WritePng(path, tk::testing::OpenPopupPicture())) return 1;
  std::printf("%s\n", path.c_str());
  path = dir + "/boxes.png";
  if (!WriteBoxes(path)) return 1;
  std::printf("%s\n", path.c_str());
  return 0;
}
