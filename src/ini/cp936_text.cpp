#include "ini/cp936_text.h"

namespace qzr::ini {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  // A blank is below every trail byte, so the last byte being blank means a blank character.
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string fold_name(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size();) {
    size_t n = char_length(out, i);
    if (n == 1) out[i] = lower(out[i]);
    i += n;
  }
  return out;
}

bool equals_folded(std::string_view raw, std::string_view folded) {
  if (raw.size() != folded.size()) return false;
  for (size_t i = 0; i < raw.size();) {
    size_t n = char_length(raw, i);
    if (n == 1) {
      if (lower(raw[i]) != folded[i]) return false;
    } else if (raw[i] != folded[i] || raw[i + 1] != folded[i + 1]) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string_view cut_to_bytes(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = char_length(text, i);
    if (i + n > max_bytes) break;
    i += n;
  }
  return text.substr(0, i);
}

std::string_view strip_quotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace qzr::ini
