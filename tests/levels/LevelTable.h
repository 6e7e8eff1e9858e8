// docs/levels.md's table of levels as the level tests read it, and the files it describes.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorpa {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string LevelNumber(int level) {
  char two[16];
  std::snprintf(two, sizeof two, "%02d", level);
  return two;
}

inline std::string ReplayPath(int level) {
  return std::string(VORPA_REPLAYS) + "/level" + LevelNumber(level) + ".vsim";
}

inline std::string SourcePath(int level) {
  return std::string(VORPA_LEVEL_SOURCES) + "/level" + LevelNumber(level) + ".txt";
}

// The plan the late levels may use twice at most: a long way out and all of it back again.
inline constexpr const char* kBackBehindSteel = "back for a gem behind steel by the start";

struct Row {
  int level = 0;
  std::string plan;
  long ticks = 0;
  int revisited = 0, hazards = 0, redGems = 0;
};

inline std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Rows of the form "| 7 | name | what it asks | plan | 224 | 31 | 3 | 0 |".
inline std::vector<Row> TableRows(const std::string& doc) {
  std::vector<Row> rows;
  std::istringstream in(doc);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 3 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(cell);
    if (cells.size() < 8) continue;
    rows.push_back({std::stoi(cells[0]), Trimmed(cells[3]), std::stol(cells[4]),
                    std::stoi(cells[5]), std::stoi(cells[6]), std::stoi(cells[7])});
  }
  return rows;
}

}  // namespace vorpa
