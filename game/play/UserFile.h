// Small files kept per user (the furthest level, the settings): read whole, or written whole
// with their folders made first. Neither allocates, so a write may run inside the tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorpa {

// Up to capacity bytes of the file at path into buffer, their count in size; false when the
// file is missing or cannot be read. size == capacity may mean the file goes on.
bool ReadUserFile(const char* path, char* buffer, std::size_t capacity, std::size_t& size);

// The file at path made to hold the size bytes of data, its folders made first. false when it
// cannot be written.
bool WriteUserFile(const char* path, const char* data, std::size_t size);

// A file written as it goes, so that what was written stays when the program stops: opened
// empty (its folders made first), appended to, closed. -1 when it cannot be opened.
int OpenUserFileToAppend(const char* path);
bool AppendUserFile(int fd, const std::uint8_t* data, std::size_t size);
void CloseUserFile(int fd);

// Every byte of the file at path appended to out (which allocates: not for the tick). false when
// it cannot be read.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& out);

// The file at from written whole into to. false when either fails.
bool CopyUserFile(const char* from, const char* to);

// FNV-1a over the bytes of the file at path; 0 when it cannot be read.
std::uint64_t HashFile(const char* path);

}  // namespace vorpa
