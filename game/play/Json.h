// Writing JSON: the state dump and the events of vorpa-sim.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace vorpa {

inline void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // As a signed char, a UTF-8 byte such as 0xC3 would be negative and pass the c < 0x20 test
    // below; bytes from 0x80 up are copied as they are.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// 17 significant digits read back as the same double.
inline void AppendJsonReal(std::string& out, double v) {
  // JSON has no number for NaN or infinity, and %g would print nan or inf.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

inline void AppendJsonInt(std::string& out, long long v) { out += std::to_string(v); }

inline void AppendJsonBool(std::string& out, bool v) { out += v ? "true" : "false"; }

// Key and separator: ,"name":
inline void AppendKey(std::string& out, std::string_view name, bool first = false) {
  // The first member of an object needs first = true, or a comma would precede it.
  if (!first) out += ',';
  AppendJsonString(out, name);
  out += ':';
}

}  // namespace vorpa
