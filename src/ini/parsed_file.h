#pragma once
// An INI file's bytes with an index of its sections and key lines, as offsets into the bytes.
// Changes near the end of the file reparse only the sections they touch.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qzr::ini {

// The trimmed name of a section line, or nothing when `line` (without its line end) is none.
std::optional<std::string_view> section_line_name(std::string_view line, bool utf8);

struct KeyLine {
  size_t line_begin = 0;  // first byte of the line, indentation included
  size_t text_end = 0;    // end of the line's text, before its line end
  size_t name_begin = 0, name_end = 0;    // trimmed
  size_t value_begin = 0, value_end = 0;  // trimmed, quotes still on
};

struct Section {
  size_t header_begin = 0;  // the section line (0 for the lines before the first section)
  size_t end = 0;           // where the next section line starts, or the file's end
  size_t name_begin = 0, name_end = 0;
  std::string folded;       // the name as lookups compare it
  size_t first_key = 0, key_count = 0;  // range in ParsedFile::keys()
  size_t insert_at = 0;     // where a new key line goes: after the last key line or the section line
  bool insert_needs_break = false;  // insert_at is the end of a last line that has no line end
};

class ParsedFile {
 public:
  ParsedFile();
  // utf8: the bytes are UTF-8 text rather than code page 936.
  void parse(std::string bytes, bool utf8 = false);
  // The bytes from `at` on become `tail`; only the sections from the one holding `at` are
  // parsed again, so a change at the end costs the size of the last section.
  void replace_tail(size_t at, std::string_view tail);

  const std::string& bytes() const { return bytes_; }
  bool utf8() const { return utf8_; }
  std::string_view text(size_t begin, size_t end) const {
    return std::string_view(bytes_).substr(begin, end - begin);
  }
  // sections()[0] holds the lines before the first section line and has no name to find it by;
  // the named sections follow in file order.
  const std::vector<Section>& sections() const { return sections_; }
  // The first section of that (folded) name, or nullptr.
  const Section* find_section(const std::string& folded) const;
  // The first key line of that (folded) name in the section, or nullptr.
  const KeyLine* find_key(const Section& section, std::string_view folded) const;

 private:
  void reset();
  void scan(size_t from);
  void add_section(size_t header_begin, size_t next, size_t text_end, size_t name_begin,
                   size_t name_end);

  std::string bytes_;
  bool utf8_ = false;
  std::vector<Section> sections_;
  std::vector<KeyLine> keys_;
  std::unordered_map<std::string, size_t> section_by_name_;
  // Sections with many keys get a key table the first time they are searched.
  mutable std::unordered_map<size_t, std::unordered_map<std::string, size_t>> key_tables_;
};

}  // namespace qzr::ini
