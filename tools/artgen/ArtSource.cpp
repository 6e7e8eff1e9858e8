/*
 * Turns text descriptions of pixel art into palettes, images, icons, fonts and scenes, and throws
 * a SourceError with file, line and column at the first mistake it meets. Each parser puts a
 * Reader over its text, takes one statement at a time and splits it into words; pictures, glyphs
 * and grids then pull the raw lines that follow from the same cursor. Sprites and icons look their
 * pixels up in a palette, so that has to be parsed before them. Lines and words are views into the
 * caller's text, which must stay alive during the parse.
 */
#include "tools/artgen/ArtSource.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace artgen {

// The base class is built before the members, so file is still whole when the message is composed
// and is moved into file_ afterwards.
SourceError::SourceError(std::string file, int line, int column, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         message),
      file_(std::move(file)),
      line_(line),
      column_(column) {}

namespace {

struct Line {
  int number;
  std::string_view text;
};

// Blank lines are kept, both for the numbering and because they count as picture rows. "a\n\nb\n"
// gives three lines: "a", an empty one and "b".
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A carriage return left in place would count as one more pixel in every row of a CRLF file.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // What follows the last newline is not a line of its own, so a picture cannot take it as an
    // empty row.
    if (end == text.size() && line.empty()) break;
    lines.push_back({number++, line});
    start = end + 1;
  }
  return lines;
}

// A whitespace-separated word with the column (1-based) it starts at.
struct Word {
  int column;
  std::string_view text;
};

// Columns count characters, a tab being one: "  ab c" gives "ab" at column 3 and "c" at column 6.
std::vector<Word> Words(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back({static_cast<int>(start) + 1, line.substr(start, i - start)});
  }
  return words;
}

// Blanks here are the same two characters that split words in Words, so a line that is not
// skippable has at least one word. The parsers rely on that when they read words[0] unchecked.
bool Skippable(std::string_view line) {
  for (char c : line) {
    if (c == '#') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// NextStatement and NextRow move one shared cursor, so a picture's rows are consumed before the
// next statement is sought. The lines do not change after construction, which keeps the returned
// pointers and references valid for the Reader's lifetime.
class Reader {
 public:
  Reader(std::string_view text, const std::string& file) : lines_(SplitLines(text)), file_(file) {}

  // The next line that is neither blank nor a comment.
  const Line* NextStatement() {
    while (next_ < lines_.size() && Skippable(lines_[next_].text)) ++next_;
    return next_ < lines_.size() ? &lines_[next_++] : nullptr;
  }
  // The next line as it stands, for the rows of a picture.
  const Line& NextRow(int header_line, int rows_wanted, int rows_read) {
    if (next_ >= lines_.size())
      Fail(static_cast<int>(lines_.empty() ? header_line : lines_.back().number + 1), 1,
           "picture ends after " + std::to_string(rows_read) + " of " +
               std::to_string(rows_wanted) + " rows");
    return lines_[next_++];
  }
  // Callers depend on this not returning: they use the checked value straight afterwards without
  // an else.
  [[noreturn]] void Fail(int line, int column, const std::string& message) const {
    throw SourceError(file_, line, column, message);
  }
  // Both bounds are inclusive. Errors are placed on current_line_, so SetLine must be called for
  // the statement first.
  int Number(const Word& w, int low, int high) const {
    int value = 0;
    auto [end, ec] = std::from_chars(w.text.data(), w.text.data() + w.text.size(), value);
    // The whole word has to be consumed, so "12a" is refused. A value too large for int also ends
    // here, not in the range check.
    if (ec != std::errc() || end != w.text.data() + w.text.size())
      Fail(current_line_, w.column, "'" + std::string(w.text) + "' is not a number");
    if (value < low || value > high)
      Fail(current_line_, w.column,
           std::string(w.text) + " is outside " + std::to_string(low) + ".." +
               std::to_string(high));
    return value;
  }
  void SetLine(int line) { current_line_ = line; }
  const std::string& File() const { return file_; }

 private:
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  std::string file_;
  int current_line_ = 0;
};

// `rows` rows of exactly `width` characters, each a palette character or '.'.
Image ReadPicture(Reader& in, const Palette& palette, int header_line, int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    const Line& row = in.NextRow(header_line, height, y);
    std::string_view text = row.text;
    for (int x = 0; x < width; ++x) {
      // Testing the length pixel by pixel keeps the index in bounds and reports the leftmost
      // mistake, so an unknown character wins over a row that ends too early.
      if (x >= static_cast<int>(text.size()))
        in.Fail(row.number, x + 1,
                "row has " + std::to_string(text.size()) + " pixels, " + std::to_string(width) +
                    " wanted");
      char c = text[static_cast<std::size_t>(x)];
      // The pixel stays as the Image constructor left it.
      if (c == Palette::kTransparent) continue;
      std::optional<Rgb> colour = palette.Find(c);
      if (!colour) in.Fail(row.number, x + 1, std::string("unknown palette character '") + c + "'");
      image.At(x, y) = *colour;
    }
    if (static_cast<int>(text.size()) > width)
      in.Fail(row.number, width + 1,
              "row has " + std::to_string(text.size()) + " pixels, " + std::to_string(width) +
                  " wanted");
  }
  return image;
}

}  // namespace

