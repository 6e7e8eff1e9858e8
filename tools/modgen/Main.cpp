// modgen: writes a module from its text source, or the sound effects as C++ for the library:
// their notes, from which it makes them at start, or the samples made here (for its tests).
//   modgen tune.txt tune.mod
//   modgen --effect-book effects.txt EffectBook.cpp
//   modgen --effects effects.txt Sounds.cpp
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/modgen/Effects.h"
#include "tools/modgen/Score.h"

namespace {

// Through a temporary file, so that a failed run leaves no half-written output for make.
bool WriteWhole(const char* path, const char* data, std::size_t size) {
  std::string temp = std::string(path) + ".part";
  std::ofstream out(temp, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  if (!out || std::rename(temp.c_str(), path) != 0) {
    std::cerr << "modgen: cannot write " << path << "\n";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool samples = argc == 4 && std::strcmp(argv[1], "--effects") == 0;
  const bool book = argc == 4 && std::strcmp(argv[1], "--effect-book") == 0;
  const bool effects = samples || book;
  if (argc != 3 && !effects) {
    std::cerr << "usage: modgen SOURCE.txt OUTPUT.mod\n"
                 "       modgen --effects EFFECTS.txt OUTPUT.cpp\n"
                 "       modgen --effect-book EFFECTS.txt OUTPUT.cpp\n";
    return 2;
  }
  const char* source = argv[effects ? 2 : 1];
  const char* output = argv[effects ? 3 : 2];
  std::ifstream in(source);
  if (!in) {
    std::cerr << "modgen: cannot read " << source << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    if (effects) {
      const std::string code =
          book ? modgen::EffectBookSource(modgen::ReadEffects(text.str()))
               : modgen::EffectsSource(modgen::ComposeEffects(text.str()), "tonrix::build_time");
      return WriteWhole(output, code.data(), code.size()) ? 0 : 1;
    }
    std::vector<uint8_t> bytes = modgen::WriteModule(modgen::Compose(text.str()));
    return WriteWhole(output, reinterpret_cast<const char*>(bytes.data()), bytes.size()) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << source << ": " << e.what() << "\n";
    return 1;
  }
}
