#pragma once
// Small text helpers shared by the subsystems (UTF-8 std::string throughout).
#include <string>
#include <string_view>

namespace qzr {

// Removes leading and trailing blanks and control characters, as the program's "trimmed" means.
std::string trim(std::string_view text);

// ASCII-only case folding, as section and key names are compared.
bool equals_ascii_nocase(std::string_view a, std::string_view b);
std::string to_lower_ascii(std::string_view text);

// The general error report appends a full stop when the text lacks one ("." or "。").
std::string with_full_stop(const std::string& text);

}  // namespace qzr
