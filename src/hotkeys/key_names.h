#pragma once
// Key names as stored in option.ini ("F5", "A", "7", "NumLock", ...) to virtual-key codes.
#include <cstdint>
#include <string>

namespace qzr {

// The result for a name that has no key. Not 0: "anykey" legitimately gives 0.
inline constexpr int32_t kNoKey = -1;

// The code of the first equal table name (exact, case-sensitive), else a single capital "A".."Z"
// gives its character code, else an integer 0..9 gives 48 plus its value; otherwise kNoKey.
int32_t key_to_vk(const std::string& name);

// Whether the program's integer conversion accepts the text.
bool is_int(const std::string& text);

}  // namespace qzr
