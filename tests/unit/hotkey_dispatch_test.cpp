// What each global hotkey does to the run-state, and the guards with their messages.
#include <gtest/gtest.h>

#include "hotkeys/hotkey_ids.h"
#include "main_window_fixture.h"
#include "platform/wait.h"

namespace qzr::testing {
namespace {

class HotkeyDispatch : public MainWindowTest {
 protected:
  void SetUp() override {
    put_ini("option.ini",
            "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
    start();
  }
  bool ctrl_q() { return press(kModControl, 'Q'); }
  bool ctrl_w() { return press(kModControl, 'W'); }
  bool play_start() { return press(kModShift, 113); }
  bool play_stop() { return press(kModShift, 114); }
  bool click_start() { return press(0, 120); }
  bool click_stop() { return press(0, 121); }
  bool alt_t() { return press(kModAlt, 'T'); }
  bool alt_f() { return press(kModAlt, 'F'); }
  RunState& flags() { return window().flags(); }
  void expect_box(const char* text, const char* caption) {
    ASSERT_EQ(box_count(), 1u);
    EXPECT_EQ(last_box().text, text);
    EXPECT_EQ(last_box().caption, caption);
    EXPECT_EQ(last_box().buttons, MbButtons::Ok);
    EXPECT_EQ(last_box().owner, nullptr);
  }
};

TEST_F(HotkeyDispatch, RecordStartRefusedWhileClicking) {
  window().state.clicking = true;
  ASSERT_TRUE(ctrl_q());
  expect_box("鼠标点击正在运行无法录制！", "提醒！");
  EXPECT_FALSE(flags().recording);
}

TEST_F(HotkeyDispatch, RecordAndPlayStartRefusedWhileTheWatcherRunsWithTheAsciiCaption) {
  window().set_task_watcher(true);
  ASSERT_TRUE(ctrl_q());
  expect_box("在任务启动情况下无法进行此操作!请先停止任务!", "提醒!");
  ASSERT_TRUE(play_start());
  ASSERT_EQ(box_count(), 2u);
  EXPECT_EQ(last_box().text, "在任务启动情况下无法进行此操作!请先停止任务!");
  EXPECT_EQ(last_box().caption, "提醒!");
}

TEST_F(HotkeyDispatch, ClickingIsCheckedBeforeTheWatcher) {
  window().state.clicking = true;
  window().set_task_watcher(true);
  ASSERT_TRUE(play_start());
  expect_box("鼠标点击正在运行无法播放！", "提醒！");
}

TEST_F(HotkeyDispatch, RecordStartDuringARecordingIsSilent) {
  flags().recording = true;
  ASSERT_TRUE(ctrl_q());
  EXPECT_EQ(box_count(), 0u);
  EXPECT_TRUE(flags().recording);
}

TEST_F(HotkeyDispatch, RecordStopClearsOnlyRecording) {
  flags().recording = true;
  flags().play_pause = true;
  ASSERT_TRUE(ctrl_w());
  EXPECT_FALSE(flags().recording);
  EXPECT_TRUE(flags().play_pause);
  EXPECT_FALSE(flags().play_stop);
}

TEST_F(HotkeyDispatch, ClickStartDuringRecordingRefusesButTakesTheFixedPositionFirst) {
  flags().recording = true;
  platform().click(control("CB1"));
  platform().set_cursor({-1500, 320});
  ASSERT_TRUE(click_start());
  expect_box("正在运行录制在无法自动点击！", "提醒！");
  EXPECT_EQ(window().state.fix_x, -1500);
  EXPECT_EQ(window().state.fix_y, 320);
  EXPECT_FALSE(window().state.clicking);
}

TEST_F(HotkeyDispatch, ClickStartLeavesTheFixedPositionAloneWhenNotChecked) {
  platform().set_cursor({40, 50});
  platform().at(10, [this] { click_stop(); });
  ASSERT_TRUE(click_start());
  EXPECT_EQ(window().state.fix_x, 0);
  EXPECT_EQ(window().state.fix_y, 0);
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(HotkeyDispatch, ClickStopClearsClicking) {
  window().state.clicking = true;
  ASSERT_TRUE(click_stop());
  EXPECT_FALSE(window().state.clicking);
}

TEST_F(HotkeyDispatch, PlaybackStopEndsRecordingReleasesThePauseAndRequestsTheStop) {
  flags().recording = true;
  flags().play_pause = true;
  ASSERT_TRUE(play_stop());
  EXPECT_FALSE(flags().recording);
  EXPECT_FALSE(flags().play_pause);
  EXPECT_TRUE(flags().play_stop);
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(HotkeyDispatch, PauseTogglesAlsoWhenNothingPlays) {
  ASSERT_TRUE(alt_t());
  EXPECT_TRUE(flags().play_pause);
  ASSERT_TRUE(alt_t());
  EXPECT_FALSE(flags().play_pause);
}

TEST_F(HotkeyDispatch, TaskStopSwitchesTheWatcherOffAndSaysSo) {
  window().set_task_watcher(true);
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:已启");
  ASSERT_TRUE(alt_f());
  EXPECT_FALSE(window().task_watcher_on());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  ASSERT_TRUE(alt_f());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(HotkeyDispatch, HotkeysArriveWhileALoopWaitsNestedInIt) {
  // A stop pressed during another handler's wait changes the flag the waiting loop sees.
  flags().recording = true;
  bool seen_stop = false;
  platform().at(100, [&] {
    delay(platform().clock(), platform().pump(), 500, [&] {
      if (!flags().recording) seen_stop = true;
    });
  });
  platform().at(300, [&] { ctrl_w(); });
  platform().run_until(1000);
  EXPECT_TRUE(seen_stop);
}

}  // namespace
}  // namespace qzr::testing
