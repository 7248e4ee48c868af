// The writes: the plan of each change on the file's text, and its write, in place at the end or
// by an atomic replace.
#include "ini/ini_file.h"

#include <algorithm>
#include <optional>

#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file_internal.h"
#include "ini/parsed_file.h"
#include "ini/write_generation.h"
#include "platform/files.h"

namespace qzr {

namespace {

// In a scratch recording, appends and changes in the last section whose rewritten end of file is
// at most this long (the recorder's pattern) are written in place at the end; every other change
// replaces the whole file atomically.
constexpr size_t kTailWriteLimit = 4096;

std::string trimmed(std::string_view text) { return std::string(ini::trim_blanks(text)); }

}  // namespace

bool IniFile::write_range(size_t begin, size_t end, const std::string& text) {
  Index& index = *index_;
  index.forget_section();
  bool tail_write;
  {
    const std::string& bytes = index.parsed.bytes();
    const auto& sections = index.parsed.sections();
    const bool append = begin == bytes.size();
    // A key inserted just before the last section's line belongs to the section before it.
    const bool in_last_section = sections.size() > 1 && begin >= sections.back().header_begin &&
                                 end > sections.back().header_begin;
    tail_write = writes_ == Writes::ScratchTail && ini::offsets_carry_over(index.encoding) &&
                 (append || (in_last_section && text.size() + (bytes.size() - end) <= kTailWriteLimit));
  }
  if (!tail_write && index.stamp_owed && files_.stamp(path_) != index.stamp) {
    index.state = Index::State::Unknown;
    return false;
  }
  if (index.large && !tail_write) {
    // A whole rewrite needs the whole text.
    const size_t base = static_cast<size_t>(index.base);
    read_whole();
    begin += base;
    end += base;
  }
  const bool large = index.large;
  const uint32_t window_first = large ? index.window_first() : 0;
  std::vector<std::string> window_names;
  const std::string& bytes = index.parsed.bytes();
  const size_t rest = bytes.size() - end;
  if (tail_write) {
    if (large)
      for (size_t i = 1; i < index.parsed.sections().size(); ++i) window_names.push_back(index.parsed.sections()[i].folded);
    std::string tail = text + bytes.substr(end);
    uint64_t identity = index.identity_owed ? index.identity : 0;
    const std::optional<FileStamp> expected = index.stamp_owed ? index.stamp : std::nullopt;
    // A file found with a byte-order mark keeps it before its text.
    const size_t mark = ini::mark_size(index.encoding);
    switch (files_.rewrite_tail_of(path_, expected, identity, mark + index.base + begin, tail)) {
      case TailWrite::kChanged:
        index.state = Index::State::Unknown;
        return false;
      case TailWrite::kRefused:
        refuse_write();
      case TailWrite::kWritten:
        break;
    }
    index.identity = identity;
    index.parsed.replace_tail(begin, tail);
  } else {
    // The whole file goes, and the check of its identity with it: whatever was there is
    // replaced by what the index says, which must therefore be proven first.
    if (index.identity_owed && files_.identity(path_) != index.identity) {
      index.state = Index::State::Unknown;
      return false;
    }
    std::string whole;
    whole.reserve(begin + text.size() + rest);
    whole.append(bytes, 0, begin).append(text).append(bytes, end, std::string::npos);
    if (!files_.replace(path_, ini::encode_file(index.encoding, whole, index.odd_byte)))
      refuse_write();
    if (on_written_in_place && files_.last_replace_in_place()) on_written_in_place();
    index.parsed.parse(std::move(whole), ini::is_unicode(index.encoding));
    index.identity = 0;
  }
  index.stamp_owed = false;
  index.identity_owed = false;
  index.generation = ini::count_write(path_);
  index.stamp = files_.stamp(path_);
  if (index.stamp && !index.stamp->complete && index.identity == 0)
    index.identity = files_.identity(path_).value_or(0);
  index.state = index.stamp ? Index::State::Loaded : Index::State::Unknown;
  if (large && tail_write)
    follow_window(window_first, window_names);
  else if (index.parsed.bytes().size() > kept_whole_up_to_)
    make_large();
  return true;
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  write_strings(section, {{key, value}});
}

void IniFile::write_strings(const std::string& section, const std::vector<KeyWrite>& values) {
  std::vector<Entry> entries;
  entries.reserve(values.size());
  for (const KeyWrite& v : values) entries.push_back({section, v.key, v.value, v.erase});
  write_entries(entries);
}

void IniFile::write_entries(const std::vector<Entry>& entries) {
  // A write that found another file in place of the one looked at starts again from a new look.
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    try {
      if (try_write_entries(entries)) return;
    } catch (const FileMoved&) {
      index_->state = Index::State::Unknown;
    }
  }
  refuse_write();
}

