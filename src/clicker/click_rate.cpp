#include "clicker/click_rate.h"

#include "core/text.h"

namespace qzr {

void ClickRate::add(double at_ms) {
  ++clicks_;
  recent_.push_back(at_ms);
  while (recent_.size() > 2 && recent_.front() < at_ms - kWindowMs) recent_.pop_front();
}

double ClickRate::per_second() const {
  if (recent_.size() < 2) return 0;
  const double span = recent_.back() - recent_.front();
  // Cycles in one instant (an interval of 0 on a clock that has not moved) have no rate yet.
  if (span <= 0) return 0;
  return (static_cast<double>(recent_.size()) - 1) * 1000.0 / span;
}

std::string click_rate_text(int64_t clicks, double per_second) {
  const std::string rate = fixed_point(per_second, per_second >= 100 ? 0 : per_second >= 10 ? 1 : 2);
  return "已点击 " + std::to_string(clicks) + " 次  " + rate + " 次/秒";
}

}  // namespace qzr
