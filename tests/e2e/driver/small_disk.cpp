/*
 * Finds the disk set aside for the run, measures its free space and fills it up to a chosen
 * remainder. Filler works out its file size from free_bytes, writes the file in blocks, and
 * measures again to set ok_.
 */
#include "driver/small_disk.h"

#include <windows.h>

#include <string>

namespace qzr::e2e {

std::optional<std::wstring> small_disk() {
  wchar_t linux_path[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"QZR_SMALL_DISK", linux_path, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, so such an n is no length of
  // text in linux_path.
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  // Wine shows the Linux root as drive Z:.
  std::wstring path = L"Z:" + std::wstring(linux_path, n);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

uint64_t free_bytes(const std::wstring& folder) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &free)) return 0;
  return available.QuadPart;
}

Filler::Filler(const std::wstring& folder, uint64_t leave) : path_(folder + L"\\filler.bin") {
  const uint64_t free = free_bytes(folder);
  // Nothing is written here and ok_ stays false.
  if (free <= leave) return;
  HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string block(64 * 1024, 'f');
  uint64_t left = free - leave;
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < block.size() ? left : block.size());
    DWORD written = 0;
    if (!WriteFile(h, block.data(), chunk, &written, nullptr) || written == 0) break;
    left -= written;
  }
  CloseHandle(h);
  const uint64_t now = free_bytes(folder);
  // With leave at 100000, 34465 to 165536 free bytes pass. Adding on the left side avoids an
  // unsigned wrap when leave is below 64 KB.
  ok_ = now + 64 * 1024 > leave && now <= leave + 64 * 1024;
}

Filler::~Filler() { DeleteFileW(path_.c_str()); }

}  // namespace qzr::e2e