namespace {

// One entry in the file's bytes, with its names as lookups compare them.
struct EncodedEntry {
  std::string section, folded_section;
  std::string key, folded_key;
  std::string value;
  bool erase = false;
};

// A change of the file's text: the bytes [begin, end) become `text`.
struct Edit {
  size_t begin = 0, end = 0;
  std::string text;
};

std::string key_line(const EncodedEntry& e) { return e.key + "=" + e.value + "\r\n"; }

// The entry's line reads back as its key with its value: no comment, section line or second
// line, and no '=' that would end the name earlier.
bool reads_back_as_written(const EncodedEntry& e) {
  return (e.key.empty() || (e.key.front() != ';' && e.key.front() != '[')) &&
         e.key.find_first_of("=\r\n") == std::string::npos && e.value.find_first_of("\r\n") == std::string::npos;
}

// A new section goes to the end of the file, after a line end if the last line lacks one.
Edit new_section(const ini::ParsedFile& parsed, const std::string& section, const std::string& lines) {
  const std::string& bytes = parsed.bytes();
  const bool open_line = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  return {bytes.size(), bytes.size(), (open_line ? "\r\n[" : "[") + section + "]\r\n" + lines};
}

// What write_string of the entry does to the text; nothing when the key already has that value.
std::optional<Edit> edit_for(const ini::ParsedFile& parsed, const EncodedEntry& e) {
  const ini::Section* s = parsed.find_section(e.folded_section);
  if (e.erase) {
    const ini::KeyLine* k = s ? parsed.find_key(*s, e.folded_key) : nullptr;
    if (!k) return std::nullopt;
    // The whole line goes, its line end with it.
    const std::string& bytes = parsed.bytes();
    size_t end = k->text_end;
    if (end < bytes.size() && bytes[end] == '\r') ++end;
    if (end < bytes.size() && bytes[end] == '\n') ++end;
    return Edit{k->line_begin, end, ""};
  }
  if (!s) return new_section(parsed, e.section, key_line(e));
  if (const ini::KeyLine* k = parsed.find_key(*s, e.folded_key)) {
    // The line keeps the key's own spelling.
    if (parsed.text(k->value_begin, k->value_end) == e.value) return std::nullopt;
    return Edit{k->line_begin, k->text_end, std::string(parsed.text(k->name_begin, k->name_end)) + "=" + e.value};
  }
  // A new key goes to the end of its section.
  return Edit{s->insert_at, s->insert_at, (s->insert_needs_break ? "\r\n" : "") + key_line(e)};
}

}  // namespace

