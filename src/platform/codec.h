#pragma once
// Conversion between the program's UTF-8 text and the code page 936 bytes of its data files.
#include <optional>
#include <string>

namespace qzr {

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  // Nothing when the text holds a character that code page 936 cannot represent.
  virtual std::optional<std::string> to_cp936(const std::string& utf8) = 0;
  // Bytes that are not valid code page 936 become U+FFFD rather than being dropped.
  virtual std::string from_cp936(const std::string& bytes) = 0;
};

}  // namespace qzr
