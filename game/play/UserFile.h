// Small files kept per user (the furthest level, the settings): read whole, or written whole
// with their folders made first. Neither allocates, so a write may run inside the tick.
#pragma once

#include <cstddef>

namespace vorpa {

// Up to capacity bytes of the file at path into buffer, their count in size; false when the
// file is missing or cannot be read. size == capacity may mean the file goes on.
bool ReadUserFile(const char* path, char* buffer, std::size_t capacity, std::size_t& size);

// The file at path made to hold the size bytes of data, its folders made first. false when it
// cannot be written.
bool WriteUserFile(const char* path, const char* data, std::size_t size);

}  // namespace vorpa
