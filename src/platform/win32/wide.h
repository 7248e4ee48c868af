#pragma once
// UTF-8 (the program's text) to UTF-16 (the W functions) and back.
#include <string>

namespace qzr::win32 {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);
std::string narrow(const wchar_t* utf16, int length = -1);

}  // namespace qzr::win32
