// The widget layer's rules on the real backend, the same rules the headless backend keeps:
// a failing close query, the taskbar button, timers without an interval, modal forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "platform/win32/win32_platform.h"
#include "seam_support.h"

namespace qzr::seam {
namespace {

// Each test gets its own platform, and the errors it reports are kept as text for comparison. The
// forms are locals of the tests, so they are gone before the platform is.
class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    discard_pending();
    platform.set_error_report([this](const std::string& text) { errors.push_back(text); });
  }
  std::unique_ptr<Form> make_form(Form* owner = nullptr) {
    FormSpec spec;
    spec.window_class = "QzrSeamForm";
    spec.caption = "seam";
    spec.client_w = 200;
    spec.client_h = 100;
    return platform.ui().create_form(spec, owner);
  }
  static HWND hwnd(Form& form) { return reinterpret_cast<HWND>(form.native_handle()); }
  // Waits on the platform's own clock and pump, the ones the forms under test use. The result has
  // to be checked, as it tells whether the condition came true.
  bool wait_for(const std::function<bool()>& done) {
    return delay_until(platform.clock(), platform.pump(), done);
  }

  win32::Win32Platform platform;
  std::vector<std::string> errors;
};

TEST_F(Forms, ACloseQueryThatFailsIsReportedAndTheFormStays) {
  auto form = make_form();
  form->show();
  const HWND window = hwnd(*form);
  int destroyed = 0;
  bool allow = false;
  // One query plays both parts: while allow is false it refuses, which must report nothing; after
  // that it throws.
  form->events.on_close_query = [&] {
    if (!allow) return false;
    throw AppError("无法保存");
  };
  form->events.on_destroy = [&] { ++destroyed; };

  form->close();  // refused
  allow = true;
  form->close();  // fails
  PostMessageW(window, WM_CLOSE, 0, 0);  // the close box's way, through the queue
  // The marker is pinged after WM_CLOSE is posted, and the wait for its count lets the queue get
  // past that close before the checks look at the form.
  CountingWindow marker;
  marker.ping();
  ASSERT_TRUE(wait_for([&] { return marker.pings() == 1; }));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(destroyed, 0);
  // Three closes, two reports: the refusal leaves none, the direct close and the posted one leave
  // one each.
  EXPECT_EQ(errors, (std::vector<std::string>{"无法保存", "无法保存"}));

  form->events.on_close_query = [] { return true; };
  // No wait follows: an allowed close has to destroy the window before it returns.
  form->close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(destroyed, 1);
}

TEST_F(Forms, AFormWithoutItsTaskbarButtonIsHidden) {
  auto form = make_form();
  form->show();
  form->minimize();
  ASSERT_TRUE(wait_for([&] { return form->minimized(); }));
  // Minimized, the form would be reachable only by its button, so taking the button away must hide
  // the window as well.
  form->set_taskbar_button(false);
  EXPECT_FALSE(IsWindowVisible(hwnd(*form)));
  form->restore();
  form->set_taskbar_button(true);
  EXPECT_TRUE(IsWindowVisible(hwnd(*form)));
  form->hide();
  form->set_taskbar_button(true);
  EXPECT_TRUE(IsWindowVisible(hwnd(*form))) << "the button brings the window with it";
}

TEST_F(Forms, ATimerWithoutAPositiveIntervalIsHeldUntilItGetsOne) {
  auto form = make_form();
  auto held = platform.ui().create_timer(*form, 0, true);
  // Counts into held_ticks like the zero interval, so a single check for 0 covers both timers.
  auto negative = platform.ui().create_timer(*form, -5, true);
  auto marker = platform.ui().create_timer(*form, 15, true);
  int held_ticks = 0, marker_ticks = 0;
  held->on_timer = [&] { ++held_ticks; };
  negative->on_timer = [&] { ++held_ticks; };
  marker->on_timer = [&] { ++marker_ticks; };
  // Many periods of the shortest interval pass.
  ASSERT_TRUE(wait_for([&] { return marker_ticks >= 10; }));
  EXPECT_EQ(held_ticks, 0);
  // Held is not the same as disabled: the timer stays enabled, so an interval alone is enough to
  // start it below.
  EXPECT_TRUE(held->enabled());

  held->set_interval_ms(20);
  EXPECT_TRUE(wait_for([&] { return held_ticks >= 2; }));
}

