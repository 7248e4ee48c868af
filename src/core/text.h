#pragma once
// Small text helpers shared by the subsystems (UTF-8 std::string throughout).
#include <cstdint>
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

// n in decimal with leading zeros to at least width digits ("%0*lld"); the numbers are formatted
// by hand: snprintf would link in the C runtime's whole printf.
std::string zero_padded(int64_t n, int width);
// value >= 0 with the given decimals, rounded half up ("%.*f" but for exact halves).
std::string fixed_point(double value, int decimals);

}  // namespace qzr
