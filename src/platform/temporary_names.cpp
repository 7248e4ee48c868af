/*
 * Builds a temporary file's name from its target's and recognises such names later. Both functions
 * take the layout from the same constants, so changing one orphans files already written.
 */
#include "platform/temporary_names.h"

namespace qzr {

namespace {

constexpr std::string_view kMarker = ".~qzr";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kDigits = 16;

}  // namespace

std::string temporary_name(const std::string& target, uint64_t random) {
  static const char kHex[] = "0123456789abcdef";
  std::string name = target;
  name += kMarker;
  // Highest digit first with leading zeros kept: 0xAB gives fourteen zeros, then "ab".
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(random >> shift) & 0xF];
  name += kSuffix;
  return name;
}

bool is_temporary_name(std::string_view name) {
  // 5 + 16 + 4 = 25 characters.
  const size_t tail = kMarker.size() + kDigits + kSuffix.size();
  // A target's name precedes the marker.
  if (name.size() <= tail || !name.ends_with(kSuffix)) return false;
  std::string_view part = name.substr(name.size() - tail);
  if (!part.starts_with(kMarker)) return false;
  for (char c : part.substr(kMarker.size(), kDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace qzr
