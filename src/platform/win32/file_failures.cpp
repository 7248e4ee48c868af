// Why a write failed: the error code as the program tells no room from the rest, and the
// system's own words for it.
#include <windows.h>

#include "platform/win32/files.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {
// A user's disk quota (winerror.h of newer SDKs; MinGW's lacks it).
constexpr DWORD kDiskQuotaExceeded = 1295;
}  // namespace

void Win32FileSystem::note_failure(unsigned long error) {
  failure_.no_room = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
                     error == kDiskQuotaExceeded || error == ERROR_NOT_ENOUGH_QUOTA;
  failure_.reason.clear();
  if (error == 0) return;
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || !text) return;
  std::wstring words(text, length);
  LocalFree(text);
  // The message ends with a line break, and often a full stop before it.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                            words.back() == L'.' || words.back() == L'\x3002'))
    words.pop_back();
  failure_.reason = narrow(words);
}

}  // namespace qzr::win32
