// Writes pictures of what the toolkit draws: text in the game's fonts, and an open popup menu.
//   toolkit-look DIR
#include <cstdio>
#include <string>

#include "tests/toolkit/PngOut.h"
#include "tests/toolkit/RecordingBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Menu.h"
#include "toolkit/Text.h"

namespace {

// A game-sized window with the editor's menu open, the pointer on its fourth item.
bool WritePopup(const std::string& path) {
  tk::testing::RecordingBackend backend;
  tk::Application app(backend);
  tk::Form form(app);
  form.SetClientSize(479, 359);
  tk::Canvas& c = form.WindowCanvas();
  for (int y = 0; y < 359; ++y) {
    // The divisors keep the channels in range: at x = 478 the colour is (31, 21, 11).
    for (int x = 0; x < 479; ++x) c.SetPixel(x, y, tk::Rgb(90 - x / 8, 60 - x / 12, 40 - x / 16));
  }
  form.Show();
  tk::PopupMenu menu("pmEdit");
  menu.Add("Savecurrentlevel1", "&Save current level", [] {});
  menu.Add("Restorecurrentlevel1", "&Restore current level", [] {});
  // Add gives back the new item, so its flags can be set in place; this one is checked and Prev
  // Level is disabled, which puts both states in the picture.
  menu.Add("Clear1", "&Clear...", [] {}).Checked = true;
  menu.Add("NextLevel1", "Next Level", [] {}, {'X', true});
  menu.Add("PrevLevel1", "Prev Level", [] {}, {'Z', true}).Enabled = false;
  bool ok = false;
  tk::Event move;
  move.type = tk::EventType::MouseMove;
  move.window = form.Id();
  move.x = 150;
  move.y = 140;
  // Everything is queued before TrackPopup, whose loop works through it in order: move, empty
  // call, picture, Escape. The picture has to be taken before Escape closes the menu, and ok stays
  // false if that call never runs.
  backend.Push(move);
  backend.PushCall([&] {});  // one more round of the menu's loop: the highlight is drawn
  backend.PushCall([&] { ok = tk::testing::WritePng(path, backend.shown[form.Id()]); });
  tk::Event esc;
  esc.type = tk::EventType::KeyDown;
  esc.window = form.Id();
  esc.key = tk::vk::Escape;
  backend.Push(esc);
  app.TrackPopup(form, menu, 100, 80);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  tk::Surface s(479, 200, tk::Rgb(60, 40, 30));
  tk::Canvas c(s);
  // The coloured text is drawn over a black copy of itself, which stays visible only while text
  // leaves its background unpainted.
  c.brush.style = tk::BrushStyle::Clear;
  struct Sample {
    const char* face;
    int height;
    bool bold;
    tk::Color color;
    const char* text;
  };
  // The height -11 matches the 8 pt in its text at 96 dots per inch: 8 * 96 / 72 = 10.67, rounded.
  // The last sample holds raw Latin-1 bytes, one per character, not UTF-8.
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
    // Black goes first, one pixel right and down, then the colour on top; in the other order the
    // shadow would cover the letters.
    c.font.color = tk::kBlack;
    c.TextOut(11, y + 1, sample.text);
    c.font.color = sample.color;
    c.TextOut(10, y, sample.text);
    tk::TextMetrics m = tk::MeasureText(c.font, sample.text);
    std::printf("%-14s %4d %s: width %d height %d ascent %d\n", sample.face, sample.height,
                sample.bold ? "bold" : "    ", m.width, m.height, m.ascent);
    // Steps by the measured height, so added samples must still fit the surface's 200 rows.
    y += m.height + 12;
  }
  std::string path = dir + "/text.png";
  if (!tk::testing::WritePng(path, s)) return 1;
  std::printf("%s\n", path.c_str());
  path = dir + "/popup.png";
  if (!WritePopup(path)) return 1;
  std::printf("%s\n", path.c_str());
  return 0;
}
