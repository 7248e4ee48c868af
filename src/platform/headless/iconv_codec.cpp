#include "platform/headless/iconv_codec.h"

#include <iconv.h>

#include <cerrno>

namespace qzr::headless {

namespace {

bool is_ascii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Owns one iconv descriptor.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Conversion() {
    if (ok()) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts what it can; stops at the first byte it cannot convert and says why.
  // Returns 0 when everything was converted, else the errno of the stop.
  int run(const char*& in, size_t& in_left, std::string& out) {
    char buffer[4096];
    while (in_left > 0) {
      char* in_ptr = const_cast<char*>(in);
      char* out_ptr = buffer;
      size_t out_left = sizeof buffer;
      size_t r = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out.append(buffer, static_cast<size_t>(out_ptr - buffer));
      in = in_ptr;
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return errno;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> IconvCodec::to_cp936(const std::string& utf8) {
  if (is_ascii(utf8)) return utf8;
  Conversion conv("CP936", "UTF-8");
  if (!conv.ok()) return std::nullopt;
  const char* in = utf8.data();
  size_t left = utf8.size();
  std::string out;
  // No transliteration and no replacement: a character without a code makes the text unwritable.
  if (conv.run(in, left, out) != 0) return std::nullopt;
  return out;
}

std::string IconvCodec::from_cp936(const std::string& bytes) {
  if (is_ascii(bytes)) return bytes;
  Conversion conv("UTF-8", "CP936");
  std::string out;
  if (!conv.ok()) return out;
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    int error = conv.run(in, left, out);
    if (error == 0) break;
    // An invalid or cut-off sequence: one replacement character for its first byte, go on.
    out += "\xEF\xBF\xBD";
    ++in;
    --left;
  }
  return out;
}

}  // namespace qzr::headless
