#include "ini/ini_file.h"

#include <optional>

#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/parsed_file.h"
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

std::string trimmed(std::string_view text) { return std::string(ini::trim_blanks(text)); }

}  // namespace

// The parsed file and the proof that it still matches the file on disk.
//
// What the proof covers: any change that alters the size, the write or change time, or the
// identity (a replacement by rename, a delete and create), and any write by an IniFile of this
// process (the write count). What it cannot see: another process rewriting the file in place
// with the same size within one tick of the file system's clock after our last access. Linux
// 6.13 and later give a fresh fine-grained time to a file whose time was just looked at, so
// there the window is closed; older kernels tick every few milliseconds, NTFS with the system
// clock (typically 15.6 ms, 100 ns units), FAT every 2 s. People editing by hand are far slower.
struct IniFile::Index {
  enum class State { Unknown, Missing, Loaded, Unreadable };
  State state = State::Unknown;
  std::optional<FileStamp> stamp;
  uint64_t generation = 0;
  ini::ParsedFile parsed;
  // How the file was found; a missing file is made in code page 936.
  ini::FileEncoding encoding = ini::FileEncoding::Cp936;
  std::string odd_byte;

  void load(std::string bytes) {
    ini::DecodedFile file = ini::decode_file(std::move(bytes));
    encoding = file.encoding;
    odd_byte = std::move(file.odd_byte);
    parsed.parse(std::move(file.text), ini::is_unicode(encoding));
  }
  void clear() {
    encoding = ini::FileEncoding::Cp936;
    odd_byte.clear();
    parsed.parse(std::string());
  }
};

IniFile::IniFile(FileSystem& files, TextCodec& codec, std::string path, Writes writes)
    : files_(files),
      codec_(codec),
      path_(std::move(path)),
      writes_(writes),
      index_(std::make_unique<Index>()) {}

IniFile::~IniFile() = default;

void IniFile::sync() {
  Index& index = *index_;
  uint64_t generation = ini::write_generation(path_);
  std::optional<FileStamp> now = files_.stamp(path_);
  if (index.state != Index::State::Unknown && index.state != Index::State::Unreadable &&
      now == index.stamp && generation == index.generation)
    return;

  index.generation = generation;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (!now) {
      index.state = Index::State::Missing;
      index.stamp.reset();
      index.clear();
      return;
    }
    std::optional<std::string> bytes = files_.read(path_);
    // The stamp taken before the read is kept: a change during or after the read then shows.
    std::optional<FileStamp> after = files_.stamp(path_);
    if (bytes && after == now) {
      index.state = Index::State::Loaded;
      index.stamp = now;
      index.load(std::move(*bytes));
      return;
    }
    if (!bytes && after == now) break;
    now = after;
  }
  // Present but unreadable (locked, no permission) or never still: reads give defaults,
  // writes are refused rather than risk the file's content.
  index.state = Index::State::Unreadable;
  index.stamp.reset();
  index.clear();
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

void IniFile::write_range(size_t begin, size_t end, const std::string& text) {
  Index& index = *index_;
  const std::string& bytes = index.parsed.bytes();
  const size_t rest = bytes.size() - end;
  const auto& sections = index.parsed.sections();
  const bool append = begin == bytes.size();
  // A key inserted just before the last section's line belongs to the section before it.
  const bool in_last_section = sections.size() > 1 && begin >= sections.back().header_begin &&
                               end > sections.back().header_begin;
  const bool tail_write = writes_ == Writes::ScratchTail && ini::offsets_carry_over(index.encoding) &&
                          (append || (in_last_section && text.size() + rest <= kTailWriteLimit));
  if (tail_write) {
    std::string tail = text + bytes.substr(end);
    const size_t mark = ini::mark_size(index.encoding);
    // A missing file gets no mark before its first bytes; one found with a mark keeps it.
    if (!files_.rewrite_tail(path_, mark + begin, tail)) refuse_write();
    index.parsed.replace_tail(begin, tail);
  } else {
    std::string whole;
    whole.reserve(begin + text.size() + rest);
    whole.append(bytes, 0, begin).append(text).append(bytes, end, std::string::npos);
    if (!files_.replace(path_, ini::encode_file(index.encoding, whole, index.odd_byte)))
      refuse_write();
    index.parsed.parse(std::move(whole), ini::is_unicode(index.encoding));
  }
  index.generation = ini::count_write(path_);
  index.stamp = files_.stamp(path_);
  index.state = index.stamp ? Index::State::Loaded : Index::State::Unknown;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& default_value) {
  // GetPrivateProfileString drops trailing spaces of the default (not tabs).
  auto fallback = [&] {
    size_t end = default_value.size();
    while (end > 0 && default_value[end - 1] == ' ') --end;
    return default_value.substr(0, end);
  };
  sync();
  // A name that code page 936 cannot hold cannot be in the file.
  std::optional<std::string> section_bytes = encode_name(section);
  std::optional<std::string> key_bytes = encode_name(key);
  if (!section_bytes || !key_bytes) return fallback();

  const ini::ParsedFile& parsed = index_->parsed;
  const bool utf8 = parsed.utf8();
  const ini::Section* s = parsed.find_section(ini::fold_name(ini::trim_blanks(*section_bytes), utf8));
  if (!s) return fallback();
  const ini::KeyLine* k = parsed.find_key(*s, ini::fold_name(ini::trim_blanks(*key_bytes), utf8));
  if (!k) return fallback();
  std::string_view value = ini::strip_quotes(parsed.text(k->value_begin, k->value_end));
  return decode(std::string(ini::cut_to_bytes(value, kMaxValueBytes, utf8)));
}

