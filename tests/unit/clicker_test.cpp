// The click loop: kinds, intervals, the fixed position, and stopping it.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "clicker/click_fields.h"
#include "clicker/click_kinds.h"
#include "clicker/click_loop.h"
#include "clicker/click_rate.h"
#include "core/errors.h"
#include "script_fixture.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

// The tests drive the program's window by its hotkeys and read back the button events the headless
// platform noted, with the times of its simulated clock.
class Clicker : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    start();
  }
  // The whole run happens inside this press: it returns when the run has ended. Whatever should
  // happen during the run, the stop included, must be scheduled before it.
  bool click_start() { return press(0, 120); }
  bool click_stop() { return press(0, 121); }
  void stop_at(double ms) {
    platform().at(ms, [this] { click_stop(); });
  }
  // Gathers over the whole test, so after a second run the first run's times are still at the
  // front.
  std::vector<double> times_of(uint32_t button) {
    std::vector<double> out;
    for (const auto& b : platform().button_events())
      if (b.button == button) out.push_back(b.at_ms);
    return out;
  }
  void set_field(const char* name, const std::string& text) { platform().user_set_text(control(name), text); }
  std::string rate_line() { return control("Label_rate").text(); }
};

// The index of the list item with that label.
template <typename Choice, size_t N>
int index_of(const Choice (&choices)[N], const std::string& label) {
  for (size_t i = 0; i < N; ++i)
    if (label == choices[i].label) return static_cast<int>(i);
  // The failure is noted but the test goes on; the -1 returned means "nothing chosen" to the
  // functions under test.
  ADD_FAILURE() << "no choice " << label;
  return -1;
}

TEST(ClickTables, KindsAndIntervalUnits) {
  const std::pair<const char*, std::vector<uint32_t>> kinds[] = {
      {"单击鼠标左键", {kLeftDown, kLeftUp}},
      {"双击鼠标左键", {kLeftDown, kLeftUp, kLeftDown, kLeftUp}},
      {"单击鼠标右键", {kRightDown, kRightUp}},
      {"双击鼠标右键", {kRightDown, kRightUp, kRightDown, kRightUp}},
      {"单击鼠标中键", {kMiddleDown, kMiddleUp}},
      {"双击鼠标中键", {kMiddleDown, kMiddleUp, kMiddleDown, kMiddleUp}},
      {"三击鼠标左键", {kLeftDown, kLeftUp, kLeftDown, kLeftUp, kLeftDown, kLeftUp}},
  };
  // The four of old keep their places in the list; the new ones follow in this order.
  ASSERT_EQ(std::size(kClickKinds), std::size(kinds));
  // The order matters in itself, since the list's selected index is what picks the kind.
  for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_STREQ(kClickKinds[i].label, kinds[i].first);
  for (const auto& [label, events] : kinds) EXPECT_EQ(click_events(index_of(kClickKinds, label)), events) << label;
  // Nothing chosen, or an index past the kinds.
  for (int kind : {-1, 7}) EXPECT_TRUE(click_events(kind).empty()) << kind;
  // The product is held to 32 bits: 35791 minutes are 2147460000 ms and still fit, 35792 would be
  // 2147520000 and become INT32_MAX. Seconds do the same at both ends, as -2147484 shows.
  const std::tuple<const char*, const char*, int32_t> intervals[] = {
      {"毫秒", "250", 250},          {"秒", "2", 2000},          {"分", "1", 60000},
      {"毫秒", "0", 0},              {"分", "35791", 2147460000}, {"分", "35792", INT32_MAX},
      {"秒", "2147484", INT32_MAX}, {"秒", "-2147484", INT32_MIN}, {"毫秒", "2147483647", INT32_MAX},
  };
  for (const auto& [unit, number, ms] : intervals)
    EXPECT_EQ(click_interval_ms(index_of(kIntervalUnits, unit), number), ms) << number << unit;
  // No unit chosen: milliseconds.
  EXPECT_EQ(click_interval_ms(-1, "250"), 250);
  // Only the product is narrowed. A number that is empty or does not itself fit 32 bits is a
  // conversion error.
  EXPECT_THROW(click_interval_ms(index_of(kIntervalUnits, "毫秒"), ""), AppError);
  EXPECT_THROW(click_interval_ms(index_of(kIntervalUnits, "秒"), "99999999999"), AppError);
}

