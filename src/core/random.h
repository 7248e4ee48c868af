#pragma once
// A small seeded generator (splitmix64) with unbiased draws from a range: the same seed gives
// the same draws on every compiler and library, so tests on the virtual clock are exact.
#include <cstdint>

namespace qzr {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform over [lo, hi], both included; lo when hi < lo.
  int64_t between(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    // Draws from the top short stretch that a whole number of spans does not fill are drawn
    // again, so that every value is equally likely.
    const uint64_t limit = span == 0 ? 0 : UINT64_MAX - UINT64_MAX % span;
    uint64_t r = next();
    if (span != 0)
      while (r >= limit) r = next();
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + (span == 0 ? r : r % span));
  }

 private:
  uint64_t state_;
};

}  // namespace qzr
