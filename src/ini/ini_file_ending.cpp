// The end of a scratch recording whose write failed: back to whole sections, and a closing
// section where the disk has room for it.
#include <algorithm>

#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "ini/ini_file_internal.h"
#include "ini/write_generation.h"
#include "platform/files.h"

namespace qzr {

std::optional<uint32_t> IniFile::end_after_failure(uint32_t keep, const std::string& section,
                                                   const std::function<std::vector<KeyWrite>(uint32_t)>& values) {
  Index& index = *index_;
  // The index still holds the text as last written: a failed write changes it only on success.
  // Every section before the one a failed write touched is in the file as the index says.
  if (!ini::offsets_carry_over(index.encoding)) return std::nullopt;
  const auto& sections = index.parsed.sections();
  const uint32_t count = index.large ? index.table.count() : static_cast<uint32_t>(sections.size() - 1);
  const uint64_t text_end = index.base + index.parsed.bytes().size();
  // Where the first k sections end: the start of the next one, or the end of the text.
  auto end_of_first = [&](uint32_t k) -> uint64_t {
    if (k >= count) return text_end;
    return index.large ? index.table.start(k + 1) : sections[k + 1].header_begin;
  };
  // A section line starts a line, so only the text's own end may lack a line break.
  const std::string& held = index.parsed.bytes();
  const bool open_line = !held.empty() && held.back() != '\n' && held.back() != '\r';
  auto trimmed = [&](const std::string& utf8) { return std::string(ini::trim_blanks(encode_for_write(utf8))); };
  const std::string name = trimmed(section);
  const uint64_t mark = ini::mark_size(index.encoding);
  keep = std::min(keep, count);
  const uint64_t first_cut = end_of_first(keep);

  auto done = [&](std::optional<uint32_t> kept) {
    // The cuts changed the file under the index; the next look reads it anew.
    index.clear();
    index.state = Index::State::Unknown;
    ini::count_write(path_);
    return kept;
  };
  for (uint32_t k = keep;; --k) {
    const uint64_t cut = end_of_first(k);
    std::string text = (k == count && open_line ? "\r\n[" : "[") + name + "]\r\n";
    for (const KeyWrite& v : values(k)) text += trimmed(v.key) + "=" + encode_for_write(v.value) + "\r\n";
    uint64_t identity = index.identity;
    switch (files_.rewrite_tail_of(path_, std::nullopt, identity, mark + cut, text)) {
      case TailWrite::kWritten:
        return done(k);
      case TailWrite::kChanged:
        return done(std::nullopt);
      case TailWrite::kRefused:
        break;
    }
    if (!files_.last_write_failure().no_room) return done(std::nullopt);
    // What the write began goes again, so that the file ends with whole sections.
    identity = index.identity;
    if (files_.rewrite_tail_of(path_, std::nullopt, identity, mark + cut, std::string()) != TailWrite::kWritten)
      return done(std::nullopt);
    if (k == 0 || first_cut - end_of_first(k - 1) > kEndingReach) return done(std::nullopt);
  }
}

}  // namespace qzr
