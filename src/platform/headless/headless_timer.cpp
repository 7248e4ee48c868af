/*
 * Keeps one timer's due time on the loop's virtual clock; the loop knows the timer from
 * construction until destruction.
 */
#include "platform/headless/headless_timer.h"

#include "platform/headless/backend.h"

namespace qzr::headless {

namespace {
constexpr double kTimerMinimumMs = 10;  // USER_TIMER_MINIMUM
}  // namespace

HeadlessTimer::HeadlessTimer(Backend& backend, uintptr_t form, int interval_ms, bool enabled)
    : backend_(backend), form_(form), interval_ms_(interval_ms),
      serial_(backend.loop.add_timer(*this)) {
  set_enabled(enabled);
}

HeadlessTimer::~HeadlessTimer() {
  // A detached timer must not touch the loop again.
  if (!detached_) backend_.loop.remove_timer(*this);
}

// An interval of 3 enabled at 100 falls due at 110.
double HeadlessTimer::period_ms() const {
  return interval_ms_ < kTimerMinimumMs ? kTimerMinimumMs : interval_ms_;
}

void HeadlessTimer::restart() { due_ms_ = backend_.loop.now() + period_ms(); }

void HeadlessTimer::set_enabled(bool enabled) {
  // Enabling a running timer again must not push its due time back.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) restart();
}

void HeadlessTimer::set_interval_ms(int ms) {
  interval_ms_ = ms;
  if (enabled_) restart();
}

void HeadlessTimer::fired_at(double now_ms) { due_ms_ = now_ms + period_ms(); }

}  // namespace qzr::headless
