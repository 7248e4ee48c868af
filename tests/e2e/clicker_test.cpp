// The auto-clicker: its start key clicks at once and then at the interval, on the window under
// the pointer, in the kind the first tab shows at each cycle; the fixed position holds while
// the pointer moves; the stop key ends a run, even one waiting minutes for its next click. A
// count ends a run by itself, the middle and triple kinds, a hold, a spread of the interval, and
// the fields kept across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

const char kOptions[] =
    "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";
constexpr auto kStartBound = 2s;

const char kClickingNoPlay[] = "鼠标点击正在运行无法播放！";

std::vector<std::string> names(const std::vector<TargetEvent>& events, size_t from, size_t to) {
  std::vector<std::string> out;
  for (size_t i = from; i < to && i < events.size(); ++i) out.push_back(button_name(events[i].message));
  return out;
}

std::vector<std::string> names(const std::vector<UINT>& messages) {
  std::vector<std::string> out;
  for (UINT m : messages) out.push_back(button_name(m));
  return out;
}

// The target's log, buttons and moves in time order, for failure messages.
std::string log_of(const TargetWindow& target) {
  std::vector<TargetEvent> all = target.buttons();
  const auto moves = target.moves();
  all.insert(all.end(), moves.begin(), moves.end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.qpc < b.qpc; });
  std::string s;
  for (const auto& e : all) {
    char line[96];
    std::snprintf(line, sizeof line, "\n  %9.1f ms %s %ld,%ld", all.empty() ? 0 : qpc_ms(all[0].qpc, e.qpc),
                  button_name(e.message), e.at.x, e.at.y);
    s += line;
  }
  return s;
}

// A move of the mouse to exactly this screen pixel. Absolute input is in 1/65536 of the screen,
// which the system turns into pixels rounding down: rounded up here, the pixel is met exactly.
void inject_move(POINT to) {
  const long w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.mi.dx = (to.x * 65536 + w - 1) / w;
  in.mi.dy = (to.y * 65536 + h - 1) / h;
  SendInput(1, &in, sizeof in);
}

