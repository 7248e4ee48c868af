#include "ini/parsed_file.h"

#include <algorithm>

#include "ini/cp936_text.h"

namespace qzr::ini {

namespace {

// Up to this many keys a section is searched line by line; above, through a table.
constexpr size_t kLinearSearchKeys = 8;

}  // namespace

std::optional<std::string_view> section_line_name(std::string_view line, bool utf8) {
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i == line.size() || line[i] != '[') return std::nullopt;
  // The name runs to the last ']' of the line (found by character, since a trail byte can look
  // like one); a line without ']' is no section line and is read as any other line.
  size_t close = std::string_view::npos;
  for (size_t j = i + 1; j < line.size(); j += char_length(line, j, utf8))
    if (line[j] == ']') close = j;
  if (close == std::string_view::npos) return std::nullopt;
  return trim_blanks(line.substr(i + 1, close - (i + 1)));
}

ParsedFile::ParsedFile() { reset(); }

void ParsedFile::reset() {
  sections_.clear();
  keys_.clear();
  section_by_name_.clear();
  key_tables_.clear();
  sections_.emplace_back();  // the lines before the first section line
}

void ParsedFile::parse(std::string bytes, bool utf8) {
  bytes_ = std::move(bytes);
  utf8_ = utf8;
  reset();
  scan(0);
}

void ParsedFile::replace_tail(size_t at, std::string_view tail) {
  // The last section whose line starts at or before `at` holds the first changed byte. A CR just
  // before `at` ends its line with or without the LF that follows, so that line is changed too.
  const size_t probe = at > 0 && at <= bytes_.size() && bytes_[at - 1] == '\r' ? at - 1 : at;
  auto after = std::upper_bound(sections_.begin() + 1, sections_.end(), probe,
                                [](size_t pos, const Section& s) { return pos < s.header_begin; });
  size_t first = static_cast<size_t>(after - sections_.begin()) - 1;
  bytes_.resize(at);
  bytes_.append(tail);
  if (first == 0) {
    reset();
    scan(0);
    return;
  }
  for (size_t i = first; i < sections_.size(); ++i) {
    auto it = section_by_name_.find(sections_[i].folded);
    if (it != section_by_name_.end() && it->second == i) section_by_name_.erase(it);
    key_tables_.erase(i);
  }
  size_t from = sections_[first].header_begin;
  keys_.resize(sections_[first].first_key);
  sections_.resize(first);
  // Lines that no longer follow a section line join the section before, whose key table is then
  // out of date.
  const size_t keys_before = sections_.back().key_count;
  scan(from);
  if (sections_[first - 1].key_count != keys_before) key_tables_.erase(first - 1);
}

void ParsedFile::add_section(size_t header_begin, size_t next, size_t text_end, size_t name_begin,
                             size_t name_end) {
  sections_.back().end = header_begin;
  Section s;
  s.header_begin = header_begin;
  s.name_begin = name_begin;
  s.name_end = name_end;
  s.folded = fold_name(text(name_begin, name_end), utf8_);
  s.first_key = keys_.size();
  s.insert_at = next;
  s.insert_needs_break = next == text_end;
  section_by_name_.emplace(s.folded, sections_.size());  // keeps the first of a name
  sections_.push_back(std::move(s));
}

void ParsedFile::scan(size_t pos) {
  const std::string_view all(bytes_);
  const size_t size = all.size();
  while (pos < size) {
    const size_t line_begin = pos;
    // CR and LF are below every trail byte, so a byte search finds the true line end.
    size_t text_end = all.find_first_of("\r\n", pos);
    if (text_end == std::string_view::npos) text_end = size;
    size_t next = text_end;
    if (next < size) next += (all[next] == '\r' && next + 1 < size && all[next + 1] == '\n') ? 2 : 1;
    pos = next;

    size_t i = line_begin;
    while (i < text_end && is_blank(all[i])) ++i;
    if (i == text_end || all[i] == ';') continue;  // blank line or comment
    if (all[i] == '[') {
      if (auto name = section_line_name(all.substr(line_begin, text_end - line_begin), utf8_)) {
        size_t name_begin = static_cast<size_t>(name->data() - all.data());
        add_section(line_begin, next, text_end, name_begin, name_begin + name->size());
        continue;
      }
    }
    size_t eq = all.substr(0, text_end).find('=', i);  // '=' is below every trail byte
    if (eq == std::string_view::npos) continue;  // a line without '=' is no key
    std::string_view name = trim_blanks(all.substr(i, eq - i));
    std::string_view value = trim_blanks(all.substr(eq + 1, text_end - (eq + 1)));
    KeyLine k;
    k.line_begin = line_begin;
    k.text_end = text_end;
    k.name_begin = static_cast<size_t>(name.data() - all.data());
    k.name_end = k.name_begin + name.size();
    k.value_begin = static_cast<size_t>(value.data() - all.data());
    k.value_end = k.value_begin + value.size();
    keys_.push_back(k);
    Section& s = sections_.back();
    ++s.key_count;
    s.insert_at = next;
    s.insert_needs_break = next == text_end;
  }
  sections_.back().end = size;
}

const Section* ParsedFile::find_section(const std::string& folded) const {
  auto it = section_by_name_.find(folded);
  return it == section_by_name_.end() ? nullptr : &sections_[it->second];
}

const KeyLine* ParsedFile::find_key(const Section& section, std::string_view folded) const {
  const KeyLine* first = keys_.data() + section.first_key;
  if (section.key_count <= kLinearSearchKeys) {
    for (size_t i = 0; i < section.key_count; ++i)
      if (equals_folded(text(first[i].name_begin, first[i].name_end), folded, utf8_)) return &first[i];
    return nullptr;
  }
  size_t index = static_cast<size_t>(&section - sections_.data());
  auto table = key_tables_.find(index);
  if (table == key_tables_.end()) {
    table = key_tables_.emplace(index, std::unordered_map<std::string, size_t>()).first;
    table->second.reserve(section.key_count);
    for (size_t i = 0; i < section.key_count; ++i)
      table->second.emplace(fold_name(text(first[i].name_begin, first[i].name_end), utf8_), i);
  }
  auto it = table->second.find(std::string(folded));
  return it == table->second.end() ? nullptr : &first[it->second];
}

}  // namespace qzr::ini
