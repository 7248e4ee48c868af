#include "platform/win32/clock.h"

#include <windows.h>

namespace qzr::win32 {

Win32Clock::Win32Clock() {
  // Both calls always succeed from Windows XP on.
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  ms_per_count_ = 1000.0 / static_cast<double>(frequency.QuadPart);
  origin_ = count.QuadPart;
}

double Win32Clock::now_ms() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart - origin_) * ms_per_count_;
}

}  // namespace qzr::win32
