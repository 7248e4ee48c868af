#pragma once
#include <cstdint>

namespace qzr {

// Time as the program sees it. The headless backend runs a virtual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic high-resolution time in milliseconds; the origin is arbitrary.
  virtual double now_ms() = 0;
};

}  // namespace qzr
