// The recorder: frames every 20 ms, events in the frame being collected, its start and end.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ini/ini_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/posix_files.h"
#include "script/recorder.h"
#include "state/program_state.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

class Recording : public ScriptTest {
 protected:
  std::string value(const std::string& section, const std::string& key) {
    IniFile ini(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
    return ini.read_string(section, key, "<none>");
  }
  // Ctrl+Q at t = 0; the recording runs inside it until the stop at stop_ms.
  void record_until(double stop_ms) {
    platform().at(stop_ms, [this] { ctrl_w(); });
    ASSERT_TRUE(ctrl_q());
  }
};

struct FakeRecorderView final : RecorderView {
  explicit FakeRecorderView(Platform& platform) : window(platform.ui().create_form({.window_class = "Fake"})) {}
  void show_script_name(const std::string& name) override { shown.push_back("name " + name); }
  void show_frame_count(int32_t frames) override { shown.push_back("frames " + std::to_string(frames)); }
  void show_recording(bool on) override { shown.push_back(on ? "recording" : "at rest"); }

  std::unique_ptr<Form> window;
  std::vector<std::string> shown;
};

TEST_F(Recording, TheViewShowsTheIndicatorThenTheScratchScriptAndItsFrames) {
  ProgramState state;
  state.app_path = folder.path() + "/";
  state.jb_name = "abc";
  FakeRecorderView view(platform());
  Recorder recorder(platform(), state, *view.window, view);
  std::vector<std::string> shown_at_30;
  platform().at(30, [&] { shown_at_30 = view.shown; });
  platform().at(45, [&] { recorder.stop(); });
  recorder.rec();
  EXPECT_EQ(shown_at_30, (std::vector<std::string>{"recording"}));
  EXPECT_EQ(view.shown, (std::vector<std::string>{"recording", "at rest", "name jb_rec", "frames 3"}));
  EXPECT_EQ(value("all", "value"), "3");
  EXPECT_EQ(state.jb_name, "");
}

TEST_F(Recording, StopDuringTheFirstWaitStillWritesOneFrame) {
  start();
  platform().set_cursor({640, 400});
  record_until(5);
  EXPECT_EQ(folder.get("jb_rec.ini"), "[0]\r\nx=640\r\ny=400\r\n[all]\r\nvalue=1\r\n");
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:jb_rec");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:1");
  EXPECT_FALSE(recording());
}

TEST_F(Recording, SamplesThePointerEveryTwentyMilliseconds) {
  start();
  platform().at(30, [this] { platform().set_cursor({-20, 7}); });
  record_until(4990);
  EXPECT_EQ(value("0", "x"), "0");
  EXPECT_EQ(value("1", "x"), "-20");
  EXPECT_EQ(value("1", "y"), "7");
  EXPECT_EQ(value("249", "x"), "-20");
  EXPECT_EQ(value("250", "x"), "<none>");
  EXPECT_EQ(value("all", "value"), "250");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:250");
  // The frame count is the file's last section.
  EXPECT_TRUE(folder.get("jb_rec.ini").ends_with("[249]\r\nx=-20\r\ny=7\r\n[all]\r\nvalue=250\r\n"));
}

TEST_F(Recording, AClickWithinOneFrameLeavesOnlyTheUp) {
  start();
  platform().at(30, [this] { platform().library_mouse_event(0); });
  platform().at(35, [this] { platform().library_mouse_event(1); });
  platform().at(50, [this] { platform().library_mouse_event(2); });
  platform().at(70, [this] { platform().library_mouse_event(3); });
  platform().at(75, [this] { platform().library_mouse_event(4); });
  record_until(90);
  EXPECT_EQ(value("0", "kp"), "<none>");
  EXPECT_EQ(value("1", "kp"), "WM_LBUTTONUP");
  EXPECT_EQ(value("2", "kp"), "WM_RBUTTONDOWN");
  EXPECT_EQ(value("3", "kp"), "WM_LBUTTONDBLCLK");
  EXPECT_TRUE(folder.get("jb_rec.ini").starts_with("[0]\r\nx=0\r\ny=0\r\n[1]\r\nkp=WM_LBUTTONUP\r\nx=0"));
}

TEST_F(Recording, KeyMessagesByGroupWithTheirConditions) {
  struct Case {
    int name;
    bool ctrl_held;
    const char* text;  // nullptr: nothing written
  };
  const Case cases[] = {
      {65, false, "k65"},  {65, true, nullptr}, {365, true, "p65"}, {332, false, nullptr},
      {632, false, "a32"}, {665, true, "a65"},  {965, false, "s65"}, {1199, false, "s299"},
  };
  for (const Case& c : cases) {
    TempFolder own;
    headless::HeadlessPlatform p(own.path() + "/QZR.exe");
    TForm_mainb w(p);
    w.FormShow();
    p.set_key_held(17, c.ctrl_held);
    p.at(30, [&p, &c] { EXPECT_TRUE(p.library_key_event(c.name)); });
    p.at(45, [&p] { p.press_hotkey(kModControl, 'W'); });
    p.press_hotkey(kModControl, 'Q');
    IniFile ini(p.files(), p.codec(), own.file("jb_rec.ini"));
    EXPECT_EQ(ini.read_string("1", "kp", "<none>"), c.text ? c.text : "<none>") << c.name;
  }
}

