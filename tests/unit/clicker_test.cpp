// The click loop: kinds, intervals, the fixed position, and stopping it.
#include <gtest/gtest.h>

#include "clicker/click_kinds.h"
#include "clicker/click_loop.h"
#include "core/errors.h"
#include "script_fixture.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

class Clicker : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    start();
  }
  bool click_start() { return press(0, 120); }
  bool click_stop() { return press(0, 121); }
  void stop_at(double ms) {
    platform().at(ms, [this] { click_stop(); });
  }
  std::vector<double> times_of(uint32_t button) {
    std::vector<double> out;
    for (const auto& b : platform().button_events())
      if (b.button == button) out.push_back(b.at_ms);
    return out;
  }
};

// The index of the list item with that label.
template <typename Choice, size_t N>
int index_of(const Choice (&choices)[N], const std::string& label) {
  for (size_t i = 0; i < N; ++i)
    if (label == choices[i].label) return static_cast<int>(i);
  ADD_FAILURE() << "no choice " << label;
  return -1;
}

TEST(ClickTables, KindsAndIntervalUnits) {
  const std::pair<const char*, std::vector<uint32_t>> kinds[] = {
      {"单击鼠标左键", {kLeftDown, kLeftUp}},
      {"双击鼠标左键", {kLeftDown, kLeftUp, kLeftDown, kLeftUp}},
      {"单击鼠标右键", {kRightDown, kRightUp}},
      {"双击鼠标右键", {kRightDown, kRightUp, kRightDown, kRightUp}},
  };
  for (const auto& [label, events] : kinds) EXPECT_EQ(click_events(index_of(kClickKinds, label)), events) << label;
  // Nothing chosen, or an index past the kinds.
  for (int kind : {-1, 4}) EXPECT_TRUE(click_events(kind).empty()) << kind;
  const std::tuple<const char*, const char*, int32_t> intervals[] = {
      {"毫秒", "250", 250},          {"秒", "2", 2000},          {"分", "1", 60000},
      {"毫秒", "0", 0},              {"分", "35791", 2147460000}, {"分", "35792", INT32_MAX},
      {"秒", "2147484", INT32_MAX}, {"秒", "-2147484", INT32_MIN}, {"毫秒", "2147483647", INT32_MAX},
  };
  for (const auto& [unit, number, ms] : intervals)
    EXPECT_EQ(click_interval_ms(index_of(kIntervalUnits, unit), number), ms) << number << unit;
  // No unit chosen: milliseconds.
  EXPECT_EQ(click_interval_ms(-1, "250"), 250);
  EXPECT_THROW(click_interval_ms(index_of(kIntervalUnits, "毫秒"), ""), AppError);
  EXPECT_THROW(click_interval_ms(index_of(kIntervalUnits, "秒"), "99999999999"), AppError);
}

TEST_F(Clicker, DefaultsClickLeftAtOnceThenEverySecondUntilStopped) {
  platform().set_cursor({300, 200});
  stop_at(3500);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 1000, 2000, 3000}));
  EXPECT_EQ(times_of(kLeftUp), (std::vector<double>{0, 1000, 2000, 3000}));
  EXPECT_FALSE(window().clicker().clicking());
  EXPECT_EQ(platform().now(), 3500);
  EXPECT_TRUE(platform().pointer_moves().empty());
}

TEST_F(Clicker, SecondsAndDoubleRightClicks) {
  platform().select(control("CB_s"), 1);
  platform().user_set_text(control("E_delay"), "2");
  platform().select(control("CB_me"), 3);
  stop_at(4500);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kRightDown), (std::vector<double>{0, 0, 2000, 2000, 4000, 4000}));
  EXPECT_EQ(platform().button_events().size(), 12u);
}

TEST_F(Clicker, ChangesWhileRunningApplyFromTheNextCycle) {
  platform().at(500, [this] {
    platform().select(control("CB_me"), 2);
    platform().user_set_text(control("E_delay"), "250");
  });
  stop_at(1600);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0}));
  EXPECT_EQ(times_of(kRightDown), (std::vector<double>{1000, 1250, 1500}));
}

