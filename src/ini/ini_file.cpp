#include "ini/ini_file.h"

#include <algorithm>
#include <optional>

#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/parsed_file.h"
#include "ini/section_table.h"
#include "ini/write_generation.h"
#include "platform/codec.h"
#include "platform/files.h"

namespace qzr {

namespace {

// GetPrivateProfileString's buffer of 2048 characters holds 2047 and the terminating zero.
constexpr size_t kMaxValueBytes = 2047;
// In a scratch recording, appends and changes in the last section whose rewritten end of file is
// at most this long (the recorder's pattern) are written in place at the end; every other change
// replaces the whole file atomically.
constexpr size_t kTailWriteLimit = 4096;
// A file that keeps changing while it is read is read this many times before we give up.
constexpr int kReadAttempts = 3;

// Long files are read in pieces of this size when their sections are listed.
constexpr size_t kScanPiece = size_t{1} << 20;
// A section of a long file is read with the text after it, up to this much: the player asks for
// the following sections next, and under Wine every read costs an open of the file.
constexpr uint64_t kReadAhead = uint64_t{64} << 10;

std::string trimmed(std::string_view text) { return std::string(ini::trim_blanks(text)); }

// A long file changed under a look that trusted it: the operation starts again from a new look.
struct FileMoved {};

}  // namespace

// The parsed file and the proof that it still matches the file on disk.
//
// What the proof covers: any change that alters the size, the write or change time, or the
// identity (a replacement by rename, a delete and create), and any write by an IniFile of this
// process (the write count). A stamp that came within a tick of the file's last change cannot
// tell a replacement in that same tick (same size, same times): until a later complete stamp,
// the file's identity is compared as well, for a write on the handle it writes through. What it
// cannot see: another process rewriting the file in place with the same size within one tick of
// the file system's clock after our last access. Linux 6.13 and later give a fresh fine-grained
// time to a file whose time was just looked at, so there the window is closed; older kernels
// tick every few milliseconds, NTFS with the system clock (typically 15.6 ms, 100 ns units), FAT
// every 2 s. People editing by hand are far slower.
struct IniFile::Index {
  enum class State { Unknown, Missing, Loaded, Unreadable };
  State state = State::Unknown;
  std::optional<FileStamp> stamp;
  uint64_t identity = 0;  // of the file parsed, when known; 0 unknown
  uint64_t generation = 0;
  // Not yet proven for this write: the file's stamp (a tail write proves it on the handle it
  // writes through, any other write looks first), and its identity (the stamp last seen was
  // incomplete).
  bool stamp_owed = false;
  bool identity_owed = false;
  ini::ParsedFile parsed;
  // How the file was found; a missing file is made in code page 936.
  ini::FileEncoding encoding = ini::FileEncoding::Cp936;
  std::string odd_byte;

  // A long file (large): its text is not held. `parsed` holds it from the last section's line
  // on, `base` being that line's offset in the text, and `table` where every section starts.
  bool large = false;
  uint64_t base = 0;
  ini::SectionTable table;
  // The section of a long file last read from it (ordinal, 0 none), before its last section,
  // and the text read with it (from text offset chunk_begin). Both hold only while the index
  // does: everything that changes text before `base` forgets them.
  uint32_t cached = 0;
  ini::ParsedFile section;
  uint64_t chunk_begin = 0;
  std::string chunk;