TEST_F(Forms, AModalFormHandlesTheQueueWhileOpen) {
  auto main = make_form();
  auto dialog = make_form(main.get());
  main->show();
  constexpr uint32_t kEnd = 0x8000 + 5;  // WM_APP + 5
  auto timer = platform.ui().create_timer(*main, 30, true);
  int ticks = 0;
  // The test for exactly 2 posts the message once, though the timer goes on ticking. The 7 travels
  // as wparam through the owner's on_message into end_modal and comes back as the result of
  // show_modal.
  timer->on_timer = [&] {
    if (++ticks == 2) PostMessageW(hwnd(*main), kEnd, 7, 0);
  };
  std::vector<std::string> log;
  main->events.on_message = [&](const WindowMessage& m) {
    if (m.msg != kEnd) return false;
    log.push_back("message");
    dialog->end_modal(static_cast<int>(m.wparam));
    return true;
  };
  dialog->events.on_show = [&] { log.push_back("shown"); };
  EXPECT_EQ(dialog->show_modal(), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "message"}));
  EXPECT_GE(ticks, 2) << "the owner's timer ran while the dialog was open";
  // The dialog is hidden, not destroyed, which lets the same form be shown modally a second time
  // below.
  EXPECT_FALSE(IsWindowVisible(hwnd(*dialog)));
  EXPECT_TRUE(IsWindowEnabled(hwnd(*main))) << "the owner is given back";

  // A quit request ends it as a close does, and is kept for the main loop.
  timer->on_timer = [] { PostQuitMessage(0); };
  EXPECT_EQ(dialog->show_modal(), IDCANCEL);
  EXPECT_TRUE(platform.pump().quit_requested());
}

TEST_F(Forms, AModalFormClosedOrDestroyedReturnsCancel) {
  auto main = make_form();
  auto dialog = make_form(main.get());
  auto timer = platform.ui().create_timer(*main, 30, true);
  // The timer belongs to the owner, since the dialog is destroyed by the close it calls.
  timer->on_timer = [&] { dialog->close(); };
  // Taken before the call, because the dialog has no window left to ask for afterwards.
  const HWND window = hwnd(*dialog);
  EXPECT_EQ(dialog->show_modal(), IDCANCEL);
  EXPECT_FALSE(IsWindow(window));
}

// A loop that keeps an edit's text until the edit reports a change relies on this: every change
// reaches on_change, whether the program sets the text, or another thread or process sends it.
TEST_F(Forms, AnEditReportsEveryChangeOfItsText) {
  auto form = make_form();
  Control& edit = form->add({.kind = ControlKind::Edit, .name = "edit", .text = "1", .bounds = {4, 4, 80, 21}});
  form->show();
  int changes = 0;
  edit.events.on_change = [&] { ++changes; };
  edit.set_text("2");
  // Checked without pumping: a change made by the program reports before set_text returns.
  EXPECT_EQ(changes, 1);
  const HWND window = reinterpret_cast<HWND>(form->native_handle());
  HWND native = FindWindowExW(window, nullptr, L"Edit", nullptr);
  ASSERT_TRUE(native);
  // SendMessageW blocks the other thread until this one handles messages, so the wait has to pump
  // before the join; joining first would leave both threads waiting for each other.
  std::thread other([native] { SendMessageW(native, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"30")); });
  ASSERT_TRUE(wait_for([&] { return changes == 2; }));
  other.join();
  EXPECT_EQ(edit.text(), "30");
}

}  // namespace
}  // namespace qzr::seam
