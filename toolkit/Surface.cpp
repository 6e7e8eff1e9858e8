#include "toolkit/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tk {

Surface::Surface(int width, int height, Color fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, Color fill) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  ++version_;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Surface::LoadProgramData(const Color* pixels, int width, int height, int sourceWidth) {
  Resize(width, height);
  const int stride = sourceWidth > 0 ? sourceWidth : width_;
  for (int y = 0; y < height_; ++y) {
    std::copy(pixels + static_cast<std::size_t>(y) * stride,
              pixels + static_cast<std::size_t>(y) * stride + width_, Row(y));
  }
#if defined(__linux__)
  const std::size_t count = static_cast<std::size_t>(height_) * stride;
  // Read-only pages of the program file: dropped now, read again from the file if ever needed.
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(pixels) + page - 1) / page * page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(pixels + count)) / page * page;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a page boundary is an address by nature
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
}

bool TakeFrame(Surface& kept, bool& hasPixels, const Surface& client, int& first, int& last) {
  if (!hasPixels || kept.Width() != client.Width() || kept.Height() != client.Height()) {
    kept.Resize(client.Width(), client.Height());
    std::copy(client.Pixels().begin(), client.Pixels().end(), kept.Pixels().begin());
    hasPixels = true;
    first = 0;
    last = client.Height();
    return true;
  }
  const std::size_t bytes = static_cast<std::size_t>(client.Width()) * sizeof(Color);
  const Surface& old = kept;  // read without counting as a change
  first = -1;
  last = -1;
  for (int y = 0; y < client.Height(); ++y) {
    if (std::memcmp(old.Row(y), client.Row(y), bytes) == 0) continue;
    std::memcpy(kept.Row(y), client.Row(y), bytes);
    if (first < 0) first = y;
    last = y + 1;
  }
  return first >= 0;
}

}  // namespace tk
