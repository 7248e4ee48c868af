/*
 * Trims, compares and finishes UTF-8 text byte by byte; case folding touches only A to Z, so
 * multi-byte characters pass unchanged.
 */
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

}  // namespace qzr