bool within_a_pixel(POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

class Clicker : public testing::Test {
 protected:
  void start(std::vector<ProgramFile> files = {}) {
    files.push_back({"option.ini", to_cp936(kOptions)});
    qzr_.emplace(files);
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
    for (const char* name : {"CB_me", "E_delay", "CB_s", "CB1"})
      ASSERT_TRUE(qzr_->control(name)) << "no control " << name;
  }
  HWND control(const char* name) { return qzr_->control(name); }
  void set_interval(const std::string& number, const std::string& unit) {
    HWND edit = control("E_delay");
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(number).c_str()));
    ASSERT_EQ(window_text(edit), number);
    ASSERT_TRUE(select_combo_item(control("CB_s"), unit)) << unit;
  }
  void set_field(const char* name, const std::string& text) {
    HWND edit = control(name);
    ASSERT_TRUE(edit) << "no control " << name;
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
    ASSERT_EQ(window_text(edit), text);
  }
  std::string rate_line() { return window_text(control("Label_rate")); }
  // Waits for the line of the run's figures to show n clicks; returns the rate it shows, or -1.
  double wait_rate_line(long n, std::chrono::milliseconds timeout = 5s) {
    const std::string head = "已点击 " + std::to_string(n) + " 次  ", tail = " 次/秒";
    std::string line;
    if (!wait_until([&] {
          line = rate_line();
          return line.size() > head.size() + tail.size() && line.compare(0, head.size(), head) == 0 &&
                 line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        }, timeout)) {
      ADD_FAILURE() << "the line reads \"" << line << "\", not " << n << " clicks";
      return -1;
    }
    return std::atof(line.c_str() + head.size());
  }
  // Waits for n button events, then for a second with no more: the run ended by itself.
  bool ends_after(size_t n, std::chrono::milliseconds timeout = 20s) {
    return wait_buttons(n, timeout) && holds_for([&] { return target_.button_count() == n; }, 1500ms);
  }
  POINT place_on_target(int dx, int dy) {
    const POINT at = place_pointer(target_.point(dx, dy));
    EXPECT_EQ(xy(at), xy(target_.point(dx, dy))) << "the pointer cannot be placed" << log_of(target_);
    return at;
  }
  void set_kind(const std::string& kind) {
    ASSERT_TRUE(select_combo_item(control("CB_me"), kind)) << kind;
    ASSERT_EQ(combo_selection(control("CB_me")), kind);
  }
  void toggle_fixed_position(bool want) {
    HWND box = control("CB1");
    SendMessageW(box, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), want ? BST_CHECKED : BST_UNCHECKED);
  }
  // The start key: the first click comes at once.
  bool press_start() {
    const size_t before = target_.button_count();
    return press_until(0, VK_F9, [&] { return target_.button_count() > before; }, kStartBound);
  }
  // The stop key shows nothing by itself: the tests look for the clicks that do not come.
  bool press_stop() { return press_delivered(0, VK_F10); }
  // Waits for the n-th button event since the last clear.
  bool wait_buttons(size_t n, std::chrono::milliseconds timeout = 5s) {
    return wait_until([&] { return target_.button_count() >= n; }, timeout);
  }
  // Puts the pointer at `to` so that a click another process makes lands there and so that
  // GetCursorPos reports it there, and returns `to`; or where the last try's probe landed when
  // no try succeeded.
  //
  // Under Wine's virtual desktop the pointer has two positions that injected moves from
  // several processes can set apart: where clicks land, and what GetCursorPos reports once the
  // last move is 100 ms old (the X server's pointer). After one injected move, in a trial here,
  // a third of the clicks made 200 ms later by another process landed at the point before it,
  // while GetCursorPos reported the new one; and the clicker once took as its fixed position
  // the point of the test before, where this process had put the pointer 3 s earlier. A
  // further move to the same point puts them together. So the move is repeated until
  // GetCursorPos has reported `to` for longer than those 100 ms and a right click (which the
  // clicker under test does not make while this is used) lands there.
  POINT place_pointer(POINT to) {
    auto reported_there = [&] {
      POINT p{};
      GetCursorPos(&p);
      return xy(p) == xy(to);
    };
    POINT landed{-1, -1};
    for (int attempt = 0; attempt < 8; ++attempt) {
      inject_move(to);
      if (!holds_for(reported_there, 150ms)) continue;
      const size_t probes = right_buttons().size();
      right_click();
      if (!wait_until([&] { return right_buttons().size() >= probes + 2; }, 2s)) continue;
      landed = right_buttons()[probes].at;
      if (xy(landed) == xy(to)) return to;
    }
    return landed;
  }
  std::vector<TargetEvent> right_buttons() const {
    std::vector<TargetEvent> out;
    for (const auto& e : target_.buttons())
      if (e.message == WM_RBUTTONDOWN || e.message == WM_RBUTTONUP) out.push_back(e);
    return out;
  }
  std::vector<TargetEvent> left_buttons() const {
    std::vector<TargetEvent> out;
    for (const auto& e : target_.buttons())
      if (e.message == WM_LBUTTONDOWN || e.message == WM_LBUTTONUP) out.push_back(e);
    return out;
  }
  // Waits for the pointer to show up at the target near `at`, after the move_count-th move.
  bool wait_moved_to(POINT at, size_t after, std::chrono::milliseconds timeout = kDefaultTimeout) {
    return wait_until(
        [&] {
          const auto moves = target_.moves();
          for (size_t i = after; i < moves.size(); ++i)
            if (within_a_pixel(moves[i].at, at)) return true;
          return false;
        },
        timeout);
  }

  TargetWindow target_;
  std::optional<QzrProcess> qzr_;
};