// The first click comes without a wait. The stop at 3500 falls into the wait after the fourth
// click and ends it there, not at 4000. With no fixed position and no offset the pointer is never
// moved.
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

// Index 1 is seconds and index 3 the double right click. Cycles begin at 0, 2000 and 4000, each
// with two downs and two ups, which makes 12 events.
TEST_F(Clicker, SecondsAndDoubleRightClicks) {
  platform().select(control("CB_s"), 1);
  platform().user_set_text(control("E_delay"), "2");
  platform().select(control("CB_me"), 3);
  stop_at(4500);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kRightDown), (std::vector<double>{0, 0, 2000, 2000, 4000, 4000}));
  EXPECT_EQ(platform().button_events().size(), 12u);
}

// The wait under way at 500 keeps the length it began with, so the next cycle is still at 1000.
// That cycle reads the right button and the 250 ms, and from there the steps are 250.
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
  // Cycles at 0, 1000 and 2000, two events each; the last two come after the pointer was moved
  // away.
  ASSERT_EQ(platform().button_events().size(), 6u);
  for (const auto& b : platform().button_events()) EXPECT_EQ(b.at, (Point{100, 200}));
}

// A position is taken only when the run starts with the box ticked. Ticked at 500, the box makes
// the cycle at 1000 use the position nobody has set, which is 0,0.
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
  // The hotkey itself counts as delivered: the error is shown in a box and does not escape the
  // press. The interval is read before the first click, so none is sent.
  ASSERT_TRUE(click_start());
  EXPECT_TRUE(platform().button_events().empty());
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "'' is not a valid integer value.");
  EXPECT_EQ(last_box().caption, "Qzr");
  EXPECT_FALSE(window().clicker().clicking());
}

TEST_F(Clicker, StopDuringAFiveMinuteIntervalEndsAtOnce) {
  // Index 2 is minutes, so the wait would last until 300000.
  platform().select(control("CB_s"), 2);
  platform().user_set_text(control("E_delay"), "5");
  stop_at(1000);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(platform().now(), 1000);
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0}));
}

// Without a turn for pending events between cycles, a zero interval would never let the stop in,
// and the run would not end. Here the stop is due at 0 and gets through before a second click.
TEST_F(Clicker, EvenAZeroIntervalLetsTheStopThrough) {
  platform().user_set_text(control("E_delay"), "0");
  stop_at(0);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown).size(), 1u);
  EXPECT_FALSE(window().clicker().clicking());
}

// The second start runs inside the outer run's wait and takes the position anew. The outer run's
// click due at 1000 never comes, because the inner run holds it up until the stop at 1200, and
// that stop ends both.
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

// Stands in for the window. Its values are plain members, so a test can change them in the middle
// of a run; narrowed texts and label updates are kept in the order they came.
struct FakeClickerView final : ClickerView {
  int click_kind() override { return kind; }
  int interval_unit() override { return unit; }
  std::string interval_text() override { return number; }
  bool fixed_position() override { return fixed; }
  std::string field_text(ClickField field) override { return fields[static_cast<int>(field)]; }
  void show_field(ClickField field, const std::string& text) override {
    fields[static_cast<int>(field)] = text;
    shown_fields.push_back(text);
  }
  void show_clicks(int64_t clicks, double per_second) override { shown.push_back({clicks, per_second}); }

