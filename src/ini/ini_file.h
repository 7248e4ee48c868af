#pragma once
// The program's INI files (option.ini, btask.ini, scripts), with the observable rules of the
// Windows private-profile functions, code page 936 in the files, and nothing cached.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzr {

class FileSystem;
class TextCodec;
namespace ini {
class ParsedFile;
struct Section;
}  // namespace ini

class IniFile {
 public:
  enum class Writes {
    // Every change replaces the file atomically and flushed: a kill or a power cut leaves the
    // old file or the new one. For settings, tasks and named scripts.
    Atomic,
    // Changes at the end of the file (the recorder's pattern) are written in place and not
    // flushed; a crash loses at most the frame in hand. For the scratch recording only.
    ScratchTail,
  };
  // A file up to this size is held whole in memory; a longer one (a long recording) is not:
  // only where its sections start, its last section, and the one section last read.
  static constexpr size_t kKeptWholeUpTo = size_t{1} << 20;
  // Touches no file. kept_whole_up_to: the size above which a file is not held whole.
  IniFile(FileSystem& files, TextCodec& codec, std::string path, Writes writes = Writes::Atomic,
          size_t kept_whole_up_to = kKeptWholeUpTo);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  // A value longer than 2047 bytes comes back cut to 2047, never inside a double-byte
  // character; missing file, section or key gives the default (without trailing spaces).
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& default_value);
  struct KeyRead {
    std::string key;
    std::string default_value;
  };
  // Several keys of one section, each as read_string gives it, from one look at the file.
  std::vector<std::string> read_strings(const std::string& section, const std::vector<KeyRead>& keys);
  // The integer that read_integer makes of a text read; nothing for a text it gives the default for.
  static std::optional<int32_t> to_integer(std::string text);
  static int32_t to_integer(std::string text, int32_t default_value);
  // Reads the string (default ""). A text of at least three characters that starts with "0x" or
  // "0X" is hexadecimal (up to 32 bits, read as signed: "0xFFFFFFFF" is -1); any other text goes
  // through the program's integer conversion (core/int_conv): "-5", "+5" and "007" are decimal,
  // "$10" and "x10" are hexadecimal as everywhere in the program, and empty or non-numeric text
  // ("12abc", "yes", "0x", "1.5"), or a decimal beyond int32, gives the default.
  int32_t read_integer(const std::string& section, const std::string& key, int32_t default_value);
  // Creates file and section when missing. A refusal throws AppError
  // "Unable to write to <path>" and leaves the file as it was; text that code page 936 cannot
  // hold throws AppError naming it. Writing the value a key already has touches nothing.
  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void write_integer(const std::string& section, const std::string& key, int32_t value);
  struct KeyWrite {
    std::string key;
    std::string value;
    // The key's line goes instead, as WritePrivateProfileString with no value does; nothing when
    // the key is not there.
    bool erase = false;
  };
  // Leaves the file as write_string (or the erase) of each key in turn would, after one look at
  // it, in one write.
  void write_strings(const std::string& section, const std::vector<KeyWrite>& values);
  struct Entry {
    std::string section;
    std::string key;
    std::string value;
    bool erase = false;  // as KeyWrite's
  };
  // The same for keys of several sections: the file as write_string of each entry in turn would
  // leave it, in one write (an atomic replace, except at the end of a scratch recording), so that
  // a kill leaves every entry or none and a refusal changes nothing.
  void write_entries(const std::vector<Entry>& entries);
  // The first section of that name and all its lines go; a missing file is left empty (as
  // Windows does); a refusal throws as a write does.
  void erase_section(const std::string& section);
  // Every section of the name `from` is named `to`, in place: its lines, their order and the
  // sections around it stay, in one write. Nothing happens when no section has that name; a
  // refusal throws as a write does, and so does a name the file cannot hold.
  void rename_section(const std::string& from, const std::string& to);
  // Every section name in file order, duplicates included, "[]" left out; no size cap.
  std::vector<std::string> read_section_names();

  // Called after a write that another program's hold on the file made go in place, without the
  // replace's safety (FileSystem::last_replace_in_place), so that the program can say so.
  std::function<void()> on_written_in_place;

  // How far back end_after_failure cuts at most, in bytes: well beyond a file system's
  // allocation unit (a cluster of 4 to 128 KB), which is what a cut must free to make room.
  static constexpr uint64_t kEndingReach = uint64_t{256} << 10;
  // For a scratch recording whose last write failed, maybe halfway: keeps its first `keep`
  // sections as they were last written (whatever the failed write left after them goes) and
  // ends the file with the section `section`, holding values(kept), kept being the number of
  // sections before it. Where the disk has no room for it, the section before goes too, and so
  // on, until it fits, no section is left or the cuts reach kEndingReach; the file then holds
  // exactly the sections kept. Returns the sections kept before the new one; nothing when it was
  // not written: the file could not be cut (it is then as it was), or no cut made room.
  std::optional<uint32_t> end_after_failure(uint32_t keep, const std::string& section,
                                            const std::function<std::vector<KeyWrite>(uint32_t kept)>& values);

 private:
  struct Index;
  struct Found;
  // Makes the index match the file: reads it anew unless its stamp and this process's write
  // count prove it unchanged. Where the stamp cannot tell alone, the file's identity is asked,
  // or, before a tail write, left to the write to check on its own handle.
  void sync(bool for_tail_write);
  // False when the write found another file than the one looked at, and wrote nothing.
  bool try_write_entries(const std::vector<Entry>& entries);
  bool try_erase_section(const std::string& section);
  bool try_rename_section(const std::string& from, const std::string& to);
  // The bytes of a name or value to write in the file's text (code page 936, or UTF-8 for a file
  // with a byte-order mark); AppError when code page 936 lacks a character.
  std::string encode_for_write(const std::string& utf8);
  // The same for a name to look up; nothing when the file cannot hold it.
  std::optional<std::string> encode_name(const std::string& utf8);
  std::string decode(std::string text);
  // Replaces the bytes [begin, end) of the file by `text` and brings the index along.
  // False when that file turned out to be another one (replaced since the look): nothing written.
  bool write_range(size_t begin, size_t end, const std::string& text);
  [[noreturn]] void refuse_write();
  // Long files: the table of sections and the last section, from reads of the file in pieces.
  // False when the file is no such file (UTF-16, no section line) or could not be read.
  bool load_large(uint64_t file_size);
  // Calls on_section with each section line's text offset and name, in file order.
  bool scan_sections(uint64_t file_size, const std::function<void(uint64_t, std::string_view)>& on_section);
  // A section of a long file that lies before its last one, read from the file (and kept until
  // another is read or the file changes).
  const ini::ParsedFile& read_section(uint32_t ordinal);
  // The first section of that folded name, wherever it is held; its file is null when none.
  Found find_section(const std::string& folded);
  // The same for a write: a section before the last one of a long file is only changed by a
  // whole rewrite, so the file is then read whole.
  const ini::Section* section_to_write(const std::string& folded);
  void read_whole();
  // A long file's table and window brought along after a change of its window.
  void follow_window(uint32_t first, const std::vector<std::string>& old_names);
  void make_large();
  FileSystem& files_;
  TextCodec& codec_;
  std::string path_;
  Writes writes_;
  size_t kept_whole_up_to_;
  std::unique_ptr<Index> index_;
};

}  // namespace qzr
