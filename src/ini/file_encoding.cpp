/*
 * Converts a file's bytes to the text the INI engine parses and back again. The byte-order mark
 * alone picks the encoding: decode_file strips it and turns UTF-16 into UTF-8, and encode_file
 * puts it back and reverses the conversion. The encoding and odd byte that decoding returns must
 * be handed back when encoding, or the file would change its form. Unpaired surrogates pass
 * through both directions, so even malformed UTF-16 survives a round trip.
 */
#include "ini/file_encoding.h"

#include <cstdint>

namespace qzr::ini {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Each further byte carries six bits: U+20AC becomes E2 82 AC. Surrogate values are not filtered
// out, which utf16_to_utf8 relies on.
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_unit(std::string& out, uint32_t unit, bool big_endian) {
  char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
  if (big_endian) {
    out += hi;
    out += lo;
  } else {
    out += lo;
    out += hi;
  }
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> uint32_t {
    auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  // A last single byte is left out here; decode_file keeps it in odd_byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    // The bound makes sure that a whole second unit follows. D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t next = unit(i + 2);
      if (next >= 0xDC00 && next < 0xE000) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    append_utf8(out, u);  // a lone surrogate keeps its three-byte form
  }
  return out;
}

// The UTF-16 units of UTF-8 text; a byte that starts no valid sequence stands for itself
// (U+0080..U+00FF) and clears *valid.
std::string utf8_to_utf16(std::string_view text, bool big_endian, bool* all_valid = nullptr) {
  if (all_valid) *all_valid = true;
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80                 ? 1
               : b >= 0xC2 && b <= 0xDF ? 2
               : b >= 0xE0 && b <= 0xEF ? 3
               : b >= 0xF0 && b <= 0xF4 ? 4
                                        : 0;
    uint32_t c = n == 4 ? b & 0x07 : n == 3 ? b & 0x0F : n == 2 ? b & 0x1F : b;
    // A sequence cut off by the end of the text is invalid, and the loop below then reads none of
    // its bytes.
    bool valid = n != 0 && i + n <= text.size();
    for (size_t k = 1; valid && k < n; ++k) {
      auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (t & 0x3F);
    }
    // Refuses overlong forms and values beyond U+10FFFF. Surrogates are let through on purpose,
    // since decoding produces them for unpaired units.
    if (valid && ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)))) valid = false;
    if (!valid) {
      if (all_valid) *all_valid = false;
      append_unit(out, b, big_endian);
      // Only one byte is consumed, so the next one is tried as a new start: a final E2 82 becomes
      // the two units 00E2 and 0082.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // The reverse of the pairing in utf16_to_utf8: 0x1F600 less 0x10000 is 0xF600, which splits
      // into D83D and DE00.
      append_unit(out, 0xD800 + ((c - 0x10000) >> 10), big_endian);
      append_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big_endian);
    } else {
      append_unit(out, c, big_endian);
    }
    i += n;
  }
  return out;
}

}  // namespace

bool is_unicode_text(std::string_view text) {
  bool valid = true;
  // The conversion is run just for its flag and the converted text is dropped; empty text counts
  // as valid.
  utf8_to_utf16(text, false, &valid);
  return valid;
}

DecodedFile decode_file(std::string bytes) {
  DecodedFile file;
  std::string_view view(bytes);
  if (view.starts_with(kUtf8Mark)) {
    file.encoding = FileEncoding::Utf8Bom;
    file.text = bytes.substr(kUtf8Mark.size());
  } else if (view.starts_with(kUtf16LeMark) || view.starts_with(kUtf16BeMark)) {
    const bool big_endian = view.starts_with(kUtf16BeMark);
    file.encoding = big_endian ? FileEncoding::Utf16BeBom : FileEncoding::Utf16LeBom;
    std::string_view units = view.substr(2);
    // For FF FE 41 00 0A the text is "A" and the odd byte is 0A.
    if (units.size() % 2) file.odd_byte = std::string(units.substr(units.size() - 1));
    file.text = utf16_to_utf8(units, big_endian);
  } else {
    // A file without a mark is taken as code page 936 whatever its bytes are. The move leaves view
    // unusable, so it must stay the last use of bytes.
    file.text = std::move(bytes);
  }
  return file;
}

std::string encode_file(FileEncoding encoding, std::string_view text, std::string_view odd_byte) {
  std::string out;
  switch (encoding) {
    case FileEncoding::Cp936:
      out = std::string(text);
      break;
    case FileEncoding::Utf8Bom:
      out.reserve(kUtf8Mark.size() + text.size());
      out.append(kUtf8Mark).append(text);
      break;
    case FileEncoding::Utf16LeBom:
      out.append(kUtf16LeMark).append(utf8_to_utf16(text, false));
      break;
    case FileEncoding::Utf16BeBom:
      out.append(kUtf16BeMark).append(utf8_to_utf16(text, true));
      break;
  }
  // Outside UTF-16, decode_file leaves the odd byte empty, so this adds nothing to such a file.
  return out.append(odd_byte);
}

// In UTF-16 an "A" is one byte of text but two in the file, so text offsets do not match there.
bool offsets_carry_over(FileEncoding encoding) {
  return encoding == FileEncoding::Cp936 || encoding == FileEncoding::Utf8Bom;
}

// A file offset is this size plus the text offset, provided offsets_carry_over holds for the
// encoding.
size_t mark_size(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Cp936: return 0;
    case FileEncoding::Utf8Bom: return kUtf8Mark.size();
    default: return 2;
  }
}

}  // namespace qzr::ini
