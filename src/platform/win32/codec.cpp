/*
 * Converts text between UTF-8 and code page 936 by way of UTF-16, handing pure ASCII back
 * unchanged. The two directions treat failure differently: to_cp936 returns nothing as soon as one
 * character is malformed or has no exact counterpart, while from_cp936 always returns text and
 * marks the bytes it could not read.
 */
#include "platform/win32/codec.h"

#include <windows.h>

namespace qzr::win32 {

namespace {

constexpr UINT kCp936 = 936;

bool is_ascii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Strict conversion to UTF-16: nothing when any byte sequence is invalid.
std::optional<std::wstring> to_utf16(UINT code_page, const char* data, int size) {
  // MultiByteToWideChar fails on a length of 0, so without this an empty string would count as
  // invalid.
  if (size == 0) return std::wstring();
  // The first call only measures; it also does the validation, so the second can fill a buffer of
  // exactly n units.
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, data, size, out.data(), n);
  return out;
}

std::string to_utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::optional<std::string> Win32Codec::to_cp936(const std::string& utf8) {
  if (is_ascii(utf8)) return utf8;
  auto wide = to_utf16(CP_UTF8, utf8.data(), static_cast<int>(utf8.size()));
  if (!wide) return std::nullopt;
  int size = static_cast<int>(wide->size());
  // No best fit: without the flag, characters such as "ǅ" would silently become look-alikes.
  BOOL used_default = FALSE;
  int n = WideCharToMultiByte(kCp936, WC_NO_BEST_FIT_CHARS, wide->data(), size, nullptr, 0,
                              nullptr, &used_default);
  // A character that code page 936 lacks still yields a positive n, with the default character in
  // its place; only used_default tells.
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCp936, WC_NO_BEST_FIT_CHARS, wide->data(), size, out.data(), n, nullptr,
                      &used_default);
  if (used_default) return std::nullopt;
  return out;
}

std::string Win32Codec::from_cp936(const std::string& bytes) {
  if (is_ascii(bytes)) return bytes;
  if (auto wide = to_utf16(kCp936, bytes.data(), static_cast<int>(bytes.size())))
    return to_utf8(*wide);
  // Some sequence is invalid: convert character by character, U+FFFD for each bad byte.
  std::wstring out;
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    // If the pair does not convert, only the lead byte is replaced and the next byte is examined
    // afresh, so an ASCII character after a stray lead byte survives.
    if (i + 1 < bytes.size() && IsDBCSLeadByteEx(kCp936, b)) {
      if (auto pair = to_utf16(kCp936, bytes.data() + i, 2)) {
        out += *pair;
        i += 2;
        continue;
      }
    } else if (auto single = to_utf16(kCp936, bytes.data() + i, 1)) {
      out += *single;
      ++i;
      continue;
    }
    out += L'\xFFFD';
    ++i;
  }
  return to_utf8(out);
}

}  // namespace qzr::win32
