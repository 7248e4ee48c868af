// The reads: strings, integers and section names.
#include "ini/ini_file.h"

#include <optional>

#include "core/int_conv.h"
#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file_internal.h"
#include "ini/parsed_file.h"
#include "platform/files.h"

namespace qzr {

namespace {

// GetPrivateProfileString's buffer of 2048 characters holds 2047 and the terminating zero.
constexpr size_t kMaxValueBytes = 2047;

// GetPrivateProfileString drops trailing spaces of the default (not tabs).
std::string without_trailing_spaces(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& default_value) {
  return read_strings(section, {{key, default_value}}).front();
}

std::vector<std::string> IniFile::read_strings(const std::string& section,
                                               const std::vector<KeyRead>& keys) {
  std::vector<std::string> values;
  values.reserve(keys.size());
  Found found;
  for (int attempt = 0;; ++attempt) {
    sync(false);
    // A name that code page 936 cannot hold cannot be in the file.
    std::optional<std::string> section_bytes = encode_name(section);
    if (!section_bytes) break;
    try {
      found = find_section(ini::fold_name(ini::trim_blanks(*section_bytes), ini::is_unicode(index_->encoding)));
      break;
    } catch (const FileMoved&) {
      index_->state = Index::State::Unknown;
      // A file that never holds still reads as an unreadable one does.
      if (attempt + 1 == kReadAttempts) break;
    }
  }
  if (!found.section) {
    for (const KeyRead& k : keys) values.push_back(without_trailing_spaces(k.default_value));
    return values;
  }
  const ini::ParsedFile& parsed = *found.file;
  const bool utf8 = parsed.utf8();
  const ini::Section* s = found.section;
  for (const KeyRead& key : keys) {
    std::optional<std::string> key_bytes = encode_name(key.key);
    const ini::KeyLine* k =
        s && key_bytes ? parsed.find_key(*s, ini::fold_name(ini::trim_blanks(*key_bytes), utf8)) : nullptr;
    if (!k) {
      values.push_back(without_trailing_spaces(key.default_value));
      continue;
    }
    std::string_view value = ini::strip_quotes(parsed.text(k->value_begin, k->value_end));
    values.push_back(decode(std::string(ini::cut_to_bytes(value, kMaxValueBytes, utf8))));
  }
  return values;
}

std::optional<int32_t> IniFile::to_integer(std::string text) {
  // "0x1F" is hexadecimal; every other text goes through the program's integer conversion.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.replace(0, 2, 1, '$');
  return try_str_to_int(text);
}

int32_t IniFile::to_integer(std::string text, int32_t default_value) {
  return to_integer(std::move(text)).value_or(default_value);
}

int32_t IniFile::read_integer(const std::string& section, const std::string& key,
                              int32_t default_value) {
  return to_integer(read_string(section, key, ""), default_value);
}

std::vector<std::string> IniFile::read_section_names() {
  sync(false);
  std::vector<std::string> names;
  for (int attempt = 0; index_->large; ++attempt) {
    // A long file's names are not held: they are read from it, which must hold still meanwhile.
    names.clear();
    const std::optional<FileStamp> stamp = index_->stamp;
    const bool scanned = stamp && scan_sections(stamp->size, [&](uint64_t, std::string_view name) {
      if (!name.empty()) names.push_back(decode(std::string(name)));
    });
    if (scanned && files_.stamp(path_) == stamp) return names;
    index_->state = Index::State::Unknown;
    if (attempt + 1 == kReadAttempts) return {};
    sync(false);
  }
  const ini::ParsedFile& parsed = index_->parsed;
  const auto& sections = parsed.sections();
  names.reserve(sections.size() - 1);
  for (size_t i = 1; i < sections.size(); ++i) {
    std::string_view name = parsed.text(sections[i].name_begin, sections[i].name_end);
    if (!name.empty()) names.push_back(decode(std::string(name)));
  }
  return names;
}

}  // namespace qzr
