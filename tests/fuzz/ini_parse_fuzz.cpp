// The INI parser on any bytes: every offset inside the file, every section and key found by its
// own name as the first of that name, and a change of the end parsed the same as a whole parse.
#include <cstdint>
#include <cstdlib>

#include "check.h"

#include "ini/cp936_text.h"
#include "ini/file_encoding.h"
#include "ini/parsed_file.h"
#include "memory_files.h"

using namespace qzr;

namespace {

void check_index(const ini::ParsedFile& parsed) {
  const std::string& bytes = parsed.bytes();
  const auto& sections = parsed.sections();
  FUZZ_CHECK(!sections.empty());
  for (size_t i = 0; i < sections.size(); ++i) {
    const ini::Section& s = sections[i];
    FUZZ_CHECK(s.header_begin <= s.end && s.end <= bytes.size());
    FUZZ_CHECK(s.insert_at <= s.end);
    if (i == 0) continue;
    FUZZ_CHECK(s.name_begin <= s.name_end && s.name_end <= s.end);
    const ini::Section* found = parsed.find_section(s.folded);
    FUZZ_CHECK(found != nullptr && found <= &s && found->folded == s.folded);
  }
}

// The same sections and keys, by offsets and names.
bool same_index(const ini::ParsedFile& a, const ini::ParsedFile& b) {
  if (a.bytes() != b.bytes() || a.sections().size() != b.sections().size()) return false;
  for (size_t i = 0; i < a.sections().size(); ++i) {
    const ini::Section &x = a.sections()[i], &y = b.sections()[i];
    if (x.header_begin != y.header_begin || x.end != y.end || x.folded != y.folded ||
        x.key_count != y.key_count || x.insert_at != y.insert_at ||
        x.insert_needs_break != y.insert_needs_break)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const bool utf8 = mode & 1;
  const size_t cut = static_cast<size_t>(in.byte()) * 4;
  std::string tail = in.text(64);
  std::string bytes = in.rest();

  // Decoding a file and encoding it again gives the same bytes.
  ini::DecodedFile decoded = ini::decode_file(bytes);
  FUZZ_CHECK(ini::encode_file(decoded.encoding, decoded.text, decoded.odd_byte) == bytes);

  ini::ParsedFile parsed;
  parsed.parse(bytes, utf8);
  check_index(parsed);
  for (size_t i = 1; i < parsed.sections().size(); ++i) {
    const ini::Section& s = parsed.sections()[i];
    FUZZ_CHECK(parsed.find_section(ini::fold_name(parsed.text(s.name_begin, s.name_end), utf8)) != nullptr);
  }

  // A change from some offset on, as the recorder makes it, against a parse from scratch.
  const size_t at = std::min(cut, bytes.size());
  ini::ParsedFile changed;
  changed.parse(bytes, utf8);
  for (const ini::Section& s : changed.sections()) changed.find_key(s, "k1");  // builds key tables
  changed.replace_tail(at, tail);
  ini::ParsedFile fresh;
  fresh.parse(bytes.substr(0, at) + tail, utf8);
  FUZZ_CHECK(same_index(changed, fresh));
  // Lookups through the changed index (and the key tables it kept) find what a fresh one finds.
  for (const ini::Section& s : fresh.sections()) {
    const ini::Section* a = changed.find_section(s.folded);
    const ini::Section* b = fresh.find_section(s.folded);
    FUZZ_CHECK((a == nullptr) == (b == nullptr));
    if (!a) continue;
    FUZZ_CHECK(a->header_begin == b->header_begin);
    for (const char* key : {"a", "x", "kp", "k1", "k9"}) {
      const ini::KeyLine* ka = changed.find_key(*a, key);
      const ini::KeyLine* kb = fresh.find_key(*b, key);
      FUZZ_CHECK((ka == nullptr) == (kb == nullptr));
      if (ka) FUZZ_CHECK(ka->line_begin == kb->line_begin);
    }
  }
  return 0;
}