// Words after the colour are ignored, which leaves room for a name. A line starting with '#' is a
// comment, so '#' cannot be a key.
Palette ParsePalette(std::string_view text, const std::string& file) {
  Reader in(text, file);
  Palette palette;
  while (const Line* line = in.NextStatement()) {
    in.SetLine(line->number);
    std::vector<Word> words = Words(line->text);
    if (words.size() < 2) in.Fail(line->number, words[0].column, "want: CHARACTER #RRGGBB [name]");
    const Word& key = words[0];
    if (key.text.size() != 1) in.Fail(line->number, key.column, "a palette key is one character");
    char c = key.text[0];
    if (c == Palette::kTransparent)
      in.Fail(line->number, key.column, "'.' is kept for transparent pixels");
    if (palette.Find(c)) in.Fail(line->number, key.column, std::string("'") + c + "' given twice");
    const Word& hex = words[1];
    Rgb value = 0;
    bool ok = hex.text.size() == 7 && hex.text[0] == '#';
    if (ok) {
      // Parsing starts after the '#' and must use all six digits: "#00FF80" gives 0xFF80, while
      // "#12G456" stops at the G and is refused.
      auto [end, ec] = std::from_chars(hex.text.data() + 1, hex.text.data() + 7, value, 16);
      ok = ec == std::errc() && end == hex.text.data() + 7;
    }
    if (!ok) in.Fail(line->number, hex.column, "want a colour as #RRGGBB");
    // A failed parse can leave value at 0, so this test has to follow the one for ok, or a
    // malformed colour would be reported as black.
    if (value == 0)
      in.Fail(line->number, hex.column, "pure black marks transparent pixels; use near-black");
    palette.Set(c, value);
  }
  return palette;
}

