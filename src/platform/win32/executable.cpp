#include "platform/win32/executable.h"

#include <windows.h>

namespace qzr::win32 {

std::wstring executable_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that fills the buffer may have been cut: try again with more room.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring executable_folder() {
  const std::wstring path = executable_file();
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace qzr::win32
