/*
 * Converts typed text to a 32-bit integer in one pass: blanks, sign, hexadecimal prefix, then
 * digits to the very end. try_str_to_int reports failure as an empty optional, and str_to_int
 * turns that into an AppError.
 */
#include "core/int_conv.h"

#include "core/errors.h"

namespace qzr {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> try_str_to_int(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Blanks, a sign or a prefix with no digit after them fail, as does an empty text.
  if (i == text.size()) return std::nullopt;

  if (hex) {
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
      int d = hex_digit(text[i]);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(d);
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    // Negation wraps in 32 bits: "-$1" becomes 0xFFFFFFFF, which reads as -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }

  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Lets 2147483648 through because the sign is applied later: with a minus it is INT32_MIN,
    // without one the range check below refuses it.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t str_to_int(const std::string& text) {
  if (auto value = try_str_to_int(text)) return *value;
  throw AppError("'" + text + "' is not a valid integer value");
}

}  // namespace qzr
