#include "platform/headless/virtual_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/backend.h"
#include "platform/headless/headless_timer.h"

namespace qzr::headless {

// A time already past is accepted: the action runs in the next pass, and the clock does not turn
// back.
void VirtualLoop::at(double at_ms, std::function<void()> action) {
  events_.emplace(std::make_pair(at_ms, next_event_++), std::move(action));
}

HeadlessTimer* VirtualLoop::due_timer(const std::vector<uint64_t>& fired_in_this_pass) const {
  HeadlessTimer* best = nullptr;
  for (HeadlessTimer* t : timers_) {
    if (!t->running() || t->due_ms() > now_) continue;
    // Compared by serial, not address: a timer created during the pass could reuse a destroyed
    // one's memory.
    if (std::find(fired_in_this_pass.begin(), fired_in_this_pass.end(), t->serial()) !=
        fired_in_this_pass.end())
      continue;
    if (!best || t->due_ms() < best->due_ms()) best = t;
  }
  return best;
}

void VirtualLoop::process_messages() {
  // Local to this call, so a nested call starts with an empty list.
  std::vector<uint64_t> fired;
  for (;;) {
    const bool event_due = !events_.empty() && events_.begin()->first.first <= now_;
    HeadlessTimer* timer = due_timer(fired);
    if (!event_due && !timer) return;
    if (event_due && (!timer || events_.begin()->first.first <= timer->due_ms())) {
      // Out of the queue before it runs: a nested loop inside it must not run it again.
      auto node = events_.extract(events_.begin());
      backend_.run(node.mapped());
    } else {
      fired.push_back(timer->serial());
      timer->fired_at(now_);
      // A copy: the handler may destroy its own timer.
      const std::function<void()> handler = timer->on_timer;
      backend_.run(handler);
    }
  }
}

std::optional<double> VirtualLoop::next_due() const {
  std::optional<double> next;
  if (!events_.empty()) next = events_.begin()->first.first;
  for (const HeadlessTimer* t : timers_) {
    if (t->running() && (!next || t->due_ms() < *next)) next = t->due_ms();
  }
  return next;
}

bool VirtualLoop::wait_message_until(double deadline_ms) {
  double target = deadline_ms;
  const auto next = next_due();
  if (next) target = std::min(target, *next);
  // An endless wait with nothing queued would never wake: leave the clock where it is.
  if (!std::isfinite(target)) return false;
  now_ = std::max(now_, target);
  // False when the next item falls exactly on the deadline: from 100 with deadline 150, an item at
  // 120 gives true, one at 150 false.
  return next && *next < deadline_ms;
}

void VirtualLoop::run_until(double at_ms) {
  while (now_ < at_ms) {
    process_messages();
    wait_message_until(at_ms);
  }
  // The loop ends once the clock reaches at_ms, so work due exactly then still needs this pass.
  process_messages();
}

void VirtualLoop::run_main_loop() {
  for (;;) {
    process_messages();
    if (quit_) return;
    const auto next = next_due();
    if (!next) return;
    wait_message_until(*next);
  }
}

bool VirtualLoop::run_main_loop_until(double limit_ms) {
  for (;;) {
    process_messages();
    // Tested before the limit, so a quit during the last pass still returns true.
    if (quit_) return true;
    if (now_ >= limit_ms) return false;
    wait_message_until(limit_ms);
  }
}

size_t VirtualLoop::running_timers() const {
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const HeadlessTimer* t) { return t->running(); }));
}

uint64_t VirtualLoop::add_timer(HeadlessTimer& timer) {
  timers_.push_back(&timer);
  return next_timer_++;
}

void VirtualLoop::remove_timer(HeadlessTimer& timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
}

void VirtualLoop::orphan_timers_of(uintptr_t form) {
  for (HeadlessTimer* t : timers_) {
    if (t->form() == form) t->orphan();
  }
}

void VirtualLoop::detach_timers() {
  for (HeadlessTimer* t : timers_) t->detach();
  timers_.clear();
}

}  // namespace qzr::headless
