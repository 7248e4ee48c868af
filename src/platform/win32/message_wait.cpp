#include "platform/win32/message_wait.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace qzr::win32 {
namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, Windows 10 1803 and later; older SDK headers lack it.
// Wine accepts it (as it accepts any flag) without changing how its timers wake.
constexpr DWORD kHighResolutionTimer = 0x00000002;
// A short plain sleep that ends within this of its time counts as precise.
constexpr double kFineSleepMs = 0.3;
constexpr double kProbeSleepMs = 0.1;
// How much earlier than the deadline a time-out is set to end, until its wakes have been
// measured.
constexpr double kInitialMarginMs = 1.0;
// Above the latest of the recent wakes but one, so that the wait nearly always ends before the
// deadline and its plain sleep, which wakes as precisely as a Sleep, ends it; at most this much
// (plus the time-out's rounding down to whole milliseconds), the longest a message that comes
// in the last stretch waits.
constexpr double kMarginCushionMs = 0.2;
constexpr double kMinMarginMs = 0.5;
constexpr double kMaxMarginMs = 2.0;
constexpr double kLongestTimerWaitMs = 3600.0 * 1000;
// Beside a busy thread on the same core a plain sleep under Wine wakes a slice of the scheduler
// late (3 to 4 ms here): Wine yields before it sleeps, and the yield puts the thread behind the
// busy one. When the median of the recent plain sleeps is this late, the short waits sleep on
// the timer, whose signal wakes the thread at once but only to the server's whole millisecond;
// a plain sleep every kSleepLookEveryMs tells when they no longer are (one that is not late is
// enough).
constexpr double kDelayedSleepMs = 1.0;
constexpr double kSleepLookEveryMs = 250;
// A timer signal this much before its time belongs to an earlier setting.
constexpr double kStaleSignalMs = 0.5;
int64_t to_100ns(double ms) { return std::max<int64_t>(1, static_cast<int64_t>(ms * 10000.0)); }

}  // namespace

MessageWait::MessageWait(Clock& clock) : clock_(clock) {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  high_resolution_ = timer_ != nullptr;
  if (!timer_) {
    // The ordinary timer wakes on the system tick: make the tick 1 ms instead of 15.6 ms.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    raised_resolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  }
  // Sleep takes whole milliseconds; the native call takes 100 ns units.
  FARPROC delay = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDelayExecution");
  nt_delay_execution_ = reinterpret_cast<NtDelayExecutionFn>(reinterpret_cast<void*>(delay));
  if (nt_delay_execution_) {
    // The better of two probes, so that one scheduling delay does not decide it.
    double best = INFINITY;
    for (int i = 0; i < 2; ++i) {
      const double start = clock_.now_ms();
      sleep_briefly(kProbeSleepMs);
      best = std::min(best, clock_.now_ms() - start - kProbeSleepMs);
    }
    fine_sleeps_ = best <= kFineSleepMs;
  }
  margin_ms_ = fine_sleeps_ ? kInitialMarginMs : 0;
}

MessageWait::~MessageWait() {
  if (timer_) CloseHandle(timer_);
  if (raised_resolution_) timeEndPeriod(1);
}

MessageWait::State MessageWait::state() const {
  return {high_resolution_, raised_resolution_, fine_sleeps_, margin_ms_,
          timer_waits_,     short_sleeps_,      yields_};
}

bool MessageWait::wait_until(double deadline_ms, bool queue_looked_at) {
  if (fine_sleeps_) return wait_with_timeouts(deadline_ms, queue_looked_at);
  const double due_ms = deadline_ms - margin_ms_;
  for (;;) {
    const double now = clock_.now_ms();
    if (!(due_ms - now > 0)) break;
    // A far deadline is waited for an hour at a time, within the range of the time-outs.
    const bool chunked = due_ms - now > kLongestTimerWaitMs;
    const Woke woke = wait_timer(chunked ? now + kLongestTimerWaitMs : due_ms);
    if (woke == Woke::kMessage) return true;
    if (woke == Woke::kDue && !chunked) break;
  }
  return finish(deadline_ms);
}

bool MessageWait::wait_with_timeouts(double deadline_ms, bool looked) {
  // Each call looks at the queue at least once, through the time-out or before the sleep,
  // unless its caller just did: a wait that is all last stretch must not leave a queued
  // message for the next one.
  for (;;) {
    const double start = clock_.now_ms();
    const double left = deadline_ms - start;
    if (!(left > 0)) return false;
    const double ahead = std::min(left - margin_ms_, kLongestTimerWaitMs);
    if (ahead < 1) {
      // A message that comes now waits for the deadline: a look at the queue costs as much as
      // this sleep.
      if (!looked && message_pending()) return true;
      ++short_sleeps_;
      // While plain sleeps wake late, the timer ends the wait, and every so often a plain sleep
      // looks again whether they still do.
      if (sleeps_delayed_ && start - slept_at_ms_ < kSleepLookEveryMs && sleep_on_timer(left)) return false;
      slept_at_ms_ = start;
      sleep_briefly(left);
      learn_sleep_lateness(clock_.now_ms() - deadline_ms);
      return false;
    }
    const DWORD timeout = static_cast<DWORD>(ahead);
    ++timer_waits_;
    looked = true;
    const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_TIMEOUT) return true;
    learn_lateness(clock_.now_ms() - start - timeout);
  }
}

