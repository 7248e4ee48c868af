#include "platform/wait.h"

#include "platform/clock.h"
#include "platform/pump.h"

namespace qzr {

void delay_from(Clock& clock, MessagePump& pump, double from_ms, int32_t ms,
                const std::function<void()>& after_messages) {
  const double deadline = from_ms + ms;
  for (;;) {
    if (clock.now_ms() - from_ms >= ms) return;
    // The wait ends at once on a message already queued; one that finds the queue quiet until
    // the deadline leaves nothing to handle, and each look at the queue costs a round trip to
    // the system.
    if (pump.wait_message_until(deadline)) {
      pump.process_messages();
      if (after_messages) after_messages();
    }
  }
}

void delay(Clock& clock, MessagePump& pump, int32_t ms, const std::function<void()>& after_messages) {
  delay_from(clock, pump, clock.now_ms(), ms, after_messages);
}

double Pace::start(double now_ms, int32_t ms) {
  double from = now_ms;
  if (has_due_ && ms > 0 && now_ms >= due_ms_ && now_ms - due_ms_ <= ms * behind_share_) from = due_ms_;
  has_due_ = ms > 0;
  due_ms_ = from + ms;
  return from;
}

}  // namespace qzr
