/*
 * Scans, trims, folds and cuts text in code page 936 or UTF-8 without taking part of a character
 * for an ASCII one. The functions that fold, compare and cut step from the start by char_length,
 * because a trail byte cannot be recognised when met on its own.
 */
#include "ini/cp936_text.h"

namespace qzr::ini {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

size_t utf8_length(std::string_view text, size_t i) {
  auto b = static_cast<unsigned char>(text[i]);
  // Bytes that cannot lead a sequence, such as 0x80 to 0xC1, count as one. Three-byte surrogate
  // forms count as whole sequences.
  size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

std::string_view trim_blanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  // A blank is below every trail byte, so the last byte being blank means a blank character.
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string fold_name(std::string_view name, bool utf8) {
  std::string out(name);
  for (size_t i = 0; i < out.size();) {
    size_t n = char_length(out, i, utf8);
    if (n == 1) out[i] = lower(out[i]);
    i += n;
  }
  return out;
}

bool equals_folded(std::string_view raw, std::string_view folded, bool utf8) {
  // Folding never changes the length, so unequal sizes cannot match and the indexes below stay in
  // range for both.
  if (raw.size() != folded.size()) return false;
  for (size_t i = 0; i < raw.size();) {
    size_t n = char_length(raw, i, utf8);
    if (n == 1) {
      if (lower(raw[i]) != folded[i]) return false;
    } else if (raw.substr(i, n) != folded.substr(i, n)) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string_view cut_to_bytes(std::string_view text, size_t max_bytes, bool utf8) {
  if (text.size() <= max_bytes) return text;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = char_length(text, i, utf8);
    // For "a" followed by a double-byte character and a limit of 2, 1 + 2 exceeds 2, so only "a"
    // is kept.
    if (i + n > max_bytes) break;
    i += n;
  }
  return text.substr(0, i);
}

std::string_view strip_quotes(std::string_view value) {
  // The size test keeps a lone quote as it is. Looking at the last byte alone is enough, since
  // trail bytes start at 0x40, above both quote characters.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace qzr::ini
