#pragma once
// The waits of the long activities: they keep the window thread responsive while they wait.
#include <cstdint>
#include <functional>

namespace qzr {

class Clock;
class MessagePump;

// Waits until at least ms milliseconds have passed, handling all pending messages in every
// pass. The elapsed test comes first, so a zero or negative ms returns at once without
// handling any message. after_messages, when set, runs after each handling of the messages
// (the click loop's stop test throws from there).
void delay(Clock& clock, MessagePump& pump, int32_t ms,
           const std::function<void()>& after_messages = {});

}  // namespace qzr
