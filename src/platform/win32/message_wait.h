#pragma once
#include <windows.h>

#include <array>
#include <cmath>

#include "platform/clock.h"

namespace qzr::win32 {

// Sleeps until the thread's queue holds a message or the clock reaches a deadline, to a
// fraction of a millisecond and without burning the CPU.
//
// The message-aware wait wakes late by an amount that depends on the system. Windows'
// high-resolution waitable timer is close: the timer is set to the deadline and an early wake
// is finished by yielding. Where short plain sleeps are precise (under Wine they are a select()
// inside the process, while every message-aware wait is a round trip to the server, as costly
// as a whole plain sleep), one wait with a time-out in whole milliseconds set to end early by
// what the recent ones overshot, then one plain sleep to the deadline, with no look at the
// queue between: two wakes a wait. A message that comes in that last stretch (under 3 ms)
// waits for the deadline, as in a Sleep(1) polling loop.
class MessageWait {
 public:
  explicit MessageWait(Clock& clock);
  ~MessageWait();
  MessageWait(const MessageWait&) = delete;
  MessageWait& operator=(const MessageWait&) = delete;

  // Returns when a message is pending (posted, sent, input, timer, paint; also one that was
  // already there) or when the clock has reached deadline_ms. Handles no message. False when it
  // reached the deadline without a message.
  // queue_looked_at: the caller has just found the queue empty.
  bool wait_until(double deadline_ms, bool queue_looked_at = false);

  // What the wait runs on and has learnt, for the benchmark's report.
  struct State {
    bool high_resolution_timer = false;
    bool raised_timer_resolution = false;  // timeBeginPeriod(1) for our lifetime
    bool fine_sleeps = false;              // a 0.1 ms plain sleep ends within 0.3 ms
    double margin_ms = 0;                  // how early the wait is set to end
    long timer_waits = 0;                  // message-aware waits on the timer
    long short_sleeps = 0;                 // sleeps of the last stretch
    long yields = 0;                       // yields of the last stretch
  };
  State state() const;

  // Whether the thread's queue holds a message (any kind, seen before or not). Asked of the
  // queue's status, not by a look that takes none: under Wine an empty PeekMessage and a wait
  // of no time both yield the processor, and beside a busy thread on the same core a yield
  // costs a whole slice of the scheduler (3 to 4 ms here), where this costs a round trip.
  static bool message_pending();

 private:
  enum class Woke { kMessage, kDue, kEarly };
  // Sleeps on the timer and the queue until due_ms.
  Woke wait_timer(double due_ms);
  // The last stretch, which the timer would overshoot.
  bool finish(double deadline_ms);
  // Where plain sleeps are precise: time-outs, then one plain sleep.
  bool wait_with_timeouts(double deadline_ms, bool looked);
  void sleep_briefly(double ms);
  // The short wait on the timer instead; false where the timer cannot be set.
  bool sleep_on_timer(double ms);
  void learn_lateness(double late_ms);
  void learn_sleep_lateness(double late_ms);

  Clock& clock_;
  HANDLE timer_ = nullptr;
  double armed_due_ms_ = -INFINITY;  // the time the timer is set for, while it has not fired
  bool high_resolution_ = false;
  bool raised_resolution_ = false;
  bool fine_sleeps_ = false;
  using NtDelayExecutionFn = LONG(WINAPI*)(BOOLEAN, PLARGE_INTEGER);
  NtDelayExecutionFn nt_delay_execution_ = nullptr;

  static constexpr size_t kLatenessSamples = 64;
  std::array<double, kLatenessSamples> lateness_{};
  size_t lateness_count_ = 0;
  double margin_ms_ = 0;
  static constexpr size_t kSleepSamples = 8;
  std::array<double, kSleepSamples> sleep_lateness_{};
  size_t sleep_lateness_count_ = 0;
  bool sleeps_delayed_ = false;
  double slept_at_ms_ = -INFINITY;  // the last plain sleep of a short wait
  long timer_waits_ = 0;
  long short_sleeps_ = 0;
  long yields_ = 0;
};

}  // namespace qzr::win32