  // Chosen by label, not by number, so that the defaults still mean the same if the lists are
  // reordered.
  int kind = index_of(kClickKinds, "单击鼠标左键");
  int unit = index_of(kIntervalUnits, "毫秒");
  std::string number = "1000";
  bool fixed = false;
  // Indexed by the ClickField value. "0" everywhere means no end by count, no spread, no offset
  // and no hold.
  std::string fields[kClickFieldCount] = {"0", "0", "0", "0"};
  std::vector<std::string> shown_fields;
  std::vector<std::pair<int64_t, double>> shown;
};

TEST(ClickerAlone, ReadsItsViewEveryCycleAnUnknownKindClicksNothingAndAStopEndsTheWait) {
  testing::TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  qzr::Clicker clicker(p);
  // The caller takes the position; the run only uses it. The pointer set to 300,300 afterwards
  // therefore has no effect on the clicks.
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
  // A stop leaves run() as SilentAbort, which is not caught here as it is behind the hotkey.
  EXPECT_THROW(clicker.run(view), SilentAbort);
  std::vector<double> downs;
  for (const auto& b : p.button_events()) {
    EXPECT_EQ(b.at, (Point{5, 6}));
    if (b.button == kLeftDown) downs.push_back(b.at_ms);
  }
  // The cycle at 2000 finds no kind: it clicks nothing but still waits its 1000 ms. The changes
  // made at 2500 are read at 3000, the next cycle follows 500 ms later, and the stop at 3700 ends
  // the wait for 4000.
  EXPECT_EQ(downs, (std::vector<double>{0, 1000, 3000, 3500}));
  EXPECT_EQ(p.now(), 3700);
}

TEST(ClickFields, TextsReadAsWholeNumbersAndNarrowToTheirRanges) {
  // An empty optional marks a text that is no whole number. Blanks read as 0, spaces are allowed
  // around the digits but not between them, and a number too large is held at INT64_MAX instead of
  // being refused.
  const std::pair<const char*, std::optional<int64_t>> texts[] = {
      {"", 0},           {"   ", 0},     {"0", 0},       {"007", 7},       {" 12 ", 12},
      {"+5", 5},         {"-0", 0},      {"-5", -5},     {"1.5", {}},      {"abc", {}},
      {"12abc", {}},     {"0x10", {}},   {"-", {}},      {"1 2", {}},      {"99999999999999999999999", INT64_MAX},
  };
  for (const auto& [text, value] : texts) EXPECT_EQ(whole_number(text), value) << '"' << text << '"';

  const ScreenRect screen{-1280, 0, 3200, 1080};
  // The spread may be at most the interval less 1, so a drawn interval is at least 1 ms, and the
  // limit never falls below 0. The offset's limit is the longer side of the screen, 3200 here; the
  // hold ends at one minute.
  const std::tuple<ClickField, int32_t, int32_t> limits[] = {
      {ClickField::Count, 1000, INT32_MAX}, {ClickField::Spread, 150, 149}, {ClickField::Spread, 2, 1},
      {ClickField::Spread, 1, 0},           {ClickField::Spread, 0, 0},      {ClickField::Spread, -5, 0},
      {ClickField::Offset, 1000, 3200},     {ClickField::Hold, 1000, 60000},
  };
  for (const auto& [field, interval, limit] : limits)
    EXPECT_EQ(field_limit(field, interval, screen), limit) << click_field_label(field) << " at " << interval;
}

