/*
 * Reads the art folder into one Art, then writes the pictures from it as C++ source text. LoadArt
 * parses the palette first, because sprites and icons are parsed with it, and composes the
 * backdrop and title last from what it has read. Its checks on the icons let GameIcons and
 * EmbeddedSource fetch them with at() and no further test. EmbeddedSource packs the colours,
 * leaves the masks as plain bytes, and ends with the functions that hand out each array.
 */
#include "tools/artgen/Generate.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tools/artgen/Pack.h"

namespace artgen {
namespace {

// Writes the values as decimal numbers, 16 to a line. The array takes its length from the list, so
// values must not be empty: C++ has no array of no elements.
void Bytes(std::ostringstream& out, const char* name, const std::vector<std::uint8_t>& values) {
  out << "const std::uint8_t " << name << "[] = {";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    // Without the cast the stream would print a byte as a character, not as a number.
    out << ' ' << static_cast<int>(values[i]) << ',';
  }
  out << "\n};\n";
}

// Transparent pixels become 0, the same as black, so the result needs IconMask beside it to tell
// the two apart.
std::vector<std::uint32_t> IconColours(const Image& icon) {
  std::vector<std::uint32_t> v;
  for (const auto& p : icon.pixels) v.push_back(p ? *p : 0);
  return v;
}

std::vector<std::uint8_t> IconMask(const Image& icon) {
  std::vector<std::uint8_t> v;
  for (const auto& p : icon.pixels) v.push_back(p ? 0 : 1);
  return v;
}

// The reference points into the map and lasts as long as that entry. LoadArt calls this for its
// throws alone and drops the result.
const Image& IconNamed(const std::map<std::string, Image>& icons, const std::string& name,
                       int size, const std::string& file) {
  auto it = icons.find(name);
  if (it == icons.end()) throw SourceError(file, 1, 1, "icon " + name + " is missing");
  if (it->second.width != size)
    throw SourceError(file, 1, 1,
                      "icon " + name + " must be " + std::to_string(size) + " pixels square");
  return it->second;
}

}  // namespace

Art LoadArt(const std::string& folder) {
  namespace fs = std::filesystem;
  Art art;
  const std::string palette_file = folder + "/palette.txt";
  Palette palette = ParsePalette(ReadFile(palette_file), palette_file);

  // directory_iterator gives files in no set order; sorting makes the parse order, and with it the
  // first fault reported, the same on each run.
  std::vector<std::string> sprite_files;
  for (const auto& entry : fs::directory_iterator(folder + "/sprites"))
    if (entry.path().extension() == ".txt") sprite_files.push_back(entry.path().string());
  std::sort(sprite_files.begin(), sprite_files.end());
  for (const std::string& file : sprite_files)
    ParseSprites(ReadFile(file), file, palette, kCell, kSpriteCount, art.sprites);
  for (int i = 0; i < kSpriteCount; ++i)
    if (!art.sprites.count(i))
      throw SourceError(folder + "/sprites", 0, 0, "image " + std::to_string(i) + " is not drawn");

  const std::string icon_file = folder + "/icons.txt";
  art.icons = ParseIcons(ReadFile(icon_file), icon_file, palette);
  IconNamed(art.icons, "window", 16, icon_file);
  IconNamed(art.icons, "game32", 32, icon_file);
  IconNamed(art.icons, "game48", 48, icon_file);
  IconNamed(art.icons, "game64", 64, icon_file);
  IconNamed(art.icons, "appicon", 32, icon_file);

  const std::string title_font = folder + "/fonts/title.txt";
  const std::string text_font = folder + "/fonts/text.txt";
  art.title_font = ParseFont(ReadFile(title_font), title_font);
  art.text_font = ParseFont(ReadFile(text_font), text_font);
  const std::string scene_file = folder + "/scene.txt";
  // 20 and 15 cells of kCell pixels make 480 by 360, the screen size in Compose.h.
  art.scene = ParseScene(ReadFile(scene_file), scene_file, 20, 15, kSpriteCount);

  art.backdrop = MakeBackdrop();
  art.title = MakeTitle(art.backdrop, art.title_font, art.text_font, art.sprites);
  return art;
}

std::vector<Image> GameIcons(const Art& art) {
  // Scale2x doubles the 64-pixel drawing to 128, and a second pass over that gives 256.
  const Image& large = art.icons.at("game64");
  return {art.icons.at("window"), art.icons.at("game32"), art.icons.at("game48"), large,
          Scale2x(large),         Scale2x(Scale2x(large))};
}

std::string EmbeddedSource(const Art& art) {
  Sheet sheet = MakeSheet(art.sprites);
  const Image& window = art.icons.at("window");
  const Image& appicon = art.icons.at("appicon");
  std::ostringstream out;
  out << "// Made by artgen from game/assets/art at build time; edit the sources there.\n"
         "#include \"game/assets/Pictures.h\"\n\n"
         "namespace vorpa::assets {\nnamespace {\n\n";
  const std::vector<std::uint32_t> icon = IconColours(window);
  const std::vector<std::uint32_t> app = IconColours(appicon);
  Bytes(out, "kSheet", Pack(sheet.colour.pixels, sheet.colour.width, sheet.colour.height));
  Bytes(out, "kSheetMask", sheet.transparent);
  Bytes(out, "kBackdrop", Pack(art.backdrop.pixels, art.backdrop.width, art.backdrop.height));
  // Packed against the backdrop, so pixels equal to it shrink to run lengths. Unpacking needs the
  // same backdrop pixels, which the true passed for TitleScreen below records.
  Bytes(out, "kTitle",
        Pack(art.title.pixels, art.title.width, art.title.height, &art.backdrop.pixels));
  Bytes(out, "kWindowIcon", Pack(icon, window.width, window.height));
  Bytes(out, "kWindowIconMask", IconMask(window));
  Bytes(out, "kUninstallerIcon", Pack(app, appicon.width, appicon.height));
  Bytes(out, "kUninstallerIconMask", IconMask(appicon));
  out << "\n}  // namespace\n\n";
  auto picture = [&](const char* fn, const char* array, int w, int h, bool over) {
    out << "Picture " << fn << "() { return {" << w << ", " << h << ", " << array << ", sizeof "
        << array << ", " << (over ? "true" : "false") << "}; }\n";
  };
  // Unlike a picture, a mask is written without a byte count: it is not packed and holds one byte
  // a pixel.
  auto mask = [&](const char* fn, const char* array, int w, int h) {
    out << "Mask " << fn << "() { return {" << w << ", " << h << ", " << array << "}; }\n";
  };
  picture("SpriteSheet", "kSheet", sheet.colour.width, sheet.colour.height, false);
  mask("SpriteMask", "kSheetMask", sheet.colour.width, sheet.colour.height);
  picture("Backdrop", "kBackdrop", art.backdrop.width, art.backdrop.height, false);
  picture("TitleScreen", "kTitle", art.title.width, art.title.height, true);
  picture("WindowIcon", "kWindowIcon", window.width, window.height, false);
  mask("WindowIconMask", "kWindowIconMask", window.width, window.height);
  picture("UninstallerIcon", "kUninstallerIcon", appicon.width, appicon.height, false);
  mask("UninstallerIconMask", "kUninstallerIconMask", appicon.width, appicon.height);
  out << "\n}  // namespace vorpa::assets\n";
  return out.str();
}

}  // namespace artgen
