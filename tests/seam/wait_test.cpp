// The message pump and the wait on the real system: what ends a wait, what a wait leaves in
// the queue, and how WM_QUIT becomes the quit request. Times are asserted loosely: these
// machines are shared and busy, so "at once" means well inside the deadline.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "seam_support.h"

namespace qzr::seam {
namespace {

using win32::Win32Clock;
using win32::Win32MessagePump;

// A wait that must end early is given this long, so that ending "at once" is told apart from
// reaching the deadline even on a loaded machine.
constexpr double kLongDeadlineMs = 8000;

Win32MessagePump* g_quit_target = nullptr;

// A TIMERPROC is stdcall, which no lambda converts to.
void CALLBACK quit_from_timer(HWND, UINT, UINT_PTR, DWORD) { g_quit_target->quit(); }

class PumpWait : public ::testing::Test {
 protected:
  void SetUp() override { discard_pending(); }
  void TearDown() override { discard_pending(); }

  Win32Clock clock;
  Win32MessagePump pump{clock};
  CountingWindow window;
};

TEST_F(PumpWait, AMessagePostedDuringTheWaitEndsItAndStaysQueued) {
  double posted_at = 0;
  std::thread poster([&] {
    Sleep(50);
    posted_at = clock.now_ms();
    window.ping();
  });
  const double start = clock.now_ms();
  pump.wait_message_until(start + kLongDeadlineMs);
  const double woke = clock.now_ms();
  poster.join();
  ASSERT_GT(posted_at, 0);
  EXPECT_GE(woke, posted_at) << "the wait ended before anything was posted";
  EXPECT_LT(woke - start, kLongDeadlineMs / 2);
  EXPECT_TRUE(pending(CountingWindow::kPing)) << "the wait must not handle the message";
  EXPECT_EQ(window.pings(), 0);
}

TEST_F(PumpWait, AMessageAlreadySeenInTheQueueStillEndsTheWait) {
  window.ping();
  GetQueueStatus(QS_ALLINPUT);  // a look at the queue marks the message as seen
  const double start = clock.now_ms();
  pump.wait_message_until(start + kLongDeadlineMs);
  EXPECT_LT(clock.now_ms() - start, kLongDeadlineMs / 2);
  EXPECT_TRUE(pending(CountingWindow::kPing));
}

TEST_F(PumpWait, AMessageSentFromAnotherThreadEndsTheWaitAndThePumpDeliversIt) {
  bool answered = false;
  std::thread sender([&] {
    Sleep(50);
    DWORD_PTR result = 0;
    // Bounded, so that a wait that never delivers fails the test instead of hanging it.
    answered = SendMessageTimeoutW(window.hwnd(), CountingWindow::kPing, 0, 0, SMTO_NORMAL,
                                   20000, &result) != 0;
  });
  const double start = clock.now_ms();
  pump.wait_message_until(start + kLongDeadlineMs);
  const double woke = clock.now_ms() - start;
  pump.process_messages();
  sender.join();
  EXPECT_LT(woke, kLongDeadlineMs / 2);
  EXPECT_TRUE(answered);
  EXPECT_EQ(window.pings(), 1);
}

TEST_F(PumpWait, AQuietWaitEndsAtItsDeadlineNotBefore) {
  for (const double ms : {0.5, 3.0, 15.0, 40.0}) {
    SCOPED_TRACE(ms);
    for (int i = 0; i < 5; ++i) {
      const double start = clock.now_ms();
      const double deadline = start + ms;
      pump.wait_message_until(deadline);
      const double end = clock.now_ms();
      EXPECT_GE(end, deadline);
      EXPECT_LT(end - deadline, 1000) << "far past the deadline even for a busy machine";
    }
  }
  const double start = clock.now_ms();
  pump.wait_message_until(start - 5);  // a deadline already past returns at once
  EXPECT_LT(clock.now_ms() - start, 1000);
}

TEST_F(PumpWait, ATimerSignalLeftFromAnEarlierWaitDoesNotEndTheNextOne) {
  // A wait that a message ended leaves its timer set; once that has fired unwatched, the next
  // wait must still sleep on its own time, not wake at once and finish in short steps.
  std::thread poster([&] {
    Sleep(5);
    window.ping();
  });
  pump.wait_message_until(clock.now_ms() + 20);
  poster.join();
  discard_pending();
  Sleep(60);
  const auto before = pump.wait_state();
  const double start = clock.now_ms();
  pump.wait_message_until(start + 40);
  const double took = clock.now_ms() - start;
  const auto after = pump.wait_state();
  const long steps = (after.short_sleeps - before.short_sleeps) + (after.yields - before.yields);
  EXPECT_GE(took, 40);
  // The last stretch is a few milliseconds at most; the whole 40 ms in 1 ms slices is the fault.
  EXPECT_LT(steps, 15) << "took " << took << " ms";
}

TEST_F(PumpWait, DelayOfZeroOrLessHandlesNothing) {
  window.ping();
  const double start = clock.now_ms();
  for (const int ms : {0, -5, INT32_MIN}) delay(clock, pump, ms);
  EXPECT_LT(clock.now_ms() - start, 1000);
  EXPECT_EQ(window.pings(), 0);
  EXPECT_TRUE(pending(CountingWindow::kPing));
}

TEST_F(PumpWait, DelayHandlesEveryPendingMessageAndStillLastsItsTime) {
  for (int i = 0; i < 3; ++i) window.ping();
  int after_messages = 0;
  const double start = clock.now_ms();
  delay(clock, pump, 30, [&] {
    if (after_messages++ == 0) {
      EXPECT_EQ(window.pings(), 3) << "all of them in the first pass";
    }
  });
  EXPECT_GE(clock.now_ms() - start, 30);
  EXPECT_EQ(window.pings(), 3);
  EXPECT_GE(after_messages, 1);
}

TEST_F(PumpWait, EveryShortDelayHandlesAMessageQueuedBeforeIt) {
  // Waits of 1 to 3 ms are all last stretch: each must still look at the queue once. Under load a
  // wait may find its time already gone before it looks (the elapsed test comes first), so a
  // few may leave their message to the next wait; a wait that never looks leaves all of them.
  for (const int32_t ms : {1, 2, 3}) {
    SCOPED_TRACE(ms);
    int handled = 0;
    for (int i = 0; i < 20; ++i) {
      const int before = window.pings();
      window.ping();
      delay(clock, pump, ms);
      if (window.pings() > before) ++handled;
    }
    EXPECT_GE(handled, 15) << "of 20 short waits handled the message queued before them";
    pump.process_messages();
  }
}

TEST_F(PumpWait, WmQuitMetWhileHandlingBecomesTheQuitRequest) {
  window.ping();
  PostQuitMessage(0);
  window.ping();  // WM_QUIT still comes after every posted message
  pump.process_messages();
  EXPECT_TRUE(pump.quit_requested());
  EXPECT_EQ(window.pings(), 2);
  EXPECT_FALSE(pending(WM_QUIT)) << "kept as the flag, not re-posted";

  Watchdog watchdog(10000);
  pump.run_main_loop();  // the quit is already known
  EXPECT_FALSE(watchdog.fired()) << "the main loop did not see the quit request";
}

TEST_F(PumpWait, TheMainLoopEndsOnQuitFromAHandlerOrOnWmQuitFromAnotherThread) {
  {
    // quit() from a handler: a timer callback on this thread's queue.
    g_quit_target = &pump;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, quit_from_timer);
    Watchdog watchdog(10000);
    pump.run_main_loop();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(pump.quit_requested());
    EXPECT_FALSE(watchdog.fired());
  }
  discard_pending();
  {
    Win32MessagePump fresh(clock);
    const DWORD thread = GetCurrentThreadId();
    std::thread poster([thread] {
      Sleep(50);
      PostThreadMessageW(thread, WM_QUIT, 0, 0);
    });
    fresh.run_main_loop();
    poster.join();
    EXPECT_TRUE(fresh.quit_requested());
  }
}

}  // namespace
}  // namespace qzr::seam