TEST(ClickRateLine, CountsCyclesAndMeasuresTheRateOverTheLastSecond) {
  ClickRate rate;
  EXPECT_EQ(rate.per_second(), 0);
  // Every 50 ms: the last second's cycles give the rate; a cycle alone gives none yet.
  rate.add(0);
  EXPECT_EQ(rate.per_second(), 0);
  // The last of the 41 cycles is at 2000. The window from 1000 to 2000 holds 20 gaps of 50 ms,
  // hence 20 per second.
  for (int i = 1; i <= 40; ++i) rate.add(i * 50);
  EXPECT_EQ(rate.clicks(), 41);
  EXPECT_DOUBLE_EQ(rate.per_second(), 20);
  // Then slower: within a second the old cycles are gone from the window.
  for (int i = 1; i <= 10; ++i) rate.add(2000 + i * 250);
  EXPECT_DOUBLE_EQ(rate.per_second(), 4);
  // A gap longer than the window: the last two cycles.
  rate.add(4500 + 5000);
  // One gap of 5000 ms gives 0.2 per second, where a strict window of one second would hold a
  // single cycle and no rate.
  EXPECT_DOUBLE_EQ(rate.per_second(), 0.2);
  // The decimals shrink as the rate grows: two below 10, one below 100, none above, so 99.94 gives
  // 99.9 and 998.6 gives 999.
  const std::tuple<int64_t, double, const char*> lines[] = {
      {0, 0, "已点击 0 次  0.00 次/秒"},        {5, 20, "已点击 5 次  20.0 次/秒"},
      {3, 0.2, "已点击 3 次  0.20 次/秒"},      {123456, 998.6, "已点击 123456 次  999 次/秒"},
      {2147483647, 99.94, "已点击 2147483647 次  99.9 次/秒"},
  };
  for (const auto& [clicks, per_second, line] : lines) EXPECT_EQ(click_rate_text(clicks, per_second), line);
}

TEST_F(Clicker, ACountOfFiveEndsTheRunByItselfAndTheNextStartBeginsANewRun) {
  set_field("E_count", "5");
  platform().user_set_text(control("E_delay"), "50");
  ASSERT_TRUE(click_start());
  // No stop was pressed: the run ended right after its fifth click.
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 50, 100, 150, 200}));
  EXPECT_EQ(times_of(kLeftUp).size(), 5u);
  // The run does not wait out the interval after its last click; otherwise the clock would stand
  // at 250.
  EXPECT_EQ(platform().now(), 200);
  EXPECT_FALSE(window().clicker().clicking());
  // Five clicks have four gaps in 200 ms, which is 20 per second.
  EXPECT_EQ(rate_line(), "已点击 5 次  20.0 次/秒");

  // Moves the clock on so that the second run's clicks stand apart from the first's. Its label
  // counts from nothing again: 2 clicks, and a rate from its own single gap of 50 ms.
  platform().run_until(1000);
  set_field("E_count", "2");
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 50, 100, 150, 200, 1000, 1050}));
  EXPECT_EQ(rate_line(), "已点击 2 次  20.0 次/秒");
}

TEST_F(Clicker, ACountLoweredBelowTheCyclesDoneEndsTheRunBeforeAnotherClick) {
  set_field("E_count", "100");
  // Three cycles are done when the count falls to 2. The field is read again at 3000 and compared
  // before clicking, so the run ends there and no fourth click is sent.
  platform().at(2500, [this] { set_field("E_count", "2"); });
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 1000, 2000}));
  EXPECT_EQ(platform().now(), 3000);
  EXPECT_FALSE(window().clicker().clicking());
}

TEST_F(Clicker, TheNewKindsPressTheMiddleButtonOrTheLeftThreeTimes) {
  const std::pair<const char*, std::vector<uint32_t>> kinds[] = {
      {"单击鼠标中键", {kMiddleDown, kMiddleUp}},
      {"双击鼠标中键", {kMiddleDown, kMiddleUp, kMiddleDown, kMiddleUp}},
      {"三击鼠标左键", {kLeftDown, kLeftUp, kLeftDown, kLeftUp, kLeftDown, kLeftUp}},
  };
  set_field("E_count", "2");
  for (const auto& [label, events] : kinds) {
    // The platform's list of events keeps growing over the kinds, so each one looks only at what
    // came after this index.
    const size_t before = platform().button_events().size();
    platform().select(control("CB_me"), index_of(kClickKinds, label));
    const double started = platform().now();
    ASSERT_TRUE(click_start());
    std::vector<uint32_t> got;
    const auto& all = platform().button_events();
    for (size_t i = before; i < all.size(); ++i) {
      // Events before the first cycle's length belong to time 0 of the run, the rest to the second
      // cycle at 1000.
      got.push_back(all[i].button);
      // Each cycle's presses back to back, the cycles an interval apart.
      EXPECT_EQ(all[i].at_ms, started + (i - before < events.size() ? 0 : 1000)) << label;
    }
    std::vector<uint32_t> twice = events;
    twice.insert(twice.end(), events.begin(), events.end());
    EXPECT_EQ(got, twice) << label;
    platform().run_until(platform().now() + 1000);
  }
}