  // Ordinal of parsed.sections()[1] in a long file.
  uint32_t window_first() const {
    return table.count() + 2 - static_cast<uint32_t>(parsed.sections().size());
  }
  void forget_section() {
    cached = 0;
    section.parse(std::string());
    chunk_begin = 0;
    chunk.clear();
    chunk.shrink_to_fit();
  }
  void load(std::string bytes) {
    ini::DecodedFile file = ini::decode_file(std::move(bytes));
    clear();
    encoding = file.encoding;
    odd_byte = std::move(file.odd_byte);
    parsed.parse(std::move(file.text), ini::is_unicode(encoding));
  }
  void clear() {
    encoding = ini::FileEncoding::Cp936;
    odd_byte.clear();
    parsed.parse(std::string());
    large = false;
    base = 0;
    table.clear();
    forget_section();
  }
};

struct IniFile::Found {
  const ini::ParsedFile* file = nullptr;
  const ini::Section* section = nullptr;
};

IniFile::IniFile(FileSystem& files, TextCodec& codec, std::string path, Writes writes,
                 size_t kept_whole_up_to)
    : files_(files),
      codec_(codec),
      path_(std::move(path)),
      writes_(writes),
      kept_whole_up_to_(kept_whole_up_to),
      index_(std::make_unique<Index>()) {}

IniFile::~IniFile() = default;

void IniFile::sync(bool for_tail_write) {
  Index& index = *index_;
  index.identity_owed = false;
  index.stamp_owed = false;
  uint64_t generation = ini::write_generation(path_);
  if (for_tail_write && index.state == Index::State::Loaded && index.stamp && generation == index.generation &&
      (index.stamp->complete || index.identity != 0)) {
    // The write itself proves the file as last seen, or starts again from a look.
    index.stamp_owed = true;
    index.identity_owed = !index.stamp->complete;
    return;
  }
  std::optional<FileStamp> now = files_.stamp(path_);
  if (index.state != Index::State::Unknown && index.state != Index::State::Unreadable &&
      now == index.stamp && generation == index.generation) {
    if (!now || index.stamp->complete) return;
    if (index.identity != 0 && files_.identity(path_) == index.identity) {
      index.stamp = now;  // complete once the file's times are a tick old
      return;
    }
  }

  index.generation = generation;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (!now) {
      index.state = Index::State::Missing;
      index.stamp.reset();
      index.identity = 0;
      index.clear();
      return;
    }
    // Taken before the read: a replacement after it then shows as another identity.
    std::optional<uint64_t> identity;
    if (!now->complete) identity = files_.identity(path_);
    index.state = Index::State::Unknown;
    const bool large = now->size > kept_whole_up_to_ && load_large(now->size);
    std::optional<std::string> bytes;
    if (!large) bytes = files_.read(path_);
    // The stamp taken before the read is kept: a change during or after the read then shows.
    std::optional<FileStamp> after = files_.stamp(path_);
    if ((large || bytes) && after == now && (now->complete || identity)) {
      index.state = Index::State::Loaded;
      index.stamp = now;
      index.identity = identity.value_or(now->identity);
      if (!large) index.load(std::move(*bytes));
      return;
    }
    if (!large && !bytes && after == now) break;
    now = after;
  }
  // Present but unreadable (locked, no permission) or never still: reads give defaults,
  // writes are refused rather than risk the file's content.
  index.state = Index::State::Unreadable;
  index.stamp.reset();
  index.identity = 0;
  index.clear();
}

bool IniFile::scan_sections(uint64_t file_size,
                            const std::function<void(uint64_t, std::string_view)>& on_section) {
  const size_t mark = ini::mark_size(index_->encoding);
  const bool utf8 = ini::is_unicode(index_->encoding);
  std::string buffer;
  uint64_t buffer_at = 0;  // text offset of buffer[0]
  uint64_t read_to = mark;
  size_t resume = 0;  // where the search for the first line's end goes on
  for (bool end = false; !end;) {
    std::optional<std::string> piece = files_.read_range(path_, read_to, kScanPiece);
    if (!piece) return false;
    read_to += piece->size();
    end = piece->size() < kScanPiece;
    buffer.append(*piece);
    piece.reset();
    size_t pos = 0;
    while (pos < buffer.size()) {
      size_t text_end = buffer.find_first_of("\r\n", pos == 0 ? resume : pos);
      if (text_end == std::string::npos) {
        if (!end) break;  // the line goes on in the next piece
        text_end = buffer.size();
      } else if (buffer[text_end] == '\r' && text_end + 1 == buffer.size() && !end) {
        break;  // a CR LF may be cut between the pieces
      }
      size_t next = text_end;
      if (next < buffer.size())
        next += (buffer[next] == '\r' && next + 1 < buffer.size() && buffer[next + 1] == '\n') ? 2 : 1;
      const std::string_view line = std::string_view(buffer).substr(pos, text_end - pos);
      if (auto name = ini::section_line_name(line, utf8)) on_section(buffer_at + pos, *name);
      pos = next;
    }
    buffer.erase(0, pos);
    buffer_at += pos;
    resume = buffer.empty() ? 0 : buffer.size() - (buffer.back() == '\r' ? 1 : 0);
  }
  return read_to == file_size;
}

