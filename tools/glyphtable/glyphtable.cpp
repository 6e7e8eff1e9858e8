// glyphtable OUT_SOURCE FACE...   FACE: "name:height:bold:italic", e.g. "Arial:-21:1:0"
// Renders each face with this machine's rasteriser and writes the glyph table the browser build
// draws its text from, and the Linux programs their faces (toolkit/GlyphTable.h).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "toolkit/GlyphCache.h"

namespace {

bool ParseFace(const std::string& text, tk::Font& font) {
  std::stringstream in(text);
  std::string name, height, bold, italic;
  if (!std::getline(in, name, ':') || !std::getline(in, height, ':') ||
      !std::getline(in, bold, ':') || !std::getline(in, italic) || name.empty()) {
    return false;
  }
  char* end = nullptr;
  const long h = std::strtol(height.c_str(), &end, 10);
  if (*end != '\0' || h == 0 || h < -200 || h > 200) return false;
  font.SetName(name);
  font.height = static_cast<int>(h);
  font.bold = bold == "1";
  font.italic = italic == "1";
  return true;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: glyphtable OUT_SOURCE name:height:bold:italic...\n";
    return 2;
  }
  std::ostringstream src;
  src << "// Written by glyphtable: do not edit.\n#include \"toolkit/GlyphTable.h\"\n\n"
         "namespace tk {\nnamespace {\n";
  std::ostringstream faces;
  for (int i = 2; i < argc; ++i) {
    tk::Font font;
    if (!ParseFace(argv[i], font)) {
      std::cerr << "glyphtable: bad face \"" << argv[i] << "\" (name:height:bold:italic)\n";
      return 2;
    }
    static tk::RenderedFace face;
    face = tk::RenderedFace{};
    if (!tk::PlatformRasteriser().Render(font, face, tk::GlyphSet().set())) {
      // A table without the face would draw the game's text as nothing.
      std::cerr << "glyphtable: cannot render \"" << argv[i] << "\"\n";
      return 1;
    }
    src << "const TableGlyph kGlyphs" << i << "[] = {\n";
    for (const tk::Glyph& g : face.glyphs) {
      src << "  {" << g.advance << ", " << g.left << ", " << g.top << ", " << g.width << ", "
          << g.rows << ", " << g.offset << "},\n";
    }
    src << "};\nconst std::uint8_t kCoverage" << i << "[] = {";
    for (std::size_t n = 0; n < face.coverage.size(); ++n) {
      src << (n % 32 == 0 ? "\n  " : "") << static_cast<int>(face.coverage[n]) << ",";
    }
    if (face.coverage.empty()) src << "0";
    src << "\n};\n";
    faces << "    {" << Quoted(font.name) << ", " << font.height << ", "
          << (font.bold ? "true" : "false") << ", " << (font.italic ? "true" : "false") << ", "
          << face.ascent << ", " << face.descent << ", " << Quoted(face.source) << ", kGlyphs" << i
          << ", kCoverage" << i << ", " << face.coverage.size() << "},\n";
  }
  src << "\n}  // namespace\n\nconst TableFace kTableFaces[] = {\n" << faces.str()
      << "};\nconst int kTableFaceCount = " << (argc - 2) << ";\n\n}  // namespace tk\n";
  const std::string text = src.str();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
