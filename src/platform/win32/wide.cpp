/*
 * Converts between UTF-8 and UTF-16, asking Windows for the needed length first and then filling a
 * string of exactly that size.
 */
#include "platform/win32/wide.h"

#include <windows.h>

namespace qzr::win32 {

std::wstring widen(const std::string& utf8) {
  // The conversion call rejects a length of 0, so empty text returns early; narrow() does the
  // same.
  if (utf8.empty()) return {};
  // The count is in UTF-16 units: "é" is two bytes and gives 1. The explicit size means no
  // terminator is counted and embedded zeros survive.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const wchar_t* utf16, int length) {
  if (!utf16) return {};
  // A negative length, the default, means the text ends at its first zero.
  if (length < 0) length = static_cast<int>(wcslen(utf16));
  if (length == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16, length, out.data(), n, nullptr, nullptr);
  return out;
}

std::string narrow(const std::wstring& utf16) {
  return narrow(utf16.data(), static_cast<int>(utf16.size()));
}

}  // namespace qzr::win32
