#pragma once
// The integer conversion used for every number the user types and the program reads back.
#include <cstdint>
#include <optional>
#include <string>

namespace qzr {

// Optional leading blanks, optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; nothing may follow. Decimal must fit int32; hexadecimal may use
// all 32 bits and is read as signed. Returns nothing for any other text.
std::optional<int32_t> try_str_to_int(const std::string& text);

// As try_str_to_int, but fails with AppError "'<text>' is not a valid integer value".
int32_t str_to_int(const std::string& text);

}  // namespace qzr
