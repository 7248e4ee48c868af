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

  // The elapsed test comes first: an event due exactly at the deadline is left to the caller.
  EXPECT_EQ(log, (Log{"pass@100", "a@105", "b@105", "pass@105", "c@112", "pass@112"}));
  EXPECT_EQ(platform.now(), 120);
  EXPECT_EQ(platform.clock().tick_ms(), 120u);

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
      {20, 30, {"pass@0", "start@5", "inner-event@10", "end@35", "pass@35"}, 35},
      // It ends before: the outer wait goes on to its own deadline.
      {50, 10, {"pass@0", "start@5", "inner-event@10", "end@15", "pass@15", "late-event@40",
                "pass@40"}, 50},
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

}  // namespace
}  // namespace qzr::headless
