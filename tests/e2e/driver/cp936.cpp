/*
 * Converts UTF-8 to code page 936 by way of UTF-16, and throws if Windows had to put in its
 * default character.
 */
#include "driver/cp936.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/wide.h"

namespace qzr::e2e {

std::string to_cp936(const std::string& utf8) {
  const std::wstring wide = win32::widen(utf8);
  if (wide.empty()) return {};
  BOOL lossy = FALSE;
  // The first call only measures; with an explicit length, no terminating null is counted or
  // written.
  const int n = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, &lossy);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      &lossy);
  if (lossy) throw std::runtime_error("no code page 936 form for: " + utf8);
  return out;
}

}  // namespace qzr::e2e
