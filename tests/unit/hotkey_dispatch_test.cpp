// The hotkeys beside the rules between the activities (activity_rules_test.cpp): the fixed
// position taken before a refusal, the watcher's word in the status line, and stops that reach
// a loop waiting further down.
#include <gtest/gtest.h>

#include "hotkeys/hotkey_ids.h"
#include "main_window_fixture.h"
#include "platform/wait.h"

namespace qzr::testing {
namespace {

// Starts the main window with playback on Shift+F2 and Shift+F3 and the clicker on F9 and F10. The
// helpers below press exactly these combinations, so the ini text and their key codes must change
// together.
class HotkeyDispatch : public MainWindowTest {
 protected:
  void SetUp() override {
    put_ini("option.ini",
            "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
    start();
  }
  bool ctrl_q() { return press(kModControl, 'Q'); }
  bool ctrl_w() { return press(kModControl, 'W'); }
  // 113 and 114 are the virtual key codes of F2 and F3; 120 and 121 further down are those of F9
  // and F10.
  bool play_start() { return press(kModShift, 113); }
  bool play_stop() { return press(kModShift, 114); }
  bool click_start() { return press(0, 120); }
  bool click_stop() { return press(0, 121); }
  bool alt_t() { return press(kModAlt, 'T'); }
  bool alt_f() { return press(kModAlt, 'F'); }
  void expect_box(const char* text, const char* caption) {
    ASSERT_EQ(box_count(), 1u);
    EXPECT_EQ(last_box().text, text);
    EXPECT_EQ(last_box().caption, caption);
    EXPECT_EQ(last_box().buttons, MbButtons::Ok);
    EXPECT_EQ(last_box().owner, nullptr);
  }
};

TEST_F(HotkeyDispatch, ClickStartDuringRecordingRefusesButTakesTheFixedPositionFirst) {
  platform().click(control("CB1"));
  platform().set_cursor({-1500, 320});
  bool delivered = false;
  bool clicking = true;
  // Queued before Ctrl+Q, because this has to run while the recording handler is still in its
  // loop. The clicking state is read before ctrl_w() ends the recording, so it shows what the
  // refused start left behind.
  platform().at(30, [&] {
    delivered = click_start();
    clicking = window().clicker().clicking();
    ctrl_w();
  });
  ASSERT_TRUE(ctrl_q());
  ASSERT_TRUE(delivered);
  expect_box("正在运行录制在无法自动点击！", "提醒！");
  EXPECT_EQ(window().clicker().fixed_position(), (Point{-1500, 320}));
  EXPECT_FALSE(clicking);
}

TEST_F(HotkeyDispatch, ClickStartLeavesTheFixedPositionAloneWhenNotChecked) {
  platform().set_cursor({40, 50});
  // The stop is queued first so that it can reach the clicker while the start handler is still
  // running.
  platform().at(10, [this] { click_stop(); });
  ASSERT_TRUE(click_start());
  EXPECT_EQ(window().clicker().fixed_position(), (Point{0, 0}));
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(HotkeyDispatch, TaskStopSwitchesTheWatcherOffAndSaysSo) {
  window().watcher().start();
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:已启");
  ASSERT_TRUE(alt_f());
  EXPECT_FALSE(window().task_watcher_on());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  // A second stop finds the watcher already off: the key is still taken, the panel keeps its text
  // and no box appears.
  ASSERT_TRUE(alt_f());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(HotkeyDispatch, HotkeysArriveWhileALoopWaitsNestedInIt) {
  // A stop pressed during another handler's wait changes the state the waiting loop sees.
  bool seen_stop = false;
  platform().at(0, [&] { ctrl_q(); });
  platform().at(100, [&] {
    // This wait would last from 100 to 600, and the stop arrives at 300, inside it. The callback
    // asks the recorder anew each time it is called, which is how the nested wait notices a change
    // made by another handler.
    delay(platform().clock(), platform().pump(), 500, [&] {
      if (!window().recorder().recording()) seen_stop = true;
    });
  });
  platform().at(300, [&] { ctrl_w(); });
  platform().run_until(1000);
  EXPECT_TRUE(seen_stop);
}

}  // namespace
}  // namespace qzr::testing
