#pragma once
// Code page 936 through glibc's iconv, for the headless backend and the native tests.
#include "platform/codec.h"

namespace qzr::headless {

// Holds no state between calls; each call opens its own conversion.
class IconvCodec : public TextCodec {
 public:
  std::optional<std::string> to_cp936(const std::string& utf8) override;
  std::string from_cp936(const std::string& bytes) override;
};

}  // namespace qzr::headless