bool IniFile::load_large(uint64_t file_size) {
  Index& index = *index_;
  index.clear();
  std::optional<std::string> head = files_.read_range(path_, 0, 3);
  if (!head) return false;
  const ini::FileEncoding encoding = ini::decode_file(std::move(*head)).encoding;
  // UTF-16 text is converted as a whole, so its offsets are not the file's.
  if (!ini::offsets_carry_over(encoding)) return false;
  index.encoding = encoding;
  index.large = true;
  const bool utf8 = ini::is_unicode(encoding);
  try {
    const bool scanned = scan_sections(file_size, [&](uint64_t start, std::string_view name) {
      const std::string folded = ini::fold_name(name, utf8);
      index.table.add(start, folded, [&](uint32_t o) { return read_section(o).sections()[1].folded == folded; });
    });
    const uint32_t count = index.table.count();
    if (!scanned || count == 0) {
      index.clear();
      return false;
    }
    const size_t mark = ini::mark_size(encoding);
    const uint64_t last = index.table.start(count);
    const uint64_t size = file_size - mark - last;
    std::optional<std::string> tail = files_.read_range(path_, mark + last, static_cast<size_t>(size));
    if (!tail || tail->size() != size) throw FileMoved();
    index.base = last;
    index.parsed.parse(std::move(*tail), utf8);
    if (index.parsed.sections().size() != 2 || index.parsed.sections()[0].end != 0) throw FileMoved();
    index.forget_section();
    return true;
  } catch (const FileMoved&) {
    index.clear();
    return false;
  }
}

const ini::ParsedFile& IniFile::read_section(uint32_t ordinal) {
  Index& index = *index_;
  if (index.cached == ordinal) return index.section;
  const uint64_t begin = index.table.start(ordinal);
  const uint64_t end = ordinal < index.table.count() ? index.table.start(ordinal + 1) : index.base;
  const size_t size = static_cast<size_t>(end - begin);
  if (index.chunk.empty() || begin < index.chunk_begin || end > index.chunk_begin + index.chunk.size()) {
    index.chunk.clear();
    const uint64_t until = std::max(end, std::min(index.base, begin + kReadAhead));
    const size_t want = static_cast<size_t>(until - begin);
    std::optional<std::string> bytes = files_.read_range(path_, ini::mark_size(index.encoding) + begin, want);
    if (!bytes || bytes->size() != want) throw FileMoved();
    // Once the file is loaded, the bytes count only if it is still the file looked at.
    if (index.state == Index::State::Loaded) {
      std::optional<FileStamp> after = files_.stamp(path_);
      if (after != index.stamp) throw FileMoved();
      if (!after->complete && index.identity != 0 && files_.identity(path_) != index.identity) throw FileMoved();
    }
    index.chunk_begin = begin;
    index.chunk = std::move(*bytes);
  }
  std::optional<std::string> bytes = index.chunk.substr(static_cast<size_t>(begin - index.chunk_begin), size);
  index.cached = 0;
  index.section.parse(std::move(*bytes), ini::is_unicode(index.encoding));
  if (index.section.sections().size() != 2 || index.section.sections()[0].end != 0) throw FileMoved();
  index.cached = ordinal;
  return index.section;
}

IniFile::Found IniFile::find_section(const std::string& folded) {
  Index& index = *index_;
  if (!index.large) return {&index.parsed, index.parsed.find_section(folded)};
  const uint32_t first = index.window_first();
  auto held = [&](uint32_t o) -> Found {
    if (o >= first) return {&index.parsed, &index.parsed.sections()[o - first + 1]};
    const ini::ParsedFile& file = read_section(o);
    return {&file, &file.sections()[1]};
  };
  const uint32_t o = index.table.find(folded, [&](uint32_t o) { return held(o).section->folded == folded; });
  if (o == 0) return {&index.parsed, nullptr};
  return held(o);
}

