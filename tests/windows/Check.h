// The checks of the Windows console programs: each failure is printed and counted, and the
// program's exit code is the count.
#pragma once

#include <cstdio>

// Inline, so every source file that includes this header shares one counter.
inline int failures = 0;

// A failure doesn't stop the caller, so code that needs the condition must test it again and
// return. A condition with commas inside braces needs its own parentheses, or the preprocessor
// splits it into several arguments.
#define CHECK(cond)                                                  \
  do {                                                               \
    if (!(cond)) {                                                   \
      ++failures;                                                    \
      std::printf("%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
    }                                                                \
  } while (0)

// Evaluates each argument once and compares as long long, so signed and unsigned mix by value and
// fit %lld. Fractions are cut: 0.5 would equal 0.
#define CHECK_EQ(a, b)                                                                    \
  do {                                                                                    \
    const long long va = static_cast<long long>(a), vb = static_cast<long long>(b);       \
    if (va != vb) {                                                                       \
      ++failures;                                                                         \
      std::printf("%s:%d: failed: %s == %s (%lld vs %lld)\n", __FILE__, __LINE__, #a, #b, \
                  va, vb);                                                                \
    }                                                                                     \
  } while (0)
