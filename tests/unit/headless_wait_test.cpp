// The portable wait on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/headless/headless_platform.h"
#include "platform/wait.h"

namespace qzr::headless {
namespace {

using Log = std::vector<std::string>;

class DelayTest : public ::testing::Test {
 protected:
  void wait(int32_t ms, const std::function<void()>& after_messages = {}) {
    delay(platform.clock(), platform.pump(), ms, after_messages);
  }
  // Writes "what@time", so a test states what happened when.
  void note(const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "@%g", platform.now());
    log.push_back(what + at);
  }
  std::function<void()> noting(const std::string& what) {
    return [this, what] { note(what); };
  }

  HeadlessPlatform platform{"/nonexistent/QZR.exe"};
  std::vector<std::string> log;
};

TEST(Delay, ZeroOrNegativeWaitReturnsAtOnceWithoutHandlingAPendingEvent) {
  for (const int32_t ms : {0, -1, -1000, INT32_MIN}) {
    SCOPED_TRACE(ms);
    HeadlessPlatform p{"/nonexistent/QZR.exe"};
    int events = 0, passes = 0;
    p.at(0, [&] { ++events; });
    delay(p.clock(), p.pump(), ms, [&] { ++passes; });
    EXPECT_EQ(events, 0);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(p.now(), 0);
    p.run_until(0);
    EXPECT_EQ(events, 1) << "the event was pending all along";
  }
}

TEST_F(DelayTest, ReturnsAtItsDeadlineHandlingEveryEventDueOnTheWayAtItsTime) {
  platform.run_until(100);
  platform.at(105, noting("a"));
  platform.at(105, noting("b"));
  platform.at(112, noting("c"));
  platform.at(120, noting("at-deadline"));
  platform.at(125, noting("later"));

  wait(20, noting("pass"));

  // A pass runs when a message is due (a look at a quiet queue would only cost a round trip to
  // the system); the elapsed test comes first: an event due exactly at the deadline is left to
  // the caller.
  EXPECT_EQ(log, (Log{"a@105", "b@105", "pass@105", "c@112", "pass@112"}));
  EXPECT_EQ(platform.now(), 120);
  EXPECT_EQ(platform.clock().now_ms(), 120);

  log.clear();
  platform.run_until(130);
  EXPECT_EQ(log, (Log{"at-deadline@120", "later@125"}));
}

TEST(Delay, ANestedWaitMovesTheClockForTheOuterWait) {
  struct Case {
    int32_t outer_ms;
    int32_t inner_ms;
    Log expected;
    double returns_at;
  };
  const Case cases[] = {
      // The nested wait ends past the outer deadline: the outer wait returns at once.
      {20, 30, {"start@5", "inner-event@10", "end@35", "pass@35"}, 35},
      // It ends before: the outer wait goes on to its own deadline.
      {50, 10, {"start@5", "inner-event@10", "end@15", "pass@15", "late-event@40", "pass@40"}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer_ms);
    HeadlessPlatform p{"/nonexistent/QZR.exe"};
    Log log;
    auto noting = [&](const std::string& what) {
      return [&, what] { log.push_back(what + "@" + std::to_string(static_cast<int>(p.now()))); };
    };
    p.at(5, [&] {
      noting("start")();
      delay(p.clock(), p.pump(), c.inner_ms);
      noting("end")();
    });
    p.at(10, noting("inner-event"));
    p.at(40, noting("late-event"));

    delay(p.clock(), p.pump(), c.outer_ms, noting("pass"));

    // The event that waits ran once although its nested wait pumped the queue it came from.
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(p.now(), c.returns_at);
  }
}

TEST_F(DelayTest, ATimerFiresEveryIntervalDuringALongWait) {
  auto form = platform.ui().create_form({});
  auto timer = platform.ui().create_timer(*form, 100, true);
  timer->on_timer = noting("tick");

  wait(1000);

  EXPECT_EQ(log, (Log{"tick@100", "tick@200", "tick@300", "tick@400", "tick@500", "tick@600",
                      "tick@700", "tick@800", "tick@900"}));
  EXPECT_EQ(platform.now(), 1000);
}

TEST_F(DelayTest, SilentAbortFromTheStopTestEndsTheWaitAndLeavesLaterEventsQueued) {
  for (const double t : {10, 30, 50}) platform.at(t, noting("event"));
  auto stop_from_30 = [&] {
    if (platform.now() >= 30) throw SilentAbort();
  };

  EXPECT_THROW(wait(100, stop_from_30), SilentAbort);

  EXPECT_EQ(log, (Log{"event@10", "event@30"}));
  EXPECT_EQ(platform.now(), 30);
  platform.run_until(60);
  EXPECT_EQ(log.back(), "event@50");
}

TEST_F(DelayTest, AnErrorInAnEventGoesToTheErrorReportAndTheWaitGoesOn) {
  platform.at(5, [] { throw AppError("磁盘已满"); });
  platform.at(6, [] { throw SilentAbort(); });
  platform.at(10, noting("next"));

  wait(20);

  EXPECT_EQ(platform.reported_errors(), std::vector<std::string>{"磁盘已满"});
  EXPECT_EQ(log, Log{"next@10"});
  EXPECT_EQ(platform.now(), 20);
}

TEST_F(DelayTest, AnEventPendingAtTheStartIsHandledAtOnce) {
  platform.at(0, noting("pending"));
  wait(20, noting("pass"));
  EXPECT_EQ(log, (Log{"pending@0", "pass@0"}));
  EXPECT_EQ(platform.now(), 20);
}

TEST_F(DelayTest, DelayFromAnEarlierStartEndsThatLongAfterIt) {
  platform.run_until(100);
  delay_from(platform.clock(), platform.pump(), 95, 20);
  EXPECT_EQ(platform.now(), 115);
  delay_from(platform.clock(), platform.pump(), 90, 20);  // already over: no wait
  EXPECT_EQ(platform.now(), 115);
}

TEST(PaceTest, AWaitCountsFromThePreviousDueTimeWhileTheLoopKeepsUp) {
  struct Case {
    const char* what;
    double first_at, second_at;  // when the two waits are asked for
    int32_t first_ms, second_ms;
    double second_from;  // where the second one counts from
  };
  const Case cases[] = {
      {"no work between the waits", 0, 20, 20, 20, 20},
      {"work of 0.6 ms between", 0, 20.6, 20, 20, 20},
      {"work of half a wait", 0, 30, 20, 20, 20},
      {"a slower step: counts from now", 0, 30.5, 20, 20, 30.5},
      {"the speed changed: the new wait from the old due time", 0, 20.4, 20, 2, 20},
      {"after a wait of no time: from now", 0, 5, 0, 20, 5},
      {"a wait of no time: from now", 0, 20.3, 20, 0, 20.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pace pace;
    EXPECT_EQ(pace.start(c.first_at, c.first_ms), c.first_at) << "the first wait counts from now";
    EXPECT_EQ(pace.start(c.second_at, c.second_ms), c.second_from);
  }
}

TEST(PaceTest, AWholeIntervalBehindIsMadeUpWhenToldSo) {
  Pace pace(1.0);
  pace.start(0, 1);
  EXPECT_EQ(pace.start(2.0, 1), 1) << "one interval behind: counts from the due time";
  EXPECT_EQ(pace.start(3.5, 1), 3.5) << "more than that: from now";
}

TEST(PaceTest, ResetMakesTheNextWaitCountFromNow) {
  Pace pace;
  pace.start(0, 20);
  pace.reset();
  EXPECT_EQ(pace.start(20.5, 20), 20.5);
}

}  // namespace
}  // namespace qzr::headless
