// The index's sync with the file, and the index of a long file: where its sections start, its
// last section, and the one section last read from it.
#include "ini/ini_file.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file_internal.h"
#include "ini/parsed_file.h"
#include "ini/section_table.h"
#include "ini/write_generation.h"
#include "platform/files.h"

namespace qzr {

namespace {

// Long files are read in pieces of this size when their sections are listed.
constexpr size_t kScanPiece = size_t{1} << 20;
// A section of a long file is read with the text after it, up to this much: the player asks for
// the following sections next, and under Wine every read costs an open of the file.
constexpr uint64_t kReadAhead = uint64_t{64} << 10;

}  // namespace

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

}  // namespace qzr