TEST_F(Recording, OwnKeyboardHookWritesWindowsKeyCombinationsAndCtrlSpace) {
  start();
  platform().at(25, [this] {
    platform().set_key_held(91, true);
    platform().key_event(91);  // the Windows key alone
  });
  platform().at(30, [this] { platform().key_event(69); });
  platform().at(45, [this] {
    platform().set_key_held(91, false);
    platform().set_key_held(17, true);
    platform().key_event(32);
  });
  platform().at(65, [this] {
    platform().set_key_held(92, true);
    platform().key_event(32);  // both apply: ppp32 stays
  });
  record_until(70);
  EXPECT_EQ(value("1", "kp"), "w69");
  EXPECT_EQ(value("2", "kp"), "ppp32");
  EXPECT_EQ(value("3", "kp"), "ppp32");
  EXPECT_FALSE(platform().keyboard_hook_installed());
}

TEST_F(Recording, WithoutItsKeyboardHookTheRecordingGoesOn) {
  start();
  platform().refuse_keyboard_hook();
  platform().at(30, [this] { platform().library_mouse_event(0); });
  record_until(50);
  EXPECT_EQ(value("1", "kp"), "WM_LBUTTONDOWN");
  EXPECT_EQ(value("all", "value"), "3");
}

TEST_F(Recording, EventsOutsideARecordingWriteNothing) {
  TForm_mainb& w = start();
  platform().send_message(w.form(), 1152, 0, 0);
  platform().send_message(w.form(), w.state.key_msgs[65], 0, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec.ini")));
  record_until(10);
  platform().send_message(w.form(), 1152, 0, 0);
  EXPECT_EQ(value("1", "kp"), "<none>");
  EXPECT_EQ(value("0", "kp"), "<none>");
}

TEST_F(Recording, StartClearsTheScriptNameTheOldScratchAndThePause) {
  folder.put("jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[5]\r\nkp=WM_LBUTTONDOWN\r\n[all]\r\nvalue=6\r\n");
  TForm_mainb& w = start();
  w.state.jb_name = "abc";
  playback().toggle_pause();
  record_until(5);
  EXPECT_EQ(w.state.jb_name, "");
  EXPECT_TRUE(playback().stop_requested());
  EXPECT_FALSE(playback().paused());
  EXPECT_EQ(value("5", "kp"), "<none>");
  EXPECT_EQ(value("all", "value"), "1");
  EXPECT_EQ(platform().hook_library_calls(),
            (std::vector<std::string>{"StartHook", "EnableHotKeyHook", "StopHook", "DisableHotKeyHook"}));
}

TEST_F(Recording, IndicatorAndTrayBlinkWhileRecordingAndComeBackAfter) {
  TForm_mainb& w = start();
  uint32_t color_at_210 = 0;
  TrayImage image_at_210 = TrayImage::Normal;
  bool timer_on = false;
  platform().at(210, [&] {
    color_at_210 = control("Panel_time").color();
    image_at_210 = platform().tray().spec.image;
    timer_on = w.Timer_main->enabled();
  });
  record_until(500);
  EXPECT_TRUE(timer_on);
  EXPECT_EQ(color_at_210, TForm_mainb::kRed);
  EXPECT_EQ(image_at_210, TrayImage::Alternate);
  EXPECT_FALSE(w.Timer_main->enabled());
  EXPECT_EQ(control("Panel_time").color(), TForm_mainb::kSkyBlue);
  EXPECT_EQ(platform().tray().spec.image, TrayImage::Normal);
}

TEST_F(Recording, AnOldScratchThatCannotBeRemovedFailsTheRecording) {
  std::filesystem::create_directories(folder.native("jb_rec.ini/held"));
  start();
  ASSERT_TRUE(ctrl_q());
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "脚本出错,请检查后再录制！");
  EXPECT_EQ(last_box().caption, "提醒！");
  EXPECT_FALSE(recording());
  EXPECT_FALSE(platform().keyboard_hook_installed());
  EXPECT_FALSE(window().Timer_main->enabled());
  EXPECT_TRUE(std::filesystem::exists(folder.native("jb_rec.ini/held")));
}

