#include "tests/engine/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

namespace vorpa::testing {
void CountAllocations(bool on) {
  if (on) gAllocations = 0;
  gCounting = on;
}
long AllocationsCounted() { return gAllocations.load(); }
}  // namespace vorpa::testing

// The array and aligned forms the library provides call these.
void* operator new(std::size_t n) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
