#pragma once
// The program's data files hold code page 936 bytes; tests write their contents in UTF-8.
#include <string>

namespace qzr::e2e {

// UTF-8 text as code page 936 bytes; throws when a character has no code page 936 form.
std::string to_cp936(const std::string& utf8);

}  // namespace qzr::e2e
