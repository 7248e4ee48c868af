#pragma once
// A count of this process's writes per file path. Two IniFile objects on one file may write
// within one tick of the file system's clock and leave size and time as they were; the count
// still tells the other object that its index is old.
#include <cstdint>
#include <string>

namespace qzr::ini {

uint64_t write_generation(const std::string& path);
// Counts one more write and returns the new count.
uint64_t count_write(const std::string& path);

}  // namespace qzr::ini