void IniFile::read_whole() {
  Index& index = *index_;
  std::optional<std::string> bytes = files_.read(path_);
  if (!bytes || files_.stamp(path_) != index.stamp) throw FileMoved();
  index.load(std::move(*bytes));
}

const ini::Section* IniFile::section_to_write(const std::string& folded) {
  Found found = find_section(folded);
  if (!found.section || found.file == &index_->parsed) return found.section;
  read_whole();
  return index_->parsed.find_section(folded);
}

void IniFile::make_large() {
  Index& index = *index_;
  const auto& sections = index.parsed.sections();
  if (!ini::offsets_carry_over(index.encoding) || sections.size() < 2) return;
  index.table.clear();
  for (size_t i = 1; i < sections.size(); ++i) {
    const std::string& folded = sections[i].folded;
    index.table.add(sections[i].header_begin, folded, [&](uint32_t o) { return sections[o].folded == folded; });
  }
  const size_t cut = sections.back().header_begin;
  index.large = true;
  index.base = cut;
  index.forget_section();
  index.parsed.parse(index.parsed.bytes().substr(cut), ini::is_unicode(index.encoding));
}

void IniFile::follow_window(uint32_t first, const std::vector<std::string>& old_names) {
  Index& index = *index_;
  index.table.truncate(first, [&](uint32_t o) { return old_names[o - first]; });
  const auto& sections = index.parsed.sections();
  // Only a section line's removal makes text outside every section of the window: rare, so
  // the file is then looked at anew.
  if (sections.size() < 2 || sections[0].end != 0) {
    index.state = Index::State::Unknown;
    return;
  }
  try {
    for (size_t i = 1; i < sections.size(); ++i) {
      const std::string& folded = sections[i].folded;
      index.table.add(index.base + sections[i].header_begin, folded, [&](uint32_t o) {
        return (o >= first ? sections[o - first + 1].folded : read_section(o).sections()[1].folded) == folded;
      });
    }
  } catch (const FileMoved&) {
    index.state = Index::State::Unknown;
    return;
  }
  if (sections.size() > 2) {
    // The window keeps only the last section.
    const size_t cut = sections.back().header_begin;
    index.base += cut;
    index.parsed.parse(index.parsed.bytes().substr(cut), ini::is_unicode(index.encoding));
  }
}

std::optional<std::string> IniFile::encode_name(const std::string& utf8) {
  if (ini::is_unicode(index_->encoding)) {
    if (ini::is_unicode_text(utf8)) return utf8;
    return std::nullopt;  // bytes that no character makes cannot be in the file
  }
  return codec_.to_cp936(utf8);
}

std::string IniFile::decode(std::string text) {
  if (ini::is_unicode(index_->encoding)) return text;
  return codec_.from_cp936(text);
}

std::string IniFile::encode_for_write(const std::string& utf8) {
  if (auto bytes = encode_name(utf8)) return *bytes;
  throw AppError("“" + utf8 + "”中有代码页 936 无法表示的字符，无法写入 " + path_);
}

void IniFile::refuse_write() {
  index_->state = Index::State::Unknown;  // a failed write may have changed the file
  throw AppError("Unable to write to " + path_);
}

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

namespace {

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

int32_t IniFile::to_integer(std::string text, int32_t default_value) {
  // "0x1F" is hexadecimal; every other text goes through the program's integer conversion.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.replace(0, 2, 1, '$');
  std::optional<int32_t> value = try_str_to_int(text);
  return value ? *value : default_value;
}

int32_t IniFile::read_integer(const std::string& section, const std::string& key,
                              int32_t default_value) {
  return to_integer(read_string(section, key, ""), default_value);
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  write_strings(section, {{key, value}});
}

void IniFile::write_strings(const std::string& section, const std::vector<KeyWrite>& values) {
  std::vector<Entry> entries;
  entries.reserve(values.size());
  for (const KeyWrite& v : values) entries.push_back({section, v.key, v.value});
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
                       encode_for_write(e.value)});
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
    one_section_new_keys = one_section_new_keys && encoded[i].folded_section == encoded[0].folded_section &&
                           reads_back_as_written(encoded[i]);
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