// The program folder as Wine shows it when the folder may not be changed but its files may:
// a removal reports success and leaves the file, and no file can be created beside it.
class UnchangeableFolder : public headless::PosixFileSystem {
 public:
  bool remove(const std::string&) override { return true; }
  bool replace(const std::string&, const std::string&) override { return false; }
  bool copy(const std::string&, const std::string&, bool) override { return false; }
};

TEST_F(Recording, ARecordingThatCannotStartLeavesTheOldScratchAsItWas) {
  put_scratch({{1, 1}, {2, 2}});
  const std::string old_bytes = folder.get("jb_rec.ini");
  UnchangeableFolder files;
  platform().use_files(&files);
  start();
  platform().at(100, [this] { ctrl_w(); });
  ASSERT_TRUE(ctrl_q());
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "脚本出错,请检查后再录制！");
  EXPECT_FALSE(recording());
  EXPECT_EQ(folder.get("jb_rec.ini"), old_bytes);
}

// Another program has the old scratch script open: its removal is reported done and the file
// goes only once that program closes it, `held_ms` later.
class HeldOpenElsewhere : public headless::PosixFileSystem {
 public:
  explicit HeldOpenElsewhere(headless::HeadlessPlatform& platform, double held_ms)
      : platform_(platform), held_ms_(held_ms) {}
  bool remove(const std::string& path) override {
    platform_.at(platform_.now() + held_ms_, [this, path] { PosixFileSystem::remove(path); });
    return true;
  }

 private:
  headless::HeadlessPlatform& platform_;
  double held_ms_;
};

// Ctrl+Q with the old scratch script held open elsewhere for `held_ms`, Ctrl+W 3 s later, the
// pointer at 7,8 all along.
class HeldScratch : public Recording {
 protected:
  void record_while_held(double held_ms) {
    put_scratch({{1, 1}, {2, 2}, {3, 3}});
    old_bytes = folder.get("jb_rec.ini");
    files.emplace(platform(), held_ms);
    platform().use_files(&*files);
    start();
    platform().set_cursor({7, 8});
    platform().at(platform().now() + 3000, [this] { ctrl_w(); });
    ASSERT_TRUE(ctrl_q());
    EXPECT_FALSE(recording());
  }
  std::string old_bytes;
  std::optional<HeldOpenElsewhere> files;
};

TEST_F(HeldScratch, ARemovalPendingForAMomentIsWaitedFor) {
  ASSERT_NO_FATAL_FAILURE(record_while_held(300));
  EXPECT_EQ(box_count(), 0u);
  // Frames from the removal on, nothing of the old file: 2.7 s of 20 ms frames.
  const int frames = std::stoi(value("all", "value"));
  EXPECT_GE(frames, 130);
  EXPECT_LE(frames, 136);
  EXPECT_EQ(value("0", "x"), "7");
  EXPECT_EQ(value(std::to_string(frames - 1), "y"), "8");
}

TEST_F(HeldScratch, ARemovalPendingForSecondsRefusesTheRecording) {
  ASSERT_NO_FATAL_FAILURE(record_while_held(2500));
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "脚本出错,请检查后再录制！");
  EXPECT_EQ(folder.get("jb_rec.ini"), old_bytes);
}

TEST_F(Recording, AWriteTheSystemRefusesEndsTheRecordingWithItsMessage) {
  start();
  // The program folder goes away under the recording.
  platform().at(50, [this] { std::filesystem::remove_all(folder.path()); });
  platform().at(5000, [this] { ctrl_w(); });
  ASSERT_TRUE(ctrl_q());
  EXPECT_LT(platform().now(), 5000);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "脚本出错,请检查后再录制！");
  EXPECT_FALSE(recording());
  EXPECT_FALSE(window().Timer_main->enabled());
  EXPECT_FALSE(platform().keyboard_hook_installed());
  EXPECT_EQ(platform().hook_library_calls().back(), "DisableHotKeyHook");
}

TEST_F(Recording, PlaybackStopAndExitEndTheRecordingLikeCtrlW) {
  start();
  platform().at(30, [this] { play_stop(); });
  ASSERT_TRUE(ctrl_q());
  EXPECT_EQ(value("all", "value"), "2");

  platform().at(platform().now() + 30, [this] {
    platform().answer(MbResult::Yes);
    platform().close_box(window().form());
  });
  ASSERT_TRUE(ctrl_q());
  EXPECT_EQ(value("all", "value"), "2");
  EXPECT_TRUE(platform().pump().quit_requested());
}

TEST_F(Recording, CtrlQDuringARecordingIsIgnored) {
  start();
  platform().at(30, [this] { ctrl_q(); });
  record_until(50);
  EXPECT_EQ(value("all", "value"), "3");
  EXPECT_EQ(platform().hook_library_calls().size(), 4u);
}

}  // namespace
}  // namespace qzr::testing
