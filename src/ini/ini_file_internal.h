#pragma once
// Private to the INI engine's files (ini_file*.cpp): what they share of IniFile's insides. Not in
// an anonymous namespace: FileMoved thrown in one file is caught in another, so it is one type.
#include <cstdint>
#include <optional>
#include <string>

#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "ini/parsed_file.h"
#include "ini/section_table.h"
#include "platform/files.h"

namespace qzr {

// A file that keeps changing while it is read is read this many times before we give up.
constexpr int kReadAttempts = 3;

// A long file changed under a look that trusted it: the operation starts again from a new look.
struct FileMoved {};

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

}  // namespace qzr
