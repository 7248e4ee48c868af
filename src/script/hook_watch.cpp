#include "script/hook_watch.h"

#include <algorithm>

namespace qzr {

bool HookWatch::take(std::deque<Pending>& queue, const WitnessedInput& input) {
  auto it = std::find_if(queue.begin(), queue.end(), [&](const Pending& p) { return p.input == input; });
  if (it == queue.end()) return false;
  queue.erase(it);
  return true;
}

void HookWatch::witnessed(const WitnessedInput& input, double now_ms, int32_t frame) {
  ++witnessed_count_;
  if (!take(reported_, input)) witnessed_.push_back({input, now_ms, frame});
}

void HookWatch::reported(const WitnessedInput& input, double now_ms) {
  if (!take(witnessed_, input)) reported_.push_back({input, now_ms, 0});
}

std::optional<int32_t> HookWatch::dropped(double now_ms) {
  // A report the witness never matched (input it does not see) is no evidence either way.
  while (!reported_.empty() && now_ms - reported_.front().at > kGraceMs) reported_.pop_front();
  // Oldest first: the first one is the first to pass the grace.
  if (witnessed_.empty() || now_ms - witnessed_.front().at <= kGraceMs) return std::nullopt;
  const int32_t frame = witnessed_.front().frame;
  witnessed_.clear();
  reported_.clear();
  return frame;
}

void HookWatch::reset() {
  witnessed_.clear();
  reported_.clear();
}

}  // namespace qzr
