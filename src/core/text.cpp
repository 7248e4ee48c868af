#include "core/text.h"

namespace qzr {

// The unsigned cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative and so
// trim as blanks.
std::string trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// An empty text becomes a single ".".
std::string with_full_stop(const std::string& text) {
  // The ideographic full stop ends a Chinese sentence just as well.
  if ((!text.empty() && text.back() == '.') || text.ends_with("。")) return text;
  return text + ".";
}

std::string zero_padded(int64_t n, int width) {
  const bool negative = n < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (digits.size() < static_cast<size_t>(width)) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string fixed_point(double value, int decimals) {
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const uint64_t scaled = static_cast<uint64_t>(value * static_cast<double>(scale) + 0.5);
  std::string text = std::to_string(scaled / scale);
  if (decimals > 0) text += "." + zero_padded(static_cast<int64_t>(scaled % scale), decimals);
  return text;
}

}  // namespace qzr