TEST_F(Clicker, FixedPositionTakenAtTheStartHoldsWhileThePointerMoves) {
  platform().click(control("CB1"));
  platform().set_cursor({100, 200});
  platform().at(500, [this] { platform().set_cursor({900, 700}); });
  stop_at(2500);
  ASSERT_TRUE(click_start());
  ASSERT_EQ(platform().button_events().size(), 6u);
  for (const auto& b : platform().button_events()) EXPECT_EQ(b.at, (Point{100, 200}));
}

TEST_F(Clicker, FixedPositionTickedLateUsesTheOriginWhenNoneWasTaken) {
  platform().set_cursor({50, 60});
  platform().at(500, [this] { platform().click(control("CB1")); });
  stop_at(1500);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(platform().button_events().front().at, (Point{50, 60}));
  EXPECT_EQ(platform().button_events().back().at, (Point{0, 0}));
}

TEST_F(Clicker, AnEmptyIntervalIsAConversionErrorWithoutAClick) {
  platform().user_set_text(control("E_delay"), "");
  ASSERT_TRUE(click_start());
  EXPECT_TRUE(platform().button_events().empty());
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "'' is not a valid integer value.");
  EXPECT_EQ(last_box().caption, "Qzr");
  EXPECT_FALSE(window().clicker().clicking());
}

TEST_F(Clicker, StopDuringAFiveMinuteIntervalEndsAtOnce) {
  platform().select(control("CB_s"), 2);
  platform().user_set_text(control("E_delay"), "5");
  stop_at(1000);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(platform().now(), 1000);
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0}));
}

TEST_F(Clicker, EvenAZeroIntervalLetsTheStopThrough) {
  platform().user_set_text(control("E_delay"), "0");
  stop_at(0);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown).size(), 1u);
  EXPECT_FALSE(window().clicker().clicking());
}

TEST_F(Clicker, ASecondStartNestsAndOneStopEndsBoth) {
  platform().click(control("CB1"));
  platform().set_cursor({1, 1});
  platform().at(500, [this] {
    platform().set_cursor({2, 2});
    click_start();
  });
  stop_at(1200);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 500}));
  EXPECT_EQ(window().clicker().fixed_position().x, 2);
  EXPECT_FALSE(window().clicker().clicking());
  EXPECT_EQ(platform().now(), 1200);
}

struct FakeClickerView final : ClickerView {
  int click_kind() override { return kind; }
  int interval_unit() override { return unit; }
  std::string interval_text() override { return number; }
  bool fixed_position() override { return fixed; }

  int kind = index_of(kClickKinds, "单击鼠标左键");
  int unit = index_of(kIntervalUnits, "毫秒");
  std::string number = "1000";
  bool fixed = false;
};

TEST(ClickerAlone, ReadsItsViewEveryCycleAnUnknownKindClicksNothingAndAStopEndsTheWait) {
  testing::TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  qzr::Clicker clicker(p);
  clicker.take_fixed_position({5, 6});
  FakeClickerView view;
  view.fixed = true;
  p.set_cursor({300, 300});
  p.at(1500, [&] { view.kind = -1; });  // no kind chosen
  p.at(2500, [&] {
    view.kind = index_of(kClickKinds, "单击鼠标左键");
    view.number = "500";
  });
  p.at(3700, [&] { clicker.stop(); });
  EXPECT_THROW(clicker.run(view), SilentAbort);
  std::vector<double> downs;
  for (const auto& b : p.button_events()) {
    EXPECT_EQ(b.at, (Point{5, 6}));
    if (b.button == kLeftDown) downs.push_back(b.at_ms);
  }
  EXPECT_EQ(downs, (std::vector<double>{0, 1000, 3000, 3500}));
  EXPECT_EQ(p.now(), 3700);
}

}  // namespace
}  // namespace qzr::testing
