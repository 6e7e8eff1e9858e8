/*
 * Turns key names as written in a file into virtual-key codes and back. KeyOfName tries a single
 * letter or digit first, then the word table, then the two numbered families, and answers 0 when
 * none fits. NameOfKey goes through the same groups the other way and shares the table, so a name
 * it gives reads back as the same key. A new key word needs one table row; a new numbered range
 * needs a branch in both functions.
 */
#include "toolkit/Keys.h"

#include <charconv>
#include <cstring>

namespace tk {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint16_t key;
};

// The keys with a word for a name; letters, digits and the numbered keys are counted out below.
constexpr NamedKey kWords[] = {
    {"Left", vk::Left},
    {"Right", vk::Right},
    {"Up", vk::Up},
    {"Down", vk::Down},
    {"Space", vk::Space},
    {"Enter", vk::Return},
    {"Tab", vk::Tab},
    {"Backspace", vk::Back},
    {"Insert", vk::Insert},
    {"Delete", vk::Delete},
    {"Home", vk::Home},
    {"End", vk::End},
    {"PageUp", vk::Prior},
    {"PageDown", vk::Next},
    {"Pause", vk::Pause},
    {"KeypadPlus", vk::Add},
    {"KeypadMinus", vk::Subtract},
};

// Plain ASCII folding, whatever the locale; bytes outside a to z come back as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The number after prefix in name, when it is first..last; -1 otherwise.
int NumberAfter(std::string_view name, std::string_view prefix, int first, int last) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 ||
      !SameName(name.substr(0, prefix.size()), prefix)) {
    return -1;
  }
  // The size check above leaves one or two characters, so digits[0] exists and n cannot pass 99.
  const std::string_view digits = name.substr(prefix.size());
  // "F01" is refused, but a lone "0" passes, as Keypad0 needs.
  if (digits[0] == '0' && digits.size() > 1) return -1;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= first && n <= last ? n : -1;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::uint16_t KeyOfName(std::string_view name) {
  if (name.size() == 1) {
    const char c = Upper(name[0]);
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum ? static_cast<std::uint16_t>(c) : 0;
  }
  for (const NamedKey& k : kWords) {
    if (SameName(name, k.name)) return k.key;
  }
  if (const int f = NumberAfter(name, "F", 1, 12); f > 0) {
    return static_cast<std::uint16_t>(vk::F1 + f - 1);
  }
  // Zero is a valid digit here, hence -1 as the failure value.
  if (const int d = NumberAfter(name, "Keypad", 0, 9); d >= 0) {
    return static_cast<std::uint16_t>(vk::Numpad0 + d);
  }
  return 0;
}

std::string NameOfKey(std::uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    return std::string(1, static_cast<char>(key));
  }
  for (const NamedKey& k : kWords) {
    if (k.key == key) return std::string(k.name);
  }
  // A prefix and a number, written into a buffer of their own (GCC 12 misreads "F" + text).
  auto numbered = [](std::string_view prefix, int n) {
    char text[16];
    std::memcpy(text, prefix.data(), prefix.size());
    // to_chars writes no terminating zero, so the string is built up to end.
    char* end = std::to_chars(text + prefix.size(), text + sizeof text, n).ptr;
    return std::string(text, end);
  };
  if (key >= vk::F1 && key <= vk::F12) return numbered("F", key - vk::F1 + 1);
  if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) return numbered("Keypad", key - vk::Numpad0);
  return {};
}

}  // namespace tk
