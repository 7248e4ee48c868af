#include "platform/win32/win32_platform.h"

#include "platform/win32/executable.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

Win32Platform::Win32Platform() : pump_(std::make_unique<Win32MessagePump>(clock_)) {}

std::string Win32Platform::executable_path() { return narrow(executable_file()); }

}  // namespace qzr::win32