// A cycle is its presses, each held, then its interval: from the last up to the next down is
// the interval, and the cycle's due time takes the holds in.
TEST_F(Clicker, HoldKeepsEachPressDownAndTheIntervalRunsFromTheLastUp) {
  set_field("E_hold", "30");
  platform().user_set_text(control("E_delay"), "100");
  platform().select(control("CB_me"), index_of(kClickKinds, "双击鼠标左键"));
  stop_at(400);
  ASSERT_TRUE(click_start());
  std::vector<std::pair<uint32_t, double>> got;
  for (const auto& b : platform().button_events()) got.push_back({b.button, b.at_ms});
  // Two presses of 30 ms take 60, and the interval of 100 is added after them, so cycles begin at
  // 0, 160 and 320. Within a double click the second down follows the first up at once. The stop
  // at 400 falls into the wait after 380.
  const std::vector<std::pair<uint32_t, double>> want = {
      {kLeftDown, 0},   {kLeftUp, 30},  {kLeftDown, 30},  {kLeftUp, 60},
      {kLeftDown, 160}, {kLeftUp, 190}, {kLeftDown, 190}, {kLeftUp, 220},
      {kLeftDown, 320}, {kLeftUp, 350}, {kLeftDown, 350}, {kLeftUp, 380},
  };
  EXPECT_EQ(got, want);
}

// A button left down by a stop would stay pressed for the whole desktop, so the hold is cut short
// and the up still sent, at the point of its down. The click counts, but one cycle alone has no
// rate yet.
TEST_F(Clicker, AStopDuringAHoldSendsTheUpAtOnce) {
  set_field("E_hold", "5000");
  platform().click(control("CB1"));
  platform().set_cursor({40, 50});
  stop_at(1200);
  ASSERT_TRUE(click_start());
  ASSERT_EQ(platform().button_events().size(), 2u);
  EXPECT_EQ(platform().button_events()[1].button, kLeftUp);
  EXPECT_EQ(platform().button_events()[1].at_ms, 1200);
  EXPECT_EQ(platform().button_events()[1].at, (Point{40, 50}));
  EXPECT_EQ(platform().now(), 1200);
  EXPECT_EQ(rate_line(), "已点击 1 次  0.00 次/秒");
}

TEST_F(Clicker, AHoldOfZeroPressesEverythingAtOnceAsBefore) {
  // E_hold is left at its default, so the three presses of the one cycle share the time 0.
  platform().select(control("CB_me"), index_of(kClickKinds, "三击鼠标左键"));
  stop_at(10);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(platform().pointer_moves().empty());
}

