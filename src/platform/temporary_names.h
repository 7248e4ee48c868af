#pragma once
// Names of the temporary files that an atomic replace writes beside its target. They carry a
// random part, so two processes (or a process that meets a name left by a killed one with the
// same process id) never pick the same name, and a fixed form, so that we remove only our own.
#include <cstdint>
#include <string>
#include <string_view>

namespace qzr {

// "<target>.~qzr<16 hex digits>.tmp" for the random value.
std::string temporary_name(const std::string& target, uint64_t random);
// A file name (no folder) of that form.
bool is_temporary_name(std::string_view name);

}  // namespace qzr
