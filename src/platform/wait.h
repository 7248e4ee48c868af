#pragma once
// The waits of the long activities: they keep the window thread responsive while they wait.
#include <cstdint>
#include <functional>

namespace qzr {

class Clock;
class MessagePump;

// Waits until at least ms milliseconds have passed since from_ms (Clock::now_ms), handling all
// pending messages in every pass. The elapsed test comes first, so a zero or negative ms returns
// at once without handling any message. after_messages, when set, runs after each handling of
// the messages.
void delay_from(Clock& clock, MessagePump& pump, double from_ms, int32_t ms,
                const std::function<void()>& after_messages = {});

// delay_from from now.
void delay(Clock& clock, MessagePump& pump, int32_t ms, const std::function<void()>& after_messages = {});

// Where the waits of a loop count from, so that the loop's own work between two waits (a
// pointer move, a file write, a click) does not stretch its period: from where the previous
// wait was due, as long as that is at most a share of a wait ago (half, unless told). Later
// than that (a pause, a nested activity, a slow step) the wait counts from now, as a plain
// delay does, so a late step is never followed by a burst.
class Pace {
 public:
  explicit Pace(double behind_share = 0.5) : behind_share_(behind_share) {}
  // The start of a wait of ms asked for at now_ms.
  double start(double now_ms, int32_t ms);
  // The next wait counts from its own start.
  void reset() { has_due_ = false; }

 private:
  double behind_share_;
  bool has_due_ = false;
  double due_ms_ = 0;
};

}  // namespace qzr
