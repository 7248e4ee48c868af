// Reads: a whole file, or a range of it so that a long script need not be held whole.
#include "platform/win32/files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/file_handle.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

std::optional<std::string> Win32FileSystem::read(const std::string& path) {
  FileHandle h(CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.ok()) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size)) return std::nullopt;
  std::string bytes;
  // The size only saves reallocations. Other processes may write meanwhile, so the loop below
  // reads until ReadFile reports no more bytes.
  bytes.reserve(static_cast<size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    // An error midway drops what was read: the caller gets nullopt, never a truncated file.
    if (!ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

std::optional<std::string> Win32FileSystem::read_range(const std::string& path, uint64_t offset,
                                                       size_t size) {
  FileHandle h(CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  // Seeking past the end succeeds, and the result is then an empty string, not nullopt.
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return std::nullopt;
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    // ReadFile counts in a DWORD, so a large range goes in pieces of at most 16 MiB: 40 MiB takes
    // 16, 16 and 8.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - got, 1u << 24));
    DWORD n = 0;
    if (!ReadFile(h.get(), bytes.data() + got, want, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  // Cuts the unread tail of zeros: 20 bytes asked at offset 90 of a 100-byte file return 10.
  bytes.resize(got);
  return bytes;
}

}  // namespace qzr::win32
