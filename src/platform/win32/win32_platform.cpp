#include "platform/win32/win32_platform.h"

#include "platform/win32/executable.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

Win32Platform::Win32Platform() : pump_(std::make_unique<Win32MessagePump>(clock_)) {}

std::string Win32Platform::executable_path() { return narrow(executable_file()); }

uint64_t Win32Platform::random_seed() {
  // The counter's low bits differ from run to run; the process id parts two runs in one tick.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<uint64_t>(counter.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32);
}

}  // namespace qzr::win32