bool IniFile::try_write_entries(const std::vector<Entry>& entries) {
  sync(true);
  // The bytes depend on the file's encoding, known after the look.
  std::vector<EncodedEntry> encoded;
  encoded.reserve(entries.size());
  for (const Entry& e : entries)
    encoded.push_back({trimmed(encode_for_write(e.section)), {}, trimmed(encode_for_write(e.key)), {},
                       encode_for_write(e.value), e.erase});
  Index& index = *index_;
  if (index.state == Index::State::Unreadable) refuse_write();
  if (encoded.empty()) return true;
  const bool utf8 = index.parsed.utf8();
  for (EncodedEntry& e : encoded) {
    e.folded_section = ini::fold_name(e.section, utf8);
    e.folded_key = ini::fold_name(e.key, utf8);
  }
  // Each section to change held in the index, so that every change is planned on one text.
  for (const EncodedEntry& e : encoded) section_to_write(e.folded_section);
  const ini::ParsedFile& parsed = index.parsed;

  // The recorder's frame: new keys of one section, or a new section, as one insertion, where
  // each line goes where the one before it would put the next.
  bool one_section_new_keys = true;
  for (size_t i = 0; i < encoded.size(); ++i) {
    one_section_new_keys = one_section_new_keys && !encoded[i].erase &&
                           encoded[i].folded_section == encoded[0].folded_section && reads_back_as_written(encoded[i]);
    for (size_t j = i + 1; j < encoded.size(); ++j)
      one_section_new_keys = one_section_new_keys && encoded[i].folded_key != encoded[j].folded_key;
  }
  if (one_section_new_keys) {
    const ini::Section* s = parsed.find_section(encoded[0].folded_section);
    for (size_t i = 0; s && one_section_new_keys && i < encoded.size(); ++i)
      one_section_new_keys = !parsed.find_key(*s, encoded[i].folded_key);
    if (one_section_new_keys) {
      std::string lines;
      for (const EncodedEntry& e : encoded) lines += key_line(e);
      const Edit edit = s ? Edit{s->insert_at, s->insert_at, (s->insert_needs_break ? "\r\n" : "") + lines}
                          : new_section(parsed, encoded[0].section, lines);
      return write_range(edit.begin, edit.end, edit.text);
    }
  }

  // Otherwise each entry is planned on the text the ones before it left, and the bytes between
  // the first and the last change are written at once.
  std::optional<Edit> only;
  if (encoded.size() == 1) {
    only = edit_for(parsed, encoded[0]);
    return !only || write_range(only->begin, only->end, only->text);
  }
  ini::ParsedFile after = parsed;
  size_t first = after.bytes().size();        // the bytes before it stay
  size_t kept_at_end = after.bytes().size();  // and so many at the end
  int changes = 0;
  for (const EncodedEntry& e : encoded) {
    std::optional<Edit> edit = edit_for(after, e);
    if (!edit) continue;
    first = std::min(first, edit->begin);
    kept_at_end = std::min(kept_at_end, after.bytes().size() - edit->end);
    after.replace_tail(edit->begin, edit->text + after.bytes().substr(edit->end));
    if (++changes == 1) only = std::move(edit);
  }
  if (changes == 0) return true;
  if (changes == 1) return write_range(only->begin, only->end, only->text);
  const size_t new_end = after.bytes().size() - kept_at_end;
  return write_range(first, parsed.bytes().size() - kept_at_end, after.bytes().substr(first, new_end - first));
}

void IniFile::write_integer(const std::string& section, const std::string& key, int32_t value) {
  write_string(section, key, std::to_string(value));
}

void IniFile::erase_section(const std::string& section) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    try {
      if (try_erase_section(section)) return;
    } catch (const FileMoved&) {
      index_->state = Index::State::Unknown;
    }
  }
  refuse_write();
}

bool IniFile::try_erase_section(const std::string& section) {
  sync(true);
  const std::string section_bytes = trimmed(encode_for_write(section));
  Index& index = *index_;
  if (index.state == Index::State::Unreadable) refuse_write();
  // Windows leaves an empty file behind, and refuses as a write does.
  if (index.state == Index::State::Missing) return write_range(0, 0, std::string());
  const ini::Section* s = section_to_write(ini::fold_name(section_bytes, index.parsed.utf8()));
  return !s || write_range(s->header_begin, s->end, std::string());
}

void IniFile::rename_section(const std::string& from, const std::string& to) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    try {
      if (try_rename_section(from, to)) return;
    } catch (const FileMoved&) {
      index_->state = Index::State::Unknown;
    }
  }
  refuse_write();
}

bool IniFile::try_rename_section(const std::string& from, const std::string& to) {
  sync(true);
  Index& index = *index_;
  if (index.state == Index::State::Unreadable) refuse_write();
  if (index.state == Index::State::Missing) return true;
  const std::string to_bytes = trimmed(encode_for_write(to));
  const std::optional<std::string> from_bytes = encode_name(from);
  if (!from_bytes) return true;
  // Sections before the last one of a long file are not held: the rename rewrites it whole.
  if (index.large) read_whole();
  const std::string folded = ini::fold_name(trimmed(*from_bytes), index.parsed.utf8());
  const std::string& bytes = index.parsed.bytes();
  const auto& sections = index.parsed.sections();
  std::string whole;
  size_t at = 0;
  for (size_t i = 1; i < sections.size(); ++i) {
    if (sections[i].folded != folded) continue;
    whole.append(bytes, at, sections[i].name_begin - at).append(to_bytes);
    at = sections[i].name_end;
  }
  if (at == 0) return true;
  whole.append(bytes, at, std::string::npos);
  return write_range(0, bytes.size(), whole);
}

}  // namespace qzr
