#pragma once
// Byte-level helpers for code page 936 text as it lies in the INI files. A trail byte of a
// double-byte character may look like an ASCII letter or ']', so scans step by character.
#include <cstddef>
#include <string>
#include <string_view>

namespace qzr::ini {

// Bytes of the UTF-8 sequence that starts at i, 1 for a byte that starts none. Text from files
// with a byte-order mark is UTF-8, where no byte of a sequence looks like ASCII.
size_t utf8_length(std::string_view text, size_t i);

// Bytes of the character that starts at i: 2 for a lead byte followed by a valid trail byte,
// else 1 (a lead byte before a line end or at the end stands alone).
inline size_t char_length(std::string_view text, size_t i, bool utf8 = false) {
  if (utf8) return utf8_length(text, i);
  unsigned char b = static_cast<unsigned char>(text[i]);
  if (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) {
    unsigned char t = static_cast<unsigned char>(text[i + 1]);
    if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) return 2;
  }
  return 1;
}

// The blanks that names and values are trimmed of.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text);

// ASCII letters folded to lower case, double-byte characters left whole.
std::string fold_name(std::string_view name, bool utf8 = false);
// raw folded equals folded (already folded by fold_name).
bool equals_folded(std::string_view raw, std::string_view folded, bool utf8 = false);

// The longest prefix of at most max_bytes bytes that does not split a character.
std::string_view cut_to_bytes(std::string_view text, size_t max_bytes, bool utf8 = false);

// A value wrapped in one matching pair of '"' or '\'' without that pair.
std::string_view strip_quotes(std::string_view value);

}  // namespace qzr::ini
