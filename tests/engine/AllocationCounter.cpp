#include "tests/engine/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void Count() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
}

}  // namespace

namespace vorpa::testing {

void CountAllocations(bool on) {
  if (on) gAllocations = 0;
  gCounting = on;
}
bool SetCounting(bool on) { return gCounting.exchange(on); }
long AllocationsCounted() { return gAllocations.load(); }

}  // namespace vorpa::testing

#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
// The C allocations, through glibc's own entry points. The sanitizer build has its own malloc,
// and Windows' C runtime has no such entry points: they count operator new only.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

// Uncounted: operator new counts for itself.
void* RawAlloc(std::size_t n) {
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
  return std::malloc(n);
#else
  return __libc_malloc(n);
#endif
}

}  // namespace

// The aligned and nothrow forms the library provides call these.
void* operator new(std::size_t n) {
  Count();
  if (void* p = RawAlloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
