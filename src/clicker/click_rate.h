#pragma once
// What a click run has done, as its label shows it: the cycles made and the rate they came at,
// measured on the clock over the last second, not worked out from the interval.
#include <cstdint>
#include <deque>
#include <string>

namespace qzr {

class ClickRate {
 public:
  static constexpr double kWindowMs = 1000;

  // A cycle made its first press at at_ms (Clock::now_ms), no earlier than the one before.
  void add(double at_ms);
  int64_t clicks() const { return clicks_; }
  // Cycles a second between the first and the last of the cycles of the last second before
  // the latest one; from the last two cycles when the second before the latest holds no other
  // (intervals of a second or more); 0 before the second cycle.
  double per_second() const;

 private:
  int64_t clicks_ = 0;
  // The cycles of the window before the latest, and always the one before it.
  std::deque<double> recent_;
};

// "已点击 N 次  R 次/秒": R as a whole number from 100 up, with one decimal from 10, with two
// below.
std::string click_rate_text(int64_t clicks, double per_second);

}  // namespace qzr
