#pragma once
#include <windows.h>

#include <array>
#include <cmath>

#include "platform/clock.h"

namespace qzr::win32 {

// Sleeps until the thread's queue holds a message or the clock reaches a deadline, to a
// fraction of a millisecond and without burning the CPU.
//
// The message-aware wait (MsgWaitForMultipleObjectsEx on a waitable timer) wakes late by an
// amount that depends on the system: Windows' high-resolution timer is close; under Wine, whose
// server runs every timed wait, it wakes up to a millisecond late, now and then more. Where
// short plain sleeps are precise (on Wine they are a select() inside the process), the timer is
// set early by what its recent wakes overshot plus a cushion, and the rest is slept in short
// slices with a look at the queue between them. Elsewhere the timer is set to the deadline
// itself and an early wake is finished by yielding.
class MessageWait {
 public:
  explicit MessageWait(Clock& clock);
  ~MessageWait();
  MessageWait(const MessageWait&) = delete;
  MessageWait& operator=(const MessageWait&) = delete;

  // Returns when a message is pending (posted, sent, input, timer, paint; also one that was
  // already there) or when the clock has reached deadline_ms. Handles no message.
  void wait_until(double deadline_ms);

  // What the wait runs on and has learnt, for the benchmark's report.
  struct State {
    bool high_resolution_timer = false;
    bool raised_timer_resolution = false;  // timeBeginPeriod(1) for our lifetime
    bool fine_sleeps = false;              // a 0.1 ms plain sleep ends within 0.3 ms
    double margin_ms = 0;                  // how early the timer is set
    long timer_waits = 0;                  // message-aware waits on the timer
    long short_sleeps = 0;                 // plain sleeps of the last stretch
    long yields = 0;                       // yields of the last stretch
  };
  State state() const;

 private:
  enum class Woke { kMessage, kDue, kEarly };
  // Sleeps on the timer and the queue until due_ms.
  Woke wait_timer(double due_ms);
  // The last stretch, which the timer would overshoot.
  void finish(double deadline_ms);
  void sleep_briefly(double ms);
  void learn_lateness(double late_ms);
  static bool message_pending();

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
  long timer_waits_ = 0;
  long short_sleeps_ = 0;
  long yields_ = 0;
};

}  // namespace qzr::win32
