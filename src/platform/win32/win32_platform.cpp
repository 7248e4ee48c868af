#include "platform/win32/win32_platform.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace qzr::win32 {

Win32Platform::Win32Platform() : pump_(std::make_unique<Win32MessagePump>(clock_)) {}

std::string Win32Platform::executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) return narrow(path.data(), static_cast<int>(n));
    path.resize(path.size() * 2);
  }
}

}  // namespace qzr::win32
