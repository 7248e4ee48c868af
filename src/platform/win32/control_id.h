#pragma once
// The child-window identifier of a named control: a stable hash of its name, so that another
// process (the end-to-end driver) can find "Edit_playt" without a table shared at run time.
#include <cstdint>
#include <string_view>

namespace qzr::win32 {

constexpr int control_id_for(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // 0x1000 .. 0xEFFF: clear of IDOK/IDCANCEL and of the identifiers Windows uses itself.
  return static_cast<int>(0x1000 + h % 0xE000);
}

}  // namespace qzr::win32
