#include "script/window_name.h"

#include <charconv>
#include <vector>

namespace qzr {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool plain(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '|' && c != '%' && c != '"' && c != '\'';
}

void escape_byte(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// One byte as it goes into the value; a blank is escaped at either end of its text.
void append_byte(std::string& out, unsigned char c, bool at_an_end) {
  if (plain(c) && !(at_an_end && c == ' ')) {
    out += static_cast<char>(c);
  } else {
    escape_byte(out, c);
  }
}

std::string encoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    append_byte(out, static_cast<unsigned char>(text[i]), i == 0 || i + 1 == text.size());
  return out;
}

// The title's encoded form, whole UTF-8 characters only, up to room bytes.
std::string encoded_title(std::string_view title, size_t room) {
  std::string out;
  size_t i = 0;
  while (i < title.size()) {
    size_t end = i + 1;
    while (end < title.size() && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) ++end;
    std::string piece;
    for (size_t k = i; k < end; ++k)
      append_byte(piece, static_cast<unsigned char>(title[k]), k == 0 || k + 1 == title.size());
    if (out.size() + piece.size() > room) break;
    out += piece;
    i = end;
  }
  // A cut title may end in a blank, which the INI engine would trim: it goes escaped, or not
  // at all where its escape leaves no room.
  if (i < title.size() && !out.empty() && out.back() == ' ') {
    out.pop_back();
    if (out.size() + 3 <= room) escape_byte(out, ' ');
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high << 4 | low);
    i += 2;
  }
  return out;
}

std::optional<int32_t> number(std::string_view text) {
  int32_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t next = text.find(at, start);
    parts.push_back(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) return parts;
    start = next + 1;
  }
}

}  // namespace

std::string window_name_text(const WindowName& name) {
  if (!name.window) return kNoWindowText;
  const RecordedWindow& w = *name.window;
  std::string text = encoded(w.image) + '|' + encoded(w.window_class) + '|' + std::to_string(w.rect.left) + ',' +
                     std::to_string(w.rect.top) + ',' + std::to_string(w.rect.width) + ',' +
                     std::to_string(w.rect.height) + '|' + std::to_string(w.dpi) + '|';
  if (text.size() > kWindowNameLimit) return kNoWindowText;
  return text + encoded_title(w.title, kWindowNameLimit - text.size());
}

std::optional<WindowName> parse_window_name(std::string_view text) {
  if (text == kNoWindowText) return WindowName{};
  const std::vector<std::string_view> parts = split(text, '|');
  if (parts.size() != 5) return std::nullopt;
  const std::vector<std::string_view> rect = split(parts[2], ',');
  if (rect.size() != 4) return std::nullopt;
  RecordedWindow w;
  std::optional<int32_t> numbers[5];
  for (size_t i = 0; i < 4; ++i) numbers[i] = number(rect[i]);
  numbers[4] = number(parts[3]);
  for (const std::optional<int32_t>& n : numbers)
    if (!n) return std::nullopt;
  w.rect = {*numbers[0], *numbers[1], *numbers[2], *numbers[3]};
  w.dpi = *numbers[4];
  if (w.rect.width <= 0 || w.rect.height <= 0 || w.dpi <= 0) return std::nullopt;
  std::optional<std::string> image = decoded(parts[0]), window_class = decoded(parts[1]), title = decoded(parts[4]);
  if (!image || !window_class || !title) return std::nullopt;
  w.image = std::move(*image);
  w.window_class = std::move(*window_class);
  w.title = std::move(*title);
  return WindowName{std::move(w)};
}

}  // namespace qzr
