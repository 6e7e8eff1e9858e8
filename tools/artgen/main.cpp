// artgen ART_FOLDER OUT_SOURCE OUT_FOLDER
// Writes the embedded pictures as C++ to OUT_SOURCE, and into OUT_FOLDER the two icon files,
// the review pictures (contact sheet, scene at 1x and 2x, backdrop, title, icons) and the
// desktop icons vorpa-16.png to vorpa-256.png.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "tools/artgen/Generate.h"

namespace {

void WriteIfChanged(const std::string& path, const std::string& bytes) {
  {
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
      if (current == bytes) return;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: artgen ART_FOLDER OUT_SOURCE OUT_FOLDER\n";
    return 2;
  }
  try {
    using namespace artgen;
    Art art = LoadArt(argv[1]);
    WriteIfChanged(argv[2], EmbeddedSource(art));
    const std::string dir = argv[3];
    for (const char* name : {"window", "appicon"}) {
      // Every size the shell asks for, so none of them is stretched by the system.
      std::vector<std::uint8_t> ico = MakeIconFile(art.icons.at(name), {16, 32, 48, 256});
      WriteIfChanged(dir + "/" + (std::string(name) == "window" ? "vorpa.ico" : "appicon.ico"),
                     std::string(ico.begin(), ico.end()));
    }
    WritePng(MakeContactSheet(art.sprites, art.backdrop, art.text_font), dir + "/contact-sheet.png");
    Bitmap scene = MakeScene(art.scene, art.sprites, art.backdrop);
    WritePng(scene, dir + "/scene-1x.png");
    WritePng(Zoom(scene, 2), dir + "/scene-2x.png");
    WritePng(art.backdrop, dir + "/backdrop.png");
    // Both icons at 8x, on the window grey, for review.
    Bitmap icons(16 * 8 + 32 * 8 + 48, 32 * 8 + 32, 0xC0C0C0);
    DrawImage(icons, art.icons.at("window"), 16, 16, 8);
    DrawImage(icons, art.icons.at("appicon"), 16 * 8 + 32, 16, 8);
    WritePng(icons, dir + "/icons.png");
    WritePng(art.title, dir + "/title.png");
    // The desktop's icons: the window's brick icon at whole factors of its 16 pixels.
    const Image& window = art.icons.at("window");
    for (int zoom : {1, 2, 3, 4, 8, 16}) {
      const std::string size = std::to_string(window.width * zoom);
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): six names, once
      WriteImagePng(window, zoom, dir + "/vorpa-" + size + ".png");
    }
  } catch (const std::exception& e) {
    std::cerr << "artgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
