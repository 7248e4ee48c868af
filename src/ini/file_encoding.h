#pragma once
// The encodings an INI file may come in. Files without a byte-order mark hold code page 936
// bytes; Notepad and other editors also save UTF-8 and UTF-16 with a mark, and a file is written
// back in the encoding it was found in. The engine parses code page 936 files as they are and
// the others as UTF-8 text.
#include <string>
#include <string_view>

namespace qzr::ini {

enum class FileEncoding { Cp936, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedFile {
  FileEncoding encoding = FileEncoding::Cp936;
  // Code page 936 bytes for Cp936, UTF-8 for the others: the bytes after the mark for Utf8Bom,
  // the UTF-16 text converted for UTF-16 (an unpaired surrogate as its three-byte form, so that
  // writing back gives the same file).
  std::string text;
  // A last byte that makes no UTF-16 unit; written back after the text.
  std::string odd_byte;
};

DecodedFile decode_file(std::string bytes);
// The file's bytes for text in that encoding: the mark, then the text.
std::string encode_file(FileEncoding encoding, std::string_view text, std::string_view odd_byte);

// Whether text offsets are file offsets after the mark, so the end of the file can be written
// in place; UTF-16 files are always written whole.
bool offsets_carry_over(FileEncoding encoding);
size_t mark_size(FileEncoding encoding);
// Text that a UTF-16 file holds exactly: UTF-8, with unpaired surrogates in their three-byte form.
bool is_unicode_text(std::string_view text);
// The text is UTF-8 rather than code page 936.
inline bool is_unicode(FileEncoding encoding) { return encoding != FileEncoding::Cp936; }

}  // namespace qzr::ini