// Adds to the caller's map, so images from earlier calls can be copied or mirrored and their
// indexes count as taken. Mirroring expects those images to be size by size as well.
void ParseSprites(std::string_view text, const std::string& file, const Palette& palette,
                  int size, int count, std::map<int, Image>& images) {
  Reader in(text, file);
  while (const Line* line = in.NextStatement()) {
    in.SetLine(line->number);
    std::vector<Word> words = Words(line->text);
    if (words[0].text != "image") in.Fail(line->number, words[0].column, "want: image N ...");
    if (words.size() < 2) in.Fail(line->number, static_cast<int>(line->text.size()) + 1,
                                  "image wants its index");
    int index = in.Number(words[1], 0, count - 1);
    if (images.count(index))
      in.Fail(line->number, words[1].column, "image " + std::to_string(index) + " given twice");
    // Only images already in the map can be named, which rules out forward references and cycles.
    // The result is a copy.
    auto source = [&](const Word& w) {
      int from = in.Number(w, 0, count - 1);
      auto it = images.find(from);
      if (it == images.end())
        in.Fail(line->number, w.column, "image " + std::to_string(from) + " is not drawn yet");
      return it->second;
    };
    if (words.size() >= 3 && words[2].text == "copy") {
      if (words.size() != 4) in.Fail(line->number, words[2].column, "want: image N copy M");
      // The right side is evaluated before images[index] creates its entry, so "image 5 copy 5"
      // fails as not drawn yet.
      images[index] = source(words[3]);
    } else if (words.size() >= 3 && words[2].text == "mirror") {
      if (words.size() != 4 && words.size() != 5)
        in.Fail(line->number, words[2].column, "want: image N mirror M [COLUMNS]");
      Image from = source(words[3]);
      int columns = words.size() == 5 ? in.Number(words[4], 1, size) : size;
      // Pixels are read from the untouched source while the copy is written. With size 8 and
      // COLUMNS 6, columns 0 to 5 take source columns 5 to 0, and columns 6 and 7 stay as they
      // were.
      Image mirrored = from;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < columns; ++x) mirrored.At(x, y) = from.At(columns - 1 - x, y);
      images[index] = mirrored;
    } else {
      images[index] = ReadPicture(in, palette, line->number, size, size);
    }
  }
}

std::map<std::string, Image> ParseIcons(std::string_view text, const std::string& file,
                                        const Palette& palette) {
  Reader in(text, file);
  std::map<std::string, Image> icons;
  while (const Line* line = in.NextStatement()) {
    in.SetLine(line->number);
    std::vector<Word> words = Words(line->text);
    if (words.size() != 3 || words[0].text != "icon")
      in.Fail(line->number, words[0].column, "want: icon NAME SIZE");
    std::string name(words[1].text);
    if (icons.count(name)) in.Fail(line->number, words[1].column, "icon " + name + " given twice");
    int size = in.Number(words[2], 1, 256);
    Image icon = ReadPicture(in, palette, line->number, size, size);
    // Counts distinct opaque colours. The limit holds even for an icon with no transparent pixel.
    std::set<Rgb> colours;
    for (const auto& p : icon.pixels)
      if (p) colours.insert(*p);
    // The sixteenth colour is the black under the transparent pixels.
    if (colours.size() > 15)
      in.Fail(line->number, words[1].column,
              "icon " + name + " uses " + std::to_string(colours.size()) +
                  " colours and transparency; 15 colours is the most");
    icons[name] = icon;
  }
  return icons;
}

Font ParseFont(std::string_view text, const std::string& file) {
  Reader in(text, file);
  Font font;
  font.file = file;
  const Line* header = in.NextStatement();
  if (!header) in.Fail(1, 1, "want: font HEIGHT [space W] [gap G]");
  in.SetLine(header->number);
  std::vector<Word> words = Words(header->text);
  // Settings come in name and value pairs after the first two words, so the count is even: "font
  // 12 space 4 gap 1" has six. A setting left out keeps the default in Font.
  if (words[0].text != "font" || words.size() < 2 || words.size() % 2 != 0)
    in.Fail(header->number, words[0].column, "want: font HEIGHT [space W] [gap G]");
  font.height = in.Number(words[1], 1, 64);
  for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
    if (words[i].text == "space")
      font.space = in.Number(words[i + 1], 0, 64);
    else if (words[i].text == "gap")
      font.gap = in.Number(words[i + 1], 0, 64);
    else
      in.Fail(header->number, words[i].column, "unknown font setting '" +
                                                   std::string(words[i].text) + "'");
  }
  while (const Line* line = in.NextStatement()) {
    in.SetLine(line->number);
    words = Words(line->text);
    if (words.size() != 2 || words[0].text != "glyph" || words[1].text.size() != 1)
      in.Fail(line->number, words[0].column, "want: glyph CHARACTER");
    char c = words[1].text[0];
    if (font.glyphs.count(c))
      in.Fail(line->number, words[1].column, std::string("glyph '") + c + "' given twice");
    Glyph glyph;
    for (int y = 0; y < font.height; ++y) {
      // NextStatement would not do here: it would skip a row that begins with '#' as a comment.
      const Line& row = in.NextRow(line->number, font.height, y);
      // The first row fixes the glyph's width and the later rows must match it.
      if (y == 0) {
        glyph.width = static_cast<int>(row.text.size());
        if (glyph.width == 0) in.Fail(row.number, 1, "a glyph row is at least one pixel");
        glyph.ink.assign(static_cast<std::size_t>(glyph.width) * font.height, 0);
      }
      // The column is that of the first missing or first surplus pixel: for width 5, a row of 3
      // fails at column 4 and a row of 7 at column 6.
      if (static_cast<int>(row.text.size()) != glyph.width)
        in.Fail(row.number, std::min(static_cast<int>(row.text.size()), glyph.width) + 1,
                "row has " + std::to_string(row.text.size()) + " pixels, " +
                    std::to_string(glyph.width) + " wanted");
      for (int x = 0; x < glyph.width; ++x) {
        char p = row.text[static_cast<std::size_t>(x)];
        if (p != '#' && p != '.')
          in.Fail(row.number, x + 1, std::string("glyph pixel '") + p + "' is neither '#' nor '.'");
        glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] = p == '#';
      }
    }
    font.glyphs[c] = glyph;
  }
  return font;
}