int32_t IniFile::read_integer(const std::string& section, const std::string& key,
                              int32_t default_value) {
  std::string text = read_string(section, key, "");
  // "0x1F" is hexadecimal; every other text goes through the program's integer conversion.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.replace(0, 2, 1, '$');
  std::optional<int32_t> value = try_str_to_int(text);
  return value ? *value : default_value;
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  sync();
  const std::string section_bytes = trimmed(encode_for_write(section));
  const std::string key_bytes = trimmed(encode_for_write(key));
  const std::string value_bytes = encode_for_write(value);

  Index& index = *index_;
  if (index.state == Index::State::Unreadable) refuse_write();
  const ini::ParsedFile& parsed = index.parsed;
  const ini::Section* s = parsed.find_section(ini::fold_name(section_bytes, parsed.utf8()));
  if (!s) {
    // A new section goes to the end of the file, after a line end if the last line lacks one.
    const std::string& bytes = parsed.bytes();
    bool open_line = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
    std::string text = (open_line ? "\r\n[" : "[") + section_bytes + "]\r\n" + key_bytes + "=" +
                       value_bytes + "\r\n";
    write_range(bytes.size(), bytes.size(), text);
    return;
  }
  if (const ini::KeyLine* k = parsed.find_key(*s, ini::fold_name(key_bytes, parsed.utf8()))) {
    // Nothing to do when the value is already that; the line keeps the key's own spelling.
    if (parsed.text(k->value_begin, k->value_end) == value_bytes) return;
    std::string line = std::string(parsed.text(k->name_begin, k->name_end)) + "=" + value_bytes;
    write_range(k->line_begin, k->text_end, line);
    return;
  }
  std::string text = (s->insert_needs_break ? "\r\n" : "") + key_bytes + "=" + value_bytes + "\r\n";
  write_range(s->insert_at, s->insert_at, text);
}

void IniFile::write_integer(const std::string& section, const std::string& key, int32_t value) {
  write_string(section, key, std::to_string(value));
}

void IniFile::erase_section(const std::string& section) {
  sync();
  const std::string section_bytes = trimmed(encode_for_write(section));
  Index& index = *index_;
  if (index.state == Index::State::Unreadable) refuse_write();
  if (index.state == Index::State::Missing) {
    // Windows leaves an empty file behind, and refuses as a write does.
    write_range(0, 0, std::string());
    return;
  }
  const ini::Section* s = index.parsed.find_section(ini::fold_name(section_bytes, index.parsed.utf8()));
  if (!s) return;
  write_range(s->header_begin, s->end, std::string());
}

std::vector<std::string> IniFile::read_section_names() {
  sync();
  const ini::ParsedFile& parsed = index_->parsed;
  std::vector<std::string> names;
  const auto& sections = parsed.sections();
  names.reserve(sections.size() - 1);
  for (size_t i = 1; i < sections.size(); ++i) {
    std::string_view name = parsed.text(sections[i].name_begin, sections[i].name_end);
    if (!name.empty()) names.push_back(decode(std::string(name)));
  }
  return names;
}

}  // namespace qzr
