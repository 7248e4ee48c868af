#pragma once
// Code page 936 through the Windows API's conversion tables (present whatever the locale).
#include "platform/codec.h"

namespace qzr::win32 {

class Win32Codec : public TextCodec {
 public:
  std::optional<std::string> to_cp936(const std::string& utf8) override;
  std::string from_cp936(const std::string& bytes) override;
};

}  // namespace qzr::win32