MessageWait::Woke MessageWait::wait_timer(double due_ms) {
  const double ahead = due_ms - clock_.now_ms();
  if (!(ahead > 0)) return Woke::kDue;
  DWORD handles = 0;
  if (timer_ && armed_due_ms_ == due_ms) {
    // Still set for this time: the last wait ended on a message, and delay waits again for
    // the same deadline. Setting it costs a round trip to the server on Wine.
    handles = 1;
  } else if (timer_) {
    // Relative to now on the high-resolution clock, so that a change of the wall clock cannot
    // move it.
    LARGE_INTEGER due;
    due.QuadPart = -to_100ns(ahead);
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
      handles = 1;
      armed_due_ms_ = due_ms;
    }
  }
  // With the timer the time-out is only a backstop; without it, it is the wait itself.
  const DWORD timeout = static_cast<DWORD>(std::ceil(ahead)) + (handles ? 2 : 0);
  ++timer_waits_;
  const DWORD woke = MsgWaitForMultipleObjectsEx(handles, handles ? &timer_ : nullptr, timeout,
                                                 QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_OBJECT_0 + handles) return Woke::kMessage;
  armed_due_ms_ = -INFINITY;  // fired (an auto-reset timer: the wait took its signal) or failed
  const double late_ms = clock_.now_ms() - due_ms;
  if (woke == WAIT_OBJECT_0 && handles && late_ms < -kStaleSignalMs) {
    // Wine's SetWaitableTimer keeps the signal of an earlier setting that fired while nobody
    // waited (after a wait that a message ended); this wait has just taken it.
    return Woke::kEarly;
  }
  return Woke::kDue;
}

void MessageWait::learn_lateness(double late_ms) {
  lateness_[lateness_count_++ % kLatenessSamples] = late_ms;
  // The second latest of the recent wakes: one odd scheduling delay does not move the margin.
  const size_t n = std::min(lateness_count_, kLatenessSamples);
  std::array<double, kLatenessSamples> recent = lateness_;
  std::partial_sort(recent.begin(), recent.begin() + std::min<size_t>(n, 2), recent.begin() + n,
                    std::greater<>());
  const double late = recent[n >= 2 ? 1 : 0];
  margin_ms_ = std::clamp(late + kMarginCushionMs, kMinMarginMs, kMaxMarginMs);
}

bool MessageWait::finish(double deadline_ms) {
  for (;;) {
    // The clock first: once the deadline has passed, no look at the queue can delay us.
    const double left = deadline_ms - clock_.now_ms();
    if (!(left > 0)) return false;
    if (message_pending()) return true;
    ++yields_;
    SwitchToThread();
  }
}

void MessageWait::learn_sleep_lateness(double late_ms) {
  sleep_lateness_[sleep_lateness_count_++ % kSleepSamples] = late_ms;
  const size_t n = std::min(sleep_lateness_count_, kSleepSamples);
  std::array<double, kSleepSamples> recent = sleep_lateness_;
  std::nth_element(recent.begin(), recent.begin() + n / 2, recent.begin() + n);
  sleeps_delayed_ = late_ms > kDelayedSleepMs && recent[n / 2] > kDelayedSleepMs;
}

bool MessageWait::sleep_on_timer(double ms) {
  LARGE_INTEGER due;
  due.QuadPart = -to_100ns(ms);
  if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) return false;
  // The backstop beyond the time: a signal an earlier setting left ends the wait early, which
  // the caller's elapsed test sees.
  WaitForSingleObject(timer_, static_cast<DWORD>(std::ceil(ms)) + 50);
  return true;
}

void MessageWait::sleep_briefly(double ms) {
  LARGE_INTEGER interval;
  interval.QuadPart = -to_100ns(ms);
  nt_delay_execution_(FALSE, &interval);
}

bool MessageWait::message_pending() { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

}  // namespace qzr::win32