// The offset's base is where the user left the pointer: each click within the offset of it,
// kept on the screen, and the pointer back there after the click, so that offsets never add up.
TEST_F(Clicker, OffsetsStayAroundTheirBaseAndAreClippedAtTheScreensEdges) {
  platform().set_screen(0, 0, 1920, 1080);
  set_field("E_offset", "10");
  platform().user_set_text(control("E_delay"), "10");
  set_field("E_count", "400");
  // Close to the left and the bottom edge on purpose: unclipped draws would reach from -7 to 13
  // across and from 1065 to 1085 down.
  const Point base{3, 1075};
  platform().set_cursor(base);
  ASSERT_TRUE(click_start());
  int min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
  for (const auto& b : platform().button_events()) {
    min_x = std::min(min_x, b.at.x);
    max_x = std::max(max_x, b.at.x);
    min_y = std::min(min_y, b.at.y);
    max_y = std::max(max_y, b.at.y);
  }
  ASSERT_EQ(platform().button_events().size(), 800u);
  // Draws of up to 10 either side, clipped to columns 0.. and rows ..1079.
  EXPECT_EQ(min_x, 0);
  // The ends are asserted exactly. Each value has one chance in 21 per draw, so 400 draws missing
  // an end is next to impossible, while one pixel too many or too few fails.
  EXPECT_EQ(max_x, 13);
  EXPECT_EQ(min_y, 1065);
  EXPECT_EQ(max_y, 1079);
  // Every cycle: to the drawn point, then back to the base.
  const auto& moves = platform().pointer_moves();
  ASSERT_EQ(moves.size(), 800u);
  for (size_t i = 1; i < moves.size(); i += 2) EXPECT_EQ(moves[i], base) << i;
  // A cycle has two moves and two button events, so the same even index names the move to the
  // drawn point and the down sent there.
  for (size_t i = 0; i < moves.size(); i += 2) EXPECT_EQ(moves[i], platform().button_events()[i].at) << i;
  EXPECT_EQ(platform().cursor(), base);
}

TEST_F(Clicker, WithTheFixedPositionTheOffsetIsAroundIt) {
  platform().click(control("CB1"));
  set_field("E_offset", "3");
  set_field("E_count", "50");
  platform().user_set_text(control("E_delay"), "10");
  platform().set_cursor({500, 400});
  // This falls into the first wait of 10 ms. The base is the position taken at the start, so later
  // clicks must not follow the pointer, and the last cycle still puts it back at 500,400.
  platform().at(5, [this] { platform().set_cursor({900, 900}); });
  ASSERT_TRUE(click_start());
  for (const auto& b : platform().button_events()) {
    EXPECT_LE(std::abs(b.at.x - 500), 3);
    EXPECT_LE(std::abs(b.at.y - 400), 3);
  }
  EXPECT_EQ(platform().cursor(), (Point{500, 400}));
}

// A nested start takes over the count and the label; its count's end ends the run it was
// nested in too, as one stop does.
TEST_F(Clicker, AnInnerRunEndedByItsCountEndsTheOuterOneAndKeepsTheLabel) {
  // The outer run has clicked at 0, 1000 and 2000 and is waiting for 3000 when the inner one
  // begins.
  platform().at(2500, [this] {
    set_field("E_count", "3");
    platform().user_set_text(control("E_delay"), "100");
    click_start();
  });
  ASSERT_TRUE(click_start());
  // The inner run ends at its third click, at 2700, and the outer click due at 3000 never comes.
  // The label shows the inner run's 3 clicks, not 6, and its rate: two gaps in 200 ms.
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 1000, 2000, 2500, 2600, 2700}));
  EXPECT_FALSE(window().clicker().clicking());
  EXPECT_EQ(platform().now(), 2700);
  EXPECT_EQ(rate_line(), "已点击 3 次  10.0 次/秒");
}

TEST_F(Clicker, ANestedStartDuringAHoldLetsTheOuterButtonUpFirst) {
  set_field("E_hold", "500");
  platform().at(200, [this] {
    set_field("E_hold", "0");
    set_field("E_count", "1");
    platform().select(control("CB_me"), index_of(kClickKinds, "单击鼠标右键"));
    click_start();
  });
  ASSERT_TRUE(click_start());
  std::vector<std::pair<uint32_t, double>> got;
  for (const auto& b : platform().button_events()) got.push_back({b.button, b.at_ms});
  // The outer left button is down since 0 and due up at 500. It is released at 200, before the
  // inner run's right button goes down; otherwise the right click would happen with the left
  // button still held.
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, double>>{
                     {kLeftDown, 0}, {kLeftUp, 200}, {kRightDown, 200}, {kRightUp, 200}}));
  EXPECT_FALSE(window().clicker().clicking());
}

