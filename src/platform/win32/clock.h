#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace qzr::win32 {

// QueryPerformanceCounter for waits and timing.
class Win32Clock : public Clock {
 public:
  Win32Clock();
  double now_ms() override;

 private:
  int64_t origin_ = 0;  // counted from here, so the double keeps sub-microsecond precision
  double ms_per_count_ = 0;
};

}  // namespace qzr::win32
