#pragma once
// Where the running executable is: the program's folder holds its data and its hook libraries.
#include <string>

namespace qzr::win32 {

// The full path of the running executable ("" if Windows cannot tell).
std::wstring executable_file();
// Its folder, with a trailing backslash.
std::wstring executable_folder();

}  // namespace qzr::win32