// The message names the field by its label and quotes the text as typed. Fields are checked before
// the first click, so even a start that is refused sends nothing.
TEST_F(Clicker, ABadFieldIsReportedAndNoRunStarts) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"E_count", "-5", "点击次数必须是0或正整数，而不是“-5”。"},
      {"E_spread", "1.5", "随机±必须是0或正整数，而不是“1.5”。"},
      {"E_offset", "abc", "偏移必须是0或正整数，而不是“abc”。"},
      {"E_hold", "-1", "按住必须是0或正整数，而不是“-1”。"},
  };
  for (const auto& [field, text, message] : cases) {
    const size_t boxes = box_count();
    set_field(field, text);
    ASSERT_TRUE(click_start());
    EXPECT_TRUE(platform().button_events().empty()) << field;
    ASSERT_EQ(box_count(), boxes + 1) << field;
    EXPECT_EQ(last_box().text, message);
    EXPECT_FALSE(window().clicker().clicking());
    // Cleared so that the next round reports its own field and not this one again.
    set_field(field, "");
  }
}

TEST_F(Clicker, ABadFieldWhileRunningEndsTheRun) {
  // The field is read only at the start of a cycle, so the bad text goes unnoticed until 2000,
  // where the run ends before clicking.
  platform().at(1500, [this] { set_field("E_hold", "-20"); });
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 1000}));
  EXPECT_EQ(platform().now(), 2000);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "按住必须是0或正整数，而不是“-20”。");
  EXPECT_FALSE(window().clicker().clicking());
}

// With an interval of 200 the spread is cut to 199, the offset to the screen's width of 1920, the
// hold to 60000 and the count to INT32_MAX. The corrected texts are written back into the fields,
// and since narrowing is no error, no box appears.
TEST_F(Clicker, ValuesBeyondTheirRangeAreNarrowedAndShownNarrowed) {
  platform().set_screen(0, 0, 1920, 1080);
  set_field("E_count", "99999999999");
  set_field("E_spread", "5000");
  set_field("E_offset", "100000");
  set_field("E_hold", "70000");
  platform().user_set_text(control("E_delay"), "200");
  stop_at(10);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(control("E_count").text(), "2147483647");
  EXPECT_EQ(control("E_spread").text(), "199");
  EXPECT_EQ(control("E_offset").text(), "1920");
  EXPECT_EQ(control("E_hold").text(), "60000");
  EXPECT_TRUE(box_count() == 0u);
  // An interval of 1 ms leaves no room for a spread.
  platform().user_set_text(control("E_delay"), "1");
  stop_at(20);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(control("E_spread").text(), "0");
}

// Empty acts as 0: no end by count, no spread, no offset, no hold. The fields stay empty, since
// only a value that was narrowed is written back.
TEST_F(Clicker, EmptyFieldsMeanTheirDefaults) {
  for (const char* field : {"E_count", "E_spread", "E_offset", "E_hold"}) set_field(field, "");
  stop_at(2500);
  ASSERT_TRUE(click_start());
  EXPECT_EQ(times_of(kLeftDown), (std::vector<double>{0, 1000, 2000}));
  EXPECT_EQ(times_of(kLeftUp), (std::vector<double>{0, 1000, 2000}));
  EXPECT_TRUE(platform().pointer_moves().empty());
  for (const char* field : {"E_count", "E_spread", "E_offset", "E_hold"}) EXPECT_EQ(control(field).text(), "") << field;
}

TEST_F(Clicker, TheFieldsAreSavedAtARunsStartAndAtTheExitAndComeBackAtTheNextStart) {
  set_field("E_count", "7");
  set_field("E_spread", "20");
  set_field("E_offset", "");
  set_field("E_hold", "15");
  stop_at(10);
  ASSERT_TRUE(click_start());
  const std::string saved = folder.get("option.ini");
  // The texts are saved as they stand in the fields, so the empty offset is kept as an empty key
  // and not turned into 0.
  EXPECT_NE(saved.find("[clicker]\r\ncount=7\r\nspread=20\r\noffset=\r\nhold=15\r\n"), std::string::npos) << saved;

  // Changed after the run, so only the saving at the exit can bring it into the file.
  set_field("E_hold", "250");
  // The answer is laid ready before the window is closed, because the box that asks comes up
  // during the closing.
  platform().answer(MbResult::Yes);
  platform().close_box(window().form());
  EXPECT_NE(folder.get("option.ini").find("hold=250\r\n"), std::string::npos);
}

