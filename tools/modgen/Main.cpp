// modgen: writes a module from its text source.  modgen tune.txt tune.mod
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/modgen/Score.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: modgen SOURCE.txt OUTPUT.mod\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "modgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    std::vector<uint8_t> bytes = modgen::WriteModule(modgen::Compose(text.str()));
    // The module is written to a neighbouring .part file and takes the final name only once it is
    // complete, so a failed write leaves an earlier output as it was. The stream is tested after
    // close() because close() flushes, and a full disk may show up only then.
    std::string temp = std::string(argv[2]) + ".part";
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(temp.c_str(), argv[2]) != 0) {
      std::cerr << "modgen: cannot write " << argv[2] << "\n";
      std::remove(temp.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
