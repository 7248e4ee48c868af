#include "platform/wait.h"

#include "platform/clock.h"
#include "platform/pump.h"

namespace qzr {

void delay(Clock& clock, MessagePump& pump, int32_t ms,
           const std::function<void()>& after_messages) {
  const double start = clock.now_ms();
  const double deadline = start + ms;
  for (;;) {
    if (clock.now_ms() - start >= ms) return;
    pump.process_messages();
    if (after_messages) after_messages();
    // Sleep until the deadline or the next message, instead of polling every millisecond.
    if (clock.now_ms() - start >= ms) return;
    pump.wait_message_until(deadline);
  }
}

}  // namespace qzr
