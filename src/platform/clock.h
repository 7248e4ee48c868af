#pragma once
#include <cstdint>

namespace qzr {

// Time as the program sees it. The headless backend runs a virtual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // The system's 32-bit millisecond tick count, wrapping.
  virtual uint32_t tick_ms() = 0;
  // Monotonic high-resolution time in milliseconds; the origin is arbitrary.
  virtual double now_ms() = 0;
};

}  // namespace qzr
