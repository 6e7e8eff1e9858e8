// artgen ART_FOLDER OUT_SOURCE OUT_FOLDER
// Writes the embedded pictures as C++ to OUT_SOURCE, and into OUT_FOLDER the two icon files,
// the review pictures (contact sheet, scene at 1x and 2x, backdrop, title, icons) and the
// desktop icons vorpa-16.png to vorpa-256.png and vorpa.svg.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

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
    // Every size the shell asks for, so none of them is stretched by the system: the game's
    // own drawings, and the uninstaller's one picture scaled.
    const std::vector<Image> game_icons = GameIcons(art);
    std::vector<Image> ico_pictures;
    for (const Image& icon : game_icons)
      if (icon.width != 64 && icon.width != 128) ico_pictures.push_back(icon);
    const std::vector<std::uint8_t> game_ico = MakeIconFile(ico_pictures);
    WriteIfChanged(dir + "/vorpa.ico", std::string(game_ico.begin(), game_ico.end()));
    const std::vector<std::uint8_t> app_ico =
        MakeIconFile(art.icons.at("appicon"), {16, 32, 48, 256});
    WriteIfChanged(dir + "/appicon.ico", std::string(app_ico.begin(), app_ico.end()));
    WritePng(MakeContactSheet(art.sprites, art.backdrop, art.text_font), dir + "/contact-sheet.png");
    Bitmap scene = MakeScene(art.scene, art.sprites, art.backdrop);
    WritePng(scene, dir + "/scene-1x.png");
    WritePng(Zoom(scene, 2), dir + "/scene-2x.png");
    WritePng(art.backdrop, dir + "/backdrop.png");
    // The game's drawn icons and the uninstaller's, each 128 or 256 pixels, on the window grey,
    // for review.
    const std::vector<std::pair<const char*, int>> review{
        {"window", 8}, {"game32", 8}, {"game48", 4}, {"game64", 4}, {"appicon", 4}};
    int width = 16;
    for (const auto& [name, zoom] : review) width += art.icons.at(name).width * zoom + 16;
    Bitmap icons(width, 64 * 4 + 32, 0xC0C0C0);
    int left = 16;
    for (const auto& [name, zoom] : review) {
      DrawImage(icons, art.icons.at(name), left, 16, zoom);
      left += art.icons.at(name).width * zoom + 16;
    }
    WritePng(icons, dir + "/icons.png");
    WritePng(art.title, dir + "/title.png");
    // The desktop's icons, and the largest drawing as a scalable one.
    for (const Image& icon : game_icons) {
      const std::string size = std::to_string(icon.width);
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): six names, once
      WriteImagePng(icon, 1, dir + "/vorpa-" + size + ".png");
    }
    WriteIfChanged(dir + "/vorpa.svg", MakeSvg(art.icons.at("game64")));
  } catch (const std::exception& e) {
    std::cerr << "artgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