TEST_F(Clicker, DefaultsClickLeftAtOnceThenEverySecondUntilTheStopKey) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(combo_selection(control("CB_me")), "单击鼠标左键");
  EXPECT_EQ(window_text(control("E_delay")), "1000");
  EXPECT_EQ(combo_selection(control("CB_s")), "毫秒");
  EXPECT_EQ(SendMessageW(control("CB1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);

  const POINT at = place_pointer(target_.point(150, 120));
  ASSERT_EQ(xy(at), xy(target_.point(150, 120))) << "the pointer cannot be placed" << log_of(target_);
  target_.clear();
  const DWORD pressed = GetTickCount();
  ASSERT_TRUE(press_start()) << qzr_->state() << log_of(target_);
  ASSERT_TRUE(wait_buttons(4, 10s)) << target_.button_count() << " button events; " << qzr_->state()
                                    << log_of(target_);
  // The next click is due a second after the second one: the stop comes long before it.
  ASSERT_TRUE(press_stop());
  auto clicks = target_.buttons();
  clicks.resize(4);
  EXPECT_EQ(names(clicks, 0, 4),
            (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDOWN", "WM_LBUTTONUP"}));
  for (const auto& e : clicks) EXPECT_EQ(xy(e.at), xy(at)) << button_name(e.message);
  // By the clicks' own time stamps: the first at once, well inside the interval.
  EXPECT_LT(tick_ms(pressed, clicks[0].time), 750) << "the first click did not come at once";
  const long period = tick_ms(clicks[0].time, clicks[2].time);
  EXPECT_GE(period, 700);
  EXPECT_LE(period, 1500);

  // Started again once the stop has had two intervals' time: nothing came in between.
  ASSERT_TRUE(holds_for([&] { return target_.button_count() == 4; }, 2s))
      << "clicks after the stop key: " << target_.button_count() - 4 << log_of(target_);
  ASSERT_TRUE(press_start()) << "no clicks after the start key again" << log_of(target_);
  ASSERT_TRUE(wait_buttons(6, 10s)) << log_of(target_);
  PressProof second_stop;
  ASSERT_TRUE(press_delivered(0, VK_F10, &second_stop));
  // The second stop holds too: for two intervals, no click comes after it arrived (one sent
  // just before may still land a moment later).
  const auto none_after_stop = [&] {
    for (const auto& b : target_.buttons())
      if (tick_ms(second_stop.delivered_at, b.time) > 100) return false;
    return true;
  };
  EXPECT_TRUE(holds_for(none_after_stop, 2s)) << "a click after the second stop key" << log_of(target_);
}

// Every cycle reads the kind anew: the kind is changed while the clicker runs, each time right
// after a cycle's click, and the next cycle clicks the new kind.
TEST_F(Clicker, ClicksTheKindShownAtEachCycle) {
  struct Kind {
    const char* text;
    std::vector<UINT> events;
  };
  const Kind kinds[] = {
      {"双击鼠标右键", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {"单击鼠标右键", {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      // The target has no CS_DBLCLKS: the second press of a double click stays a plain down.
      {"双击鼠标左键", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {"单击鼠标左键", {WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  // Long enough for the test to see a cycle's clicks and change the kind on a loaded machine.
  constexpr long kIntervalMs = 1500;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_interval("1500", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(set_kind(kinds[0].text));
  const POINT at = place_pointer(target_.point(200, 150));
  ASSERT_EQ(xy(at), xy(target_.point(200, 150))) << "the pointer cannot be placed" << log_of(target_);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();

  size_t begin = 0;
  for (size_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE(kinds[k].text);
    const size_t end = begin + kinds[k].events.size();
    ASSERT_TRUE(wait_buttons(end)) << target_.button_count() << " button events";
    // The next cycle is an interval away: time enough to change the kind before it.
    if (k + 1 < std::size(kinds)) {
      ASSERT_NO_FATAL_FAILURE(set_kind(kinds[k + 1].text));
    }
    const auto events = target_.buttons();
    EXPECT_EQ(names(events, begin, end), names(kinds[k].events));
    for (size_t i = begin; i < end; ++i) EXPECT_EQ(xy(events[i].at), xy(at));
    // One cycle's events come back to back; the interval separates the cycles (the events'
    // own time stamps).
    EXPECT_LT(tick_ms(events[begin].time, events[end - 1].time), 300);
    if (begin > 0) {
      const long gap = tick_ms(events[begin - 1].time, events[begin].time);
      EXPECT_GE(gap, kIntervalMs - 50);
      EXPECT_LE(gap, 2 * kIntervalMs);
    }
    begin = end;
  }
  ASSERT_TRUE(press_stop());
  // Well past the next cycle's time, nothing: the interval is 1.5 s.
  EXPECT_TRUE(holds_for([&] { return target_.button_count() == begin; }, 3s))
      << "clicks after the stop key: " << target_.button_count() - begin;
}

// With "固定鼠标位置" ticked the start key takes the pointer's position, and every click puts the
// pointer back there first, wherever it was moved; cleared, the clicks follow the pointer.
TEST_F(Clicker, FixedPositionHoldsWhileThePointerIsMovedAway) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_interval("800", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(toggle_fixed_position(true));
  const POINT fixed = place_pointer(target_.point(60, 60));
  ASSERT_EQ(xy(fixed), xy(target_.point(60, 60))) << "the pointer cannot be placed" << log_of(target_);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  auto wait_lefts = [&](size_t n) {
    return wait_until([&] { return left_buttons().size() >= n; }, 5s);
  };
  ASSERT_TRUE(wait_lefts(2)) << qzr_->state();

  // Moved away right after each click: the next click lands at the fixed position again.
  const POINT aways[] = {target_.point(320, 240), target_.point(150, 280), target_.point(360, 40),
                         target_.point(30, 250),  target_.point(250, 150), target_.point(380, 200)};
  // The next whole click after the pointer was placed: a click while it was being moved (on a
  // slow machine the placing can take longer than the interval) does not count for it.
  auto next_click = [&] { return (left_buttons().size() + 1) / 2 * 2 + 2; };
  size_t seen = 2;
  for (const POINT to : aways) {
    SCOPED_TRACE(testing::Message() << "moved to " << to.x << "," << to.y);
    ASSERT_EQ(xy(place_pointer(to)), xy(to)) << "the pointer cannot be placed" << log_of(target_);
    seen = next_click();
    ASSERT_TRUE(wait_lefts(seen)) << log_of(target_);
  }
  {
    const auto events = left_buttons();
    for (size_t i = 0; i < seen; ++i)
      EXPECT_EQ(xy(events[i].at), xy(fixed)) << i << ": " << button_name(events[i].message) << log_of(target_);
  }

  // Cleared while running: the next click lands where the pointer is.
  ASSERT_NO_FATAL_FAILURE(toggle_fixed_position(false));
  const POINT loose = place_pointer(target_.point(250, 90));
  ASSERT_EQ(xy(loose), xy(target_.point(250, 90))) << "the pointer cannot be placed" << log_of(target_);
  seen = next_click() - 2;
  ASSERT_TRUE(wait_lefts(seen + 2));
  ASSERT_TRUE(press_stop());
  const auto events = left_buttons();
  EXPECT_EQ(names(events, seen, seen + 2), (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONUP"}));
  for (size_t i = seen; i < seen + 2; ++i)
    EXPECT_EQ(xy(events[i].at), xy(loose)) << button_name(events[i].message) << log_of(target_);
}

// A run waiting five minutes for its next click: the stop key ends it at once, so that the
// playback key, which is refused while the clicker runs, is taken right after it.
TEST_F(Clicker, StopKeyEndsARunWaitingMinutes) {
  const POINT frame = target_.point(350, 260);
  ASSERT_NO_FATAL_FAILURE(start({{"jb_rec.ini", script_text({{frame.x, frame.y, ""}})}}));
  ASSERT_NO_FATAL_FAILURE(set_interval("5", "分"));
  place_pointer(target_.point(100, 200));
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(wait_buttons(2)) << qzr_->state();

  // Still running: the playback key is refused.
  ASSERT_TRUE(press_until(kShift, VK_F2, [&] { return !qzr_->message_boxes().empty(); }, kStartBound))
      << qzr_->state();
  auto refusal = qzr_->wait_message_box_with(kClickingNoPlay, 5s);
  ASSERT_TRUE(refusal) << qzr_->state();
  EXPECT_EQ(refusal->caption, "提醒！");
  refusal->answer(IDOK);
  ASSERT_TRUE(wait_until([&] { return qzr_->message_boxes().empty(); })) << qzr_->state();

  const size_t moves = target_.move_count();
  ASSERT_TRUE(press_stop());
  // The playback key right after: taken, it moves the pointer to the frame within the bound;
  // a run still waiting would refuse it with its box instead.
  PressProof play;
  ASSERT_TRUE(press_until(kShift, VK_F2, [&] { return wait_moved_to(frame, moves, 0ms) || !qzr_->message_boxes().empty(); },
                          kStartBound, &play))
      << "no playback after the stop key; " << qzr_->state() << log_of(target_);
  ASSERT_TRUE(qzr_->message_boxes().empty()) << "the playback key was refused after the stop key; " << qzr_->state();
  const DWORD pressed = play.sent_at;
  DWORD played = 0;
  const auto seen = target_.moves();
  for (size_t i = seen.size(); i-- > moves;)
    if (within_a_pixel(seen[i].at, frame)) played = seen[i].time;  // the first arrival after the stop
  // At once, by the move's own time stamp: not minutes later.
  EXPECT_LT(tick_ms(pressed, played), 2000);
  EXPECT_EQ(target_.button_count(), 2u) << "a click after the stop key";
}

// With a count the run ends by itself after that many cycles, the line shows them, and the
// start key begins a new run.
TEST_F(Clicker, ACountOfFiveClicksFiveTimesAndEndsByItself) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_interval("50", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_count", "5"));
  place_on_target(150, 120);
  target_.clear();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    ASSERT_TRUE(press_start()) << qzr_->state() << log_of(target_);
    ASSERT_TRUE(ends_after(10u * run)) << target_.button_count() << " button events" << log_of(target_);
    const auto events = target_.buttons();
    std::vector<std::string> want;
    for (int i = 0; i < 5; ++i) want.insert(want.end(), {"WM_LBUTTONDOWN", "WM_LBUTTONUP"});
    EXPECT_EQ(names(events, 10 * (run - 1), 10 * run), want);
    // About 20 a second at 50 ms; loosely, on a loaded machine.
    const double rate = wait_rate_line(5);
    EXPECT_GT(rate, 5);
    EXPECT_LT(rate, 25);
  }
}

TEST_F(Clicker, TheMiddleKindClicksTheMiddleButtonAndTheTripleKindInThrees) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_field("E_count", "3"));
  ASSERT_NO_FATAL_FAILURE(set_interval("300", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(set_kind("单击鼠标中键"));
  place_on_target(200, 150);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(ends_after(6)) << log_of(target_);
  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) want.insert(want.end(), {"WM_MBUTTONDOWN", "WM_MBUTTONUP"});
  EXPECT_EQ(names(target_.buttons(), 0, 6), want) << log_of(target_);

  constexpr long kIntervalMs = 600;
  ASSERT_NO_FATAL_FAILURE(set_interval("600", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(set_kind("三击鼠标左键"));
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(ends_after(18)) << log_of(target_);
  const auto events = target_.buttons();
  want.clear();
  for (int i = 0; i < 9; ++i) want.insert(want.end(), {"WM_LBUTTONDOWN", "WM_LBUTTONUP"});
  EXPECT_EQ(names(events, 0, 18), want);
  // Three presses back to back, then the interval (the events' own time stamps).
  for (size_t cycle = 0; cycle < 3; ++cycle) {
    const size_t first = cycle * 6, last = first + 5;
    EXPECT_LT(tick_ms(events[first].time, events[last].time), 300) << "cycle " << cycle << log_of(target_);
    if (cycle > 0) EXPECT_GE(tick_ms(events[first - 1].time, events[first].time), kIntervalMs - 100) << log_of(target_);
  }
}

TEST_F(Clicker, AHoldKeepsEveryButtonDownThatLong) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_field("E_hold", "50"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_count", "4"));
  ASSERT_NO_FATAL_FAILURE(set_interval("200", "毫秒"));
  place_on_target(120, 200);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(ends_after(8)) << log_of(target_);
  const auto events = target_.buttons();
  for (size_t i = 0; i + 1 < events.size(); i += 2) {
    ASSERT_EQ(events[i].message, static_cast<UINT>(WM_LBUTTONDOWN)) << log_of(target_);
    ASSERT_EQ(events[i + 1].message, static_cast<UINT>(WM_LBUTTONUP)) << log_of(target_);
    // By the events' own millisecond stamps: about the hold, never much less.
    const long held = tick_ms(events[i].time, events[i + 1].time);
    EXPECT_GE(held, 45) << "press " << i / 2 << log_of(target_);
    EXPECT_LE(held, 1000) << "press " << i / 2 << log_of(target_);
    // The interval runs from the up to the next down.
    if (i + 2 < events.size()) EXPECT_GE(tick_ms(events[i + 1].time, events[i + 2].time), 150) << log_of(target_);
  }
}

TEST_F(Clicker, ASpreadMakesTheGapsIrregularWithinItsBounds) {
  constexpr size_t kClicks = 21;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_field("E_spread", "60"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_count", std::to_string(kClicks)));
  ASSERT_NO_FATAL_FAILURE(set_interval("150", "毫秒"));
  place_on_target(250, 100);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(ends_after(2 * kClicks, 30s)) << log_of(target_);
  std::vector<long> gaps;
  const auto events = target_.buttons();
  for (size_t i = 2; i < events.size(); i += 2) gaps.push_back(tick_ms(events[i - 2].time, events[i].time));
  double mean = 0;
  for (long g : gaps) mean += g;
  mean /= gaps.size();
  double square = 0;
  for (long g : gaps) square += (g - mean) * (g - mean);
  const double deviation = std::sqrt(square / gaps.size());
  std::string all;
  for (long g : gaps) all += " " + std::to_string(g);
  // Drawn from 90 to 210 ms: a deviation of about 35 ms, where a steady interval shows a few.
  EXPECT_GE(deviation, 15) << "gaps:" << all;
  EXPECT_GE(mean, 110) << "gaps:" << all;
  EXPECT_LE(mean, 220) << "gaps:" << all;
  for (long g : gaps) {
    EXPECT_GE(g, 80) << "gaps:" << all;
    EXPECT_LE(g, 600) << "gaps:" << all;
  }
}

// The fields are saved when a run starts and at the exit, and shown again at the next start.
TEST_F(Clicker, TheFieldsComeBackAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(set_interval("100", "毫秒"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_count", "2"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_spread", "20"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_offset", "3"));
  ASSERT_NO_FATAL_FAILURE(set_field("E_hold", "15"));
  place_on_target(200, 200);
  target_.clear();
  ASSERT_TRUE(press_start()) << qzr_->state();
  ASSERT_TRUE(ends_after(4)) << log_of(target_);
  // Changed after the run: only the exit saves it.
  ASSERT_NO_FATAL_FAILURE(set_field("E_hold", "25"));
  qzr_->request_close();
  auto question = qzr_->wait_message_box_with("是否要退出墨穗鼠标自动点击器！", 10s);
  ASSERT_TRUE(question) << qzr_->state();
  question->answer(IDYES);
  ASSERT_TRUE(qzr_->wait_exit(10s)) << qzr_->state();
  const auto saved = read_bytes(qzr_->folder() + L"\\option.ini");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("[clicker]\r\ncount=2\r\nspread=20\r\noffset=3\r\nhold=25\r\n"), std::string::npos) << *saved;
  qzr_.reset();

  qzr_.emplace(std::vector<ProgramFile>{{"option.ini", *saved}});
  ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
  const std::pair<const char*, const char*> fields[] = {
      {"E_count", "2"}, {"E_spread", "20"}, {"E_offset", "3"}, {"E_hold", "25"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(window_text(control(name)), text) << name;
}

}  // namespace
}  // namespace qzr::e2e
