#pragma once
// What a look at a file gives and what the stamps are made of; shared by the stamps and the
// tail write, which proves the file on the handle it writes through.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/files.h"

namespace qzr::win32 {

// What one look at a path gives.
struct FileTimes {
  uint64_t size = 0;
  uint64_t write = 0;   // 100 ns units since 1601
  uint64_t change = 0;  // 0 where the look does not give it
  DWORD attributes = 0;
};

// The look at the path, taken on an open handle instead: the same times and size, where the
// system gives both; a few microseconds against a path look's ten under Wine.
bool look(HANDLE h, FileTimes& t);
// The file index, without the volume serial (which Wine reads from the device: milliseconds).
std::optional<uint64_t> identity_of(HANDLE h);
// The stamp of a look: complete once the file's times have settled.
FileStamp stamp_of(const FileTimes& t);

}  // namespace qzr::win32