TEST_F(Clicker, TheFieldsComeBackFromOptionIni) {
  // SetUp has started the program once already; it has to be started again to read this file. The
  // spread is there but empty and stays empty, while the offset has no key at all and falls back
  // to 0.
  put_ini("option.ini", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n[clicker]\r\ncount=5\r\nspread=\r\nhold=40\r\n");
  start();
  EXPECT_EQ(control("E_count").text(), "5");
  EXPECT_EQ(control("E_spread").text(), "");
  EXPECT_EQ(control("E_offset").text(), "0");  // missing: its default
  EXPECT_EQ(control("E_hold").text(), "40");
}

TEST(ClickerAlone, TheSpreadIsUniformAroundTheInterval) {
  testing::TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  // A fixed seed makes the draws the same at each run of the test, so the tolerances below cannot
  // fail by chance.
  p.set_random_seed(7);
  qzr::Clicker clicker(p);
  FakeClickerView view;
  view.number = "150";
  view.fields[static_cast<int>(ClickField::Spread)] = "60";
  // 10001 clicks have 10000 gaps. The hold is 0, so the time from down to down is the drawn
  // interval alone.
  view.fields[static_cast<int>(ClickField::Count)] = "10001";
  clicker.run(view);
  std::vector<double> gaps;
  double last = -1;
  for (const auto& b : p.button_events()) {
    if (b.button != kLeftDown) continue;
    if (last >= 0) gaps.push_back(b.at_ms - last);
    last = b.at_ms;
  }
  ASSERT_EQ(gaps.size(), 10000u);
  const double mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / gaps.size();
  double square = 0;
  for (double g : gaps) square += (g - mean) * (g - mean);
  const double deviation = std::sqrt(square / gaps.size());
  // Allows the mean 3 ms either side; the deviation expected below is about 34.6, with about 1 ms
  // allowed.
  EXPECT_NEAR(mean, 150, 150 * 0.02);
  // A uniform draw over [-s, s] has the deviation s / sqrt(3); whole milliseconds add a little.
  EXPECT_NEAR(deviation, 60 / std::sqrt(3.0), 60 / std::sqrt(3.0) * 0.03);
  // The draw includes both ends, 150 - 60 and 150 + 60. With 121 possible values and 10000 draws,
  // each end is bound to turn up in practice.
  EXPECT_EQ(*std::min_element(gaps.begin(), gaps.end()), 90);
  EXPECT_EQ(*std::max_element(gaps.begin(), gaps.end()), 210);
}

TEST(ClickerAlone, TheLabelFollowsARunAtMostFourTimesASecondAndOnceAtItsEnd) {
  testing::TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  qzr::Clicker clicker(p);
  FakeClickerView view;
  view.number = "1";
  // Half a millisecond after the cycle at 2000, so it is plain that the cycles from 0 to 2000 have
  // run and the one at 2001 has not.
  p.at(2000.5, [&] { clicker.stop(); });
  EXPECT_THROW(clicker.run(view), SilentAbort);
  // At the first cycle, every 250 ms after it, and at the end.
  ASSERT_EQ(view.shown.size(), 10u);
  // Updates come at 0, 250 and so on to 2000, which is nine, and once more at the end. The second
  // one, at 250 ms, already counts 251 cycles, since the first click was at 0.
  EXPECT_EQ(view.shown.front().first, 1);
  EXPECT_EQ(view.shown[1].first, 251);
  EXPECT_EQ(view.shown.back().first, 2001);
  EXPECT_DOUBLE_EQ(view.shown.back().second, 1000);
}

}  // namespace
}  // namespace qzr::testing