// Keys are resolved while the grid is read, so they must stand above it. A key given again
// replaces the earlier image, without effect on a grid already read.
Scene ParseScene(std::string_view text, const std::string& file, int columns, int rows,
                 int count) {
  Reader in(text, file);
  Scene scene;
  scene.columns = columns;
  scene.rows = rows;
  std::map<char, int> keys;
  bool have_grid = false;
  while (const Line* line = in.NextStatement()) {
    in.SetLine(line->number);
    std::vector<Word> words = Words(line->text);
    if (words[0].text == "key") {
      if (words.size() != 3 || words[1].text.size() != 1 || words[1].text[0] == '.')
        in.Fail(line->number, words[0].column, "want: key CHARACTER IMAGE");
      keys[words[1].text[0]] = in.Number(words[2], 0, count - 1);
    } else if (words[0].text == "sprite") {
      if (words.size() != 4) in.Fail(line->number, words[0].column, "want: sprite IMAGE X Y");
      // Braces evaluate left to right, so the first bad number is the one reported. Both ends are
      // allowed: with 20 columns, X runs from -24 to 480.
      scene.sprites.push_back({in.Number(words[1], 0, count - 1),
                               in.Number(words[2], -24, columns * 24),
                               in.Number(words[3], -24, rows * 24)});
    } else if (words[0].text == "grid" && words.size() == 1) {
      if (have_grid) in.Fail(line->number, words[0].column, "grid given twice");
      have_grid = true;
      // -1 marks a cell without an image, and '.' leaves it so. Cells are stored row by row: with
      // 20 columns, x 3 in row 2 is cell 43.
      scene.cells.assign(static_cast<std::size_t>(columns) * rows, -1);
      for (int y = 0; y < rows; ++y) {
        const Line& row = in.NextRow(line->number, rows, y);
        if (static_cast<int>(row.text.size()) != columns)
          in.Fail(row.number, std::min(static_cast<int>(row.text.size()), columns) + 1,
                  "grid row has " + std::to_string(row.text.size()) + " cells, " +
                      std::to_string(columns) + " wanted");
        for (int x = 0; x < columns; ++x) {
          char c = row.text[static_cast<std::size_t>(x)];
          if (c == '.') continue;
          auto it = keys.find(c);
          if (it == keys.end())
            in.Fail(row.number, x + 1, std::string("no key for '") + c + "'");
          scene.cells[static_cast<std::size_t>(y) * columns + x] = it->second;
        }
      }
    } else {
      in.Fail(line->number, words[0].column, "want: key, grid or sprite");
    }
  }
  if (!have_grid) in.Fail(1, 1, "the scene has no grid");
  return scene;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path, 0, 0, "cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace artgen
