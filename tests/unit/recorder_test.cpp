// The recorder: frames every 20 ms, events in the frame being collected, its start and end.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "hotkeys/hotkey_ids.h"
#include "ini/ini_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/posix_files.h"
#include "script/recorder.h"
#include "script/script_events.h"
#include "script/script_format.h"
#include "state/messages.h"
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
  // The keyboard library's report of a key event with its codes (events at a time run in
  // the order they were scheduled: frame N takes those from 20 N to 20 N + 20 ms).
  void key_at(double t, int32_t vk, int32_t scan, bool up, bool extended = false) {
    platform().at(t, [=, this] { EXPECT_TRUE(platform().library_key_event((up ? 300 : 0) + vk, scan, extended)); });
  }
  void mouse_at(double t, int index, Point at, uintptr_t data = 0) {
    platform().at(t, [=, this] { EXPECT_TRUE(platform().library_mouse_event(index, at, data)); });
  }
  // Every frame's ev, "-" for a frame without one, up to the frame count.
  std::vector<std::string> evs() {
    std::vector<std::string> all;
    const int frames = std::stoi(value("all", "value"));
    for (int i = 0; i < frames; ++i) {
      const std::string ev = value(std::to_string(i), "ev");
      all.push_back(ev == "<none>" ? "-" : ev);
    }
    return all;
  }
};

// A key's virtual-key code and scan code, as a keyboard gives them.
struct KeyCodes {
  int32_t vk;
  int32_t scan;
};
constexpr KeyCodes kShift{16, 42}, kCtrl{17, 29}, kAlt{18, 56}, kKeyA{65, 30}, kKeyB{66, 48}, kKeyQ{81, 16},
    kKeyW{87, 17}, kKeyT{84, 20}, kKeyF{70, 33}, kKey5{53, 6}, kF2{113, 60}, kF3{114, 61}, kF9{120, 67},
    kF10{121, 68};

// mouseData with value in its high word, as the mouse library passes it for the extra buttons
// and the wheels.
uintptr_t high_word(int value) { return static_cast<uintptr_t>(static_cast<uint16_t>(value)) << 16; }

struct NoMessages final : Messages {
  void say(const std::string& text) override { said.push_back(text); }
  void set_condition(const std::string&, const std::string&) override {}
  void clear_condition(const std::string&) override {}
  std::vector<std::string> said;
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
  FakeRecorderView view(platform());
  CurrentScript current(platform(), state);
  UnseenStatus unseen;
  current.make_current("abc", unseen);
  NoMessages messages;
  Recorder recorder(platform(), state, current, *view.window, view, messages);
  std::vector<std::string> shown_at_30;
  platform().at(30, [&] { shown_at_30 = view.shown; });
  platform().at(45, [&] { recorder.stop(); });
  recorder.rec();
  EXPECT_EQ(shown_at_30, (std::vector<std::string>{"recording"}));
  EXPECT_EQ(view.shown, (std::vector<std::string>{"recording", "at rest", "name jb_rec", "frames 3"}));
  EXPECT_EQ(value("all", "value"), "3");
  EXPECT_EQ(current.name(), "");
}

TEST_F(Recording, StopDuringTheFirstWaitStillWritesOneFrame) {
  start();
  platform().set_cursor({640, 400});
  record_until(5);
  EXPECT_EQ(folder.get("jb_rec.ini"),
            "[0]\r\nx=640\r\ny=400\r\n[all]\r\nvalue=1\r\nleft=0\r\ntop=0\r\nwidth=1920\r\nheight=1080\r\ndpi=96\r\n"
            "pwidth=1920\r\npheight=1080\r\n");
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
  // The frame count and the screen are the file's last section.
  EXPECT_TRUE(folder.get("jb_rec.ini").ends_with("[249]\r\nx=-20\r\ny=7\r\n[all]\r\nvalue=250\r\nleft=0\r\n"
                                                 "top=0\r\nwidth=1920\r\nheight=1080\r\ndpi=96\r\npwidth=1920\r\npheight=1080\r\n"));
}

// kp keeps the last event of the frame; ev every one of them, each at the point the hook gave.
TEST_F(Recording, AClickWithinOneFrameLeavesOnlyTheUpInKpAndBothInEv) {
  start();
  platform().at(30, [this] { platform().library_mouse_event(0, {640, 400}); });
  platform().at(35, [this] { platform().library_mouse_event(1, {641, 402}); });
  platform().at(50, [this] { platform().library_mouse_event(2, {-5, 7}); });
  platform().at(70, [this] { platform().library_mouse_event(3, {9, 9}); });
  platform().at(73, [this] { platform().library_mouse_event(0, {9, 9}); });
  platform().at(73, [this] { platform().library_mouse_event(4, {9, 9}); });
  record_until(90);
  EXPECT_EQ(value("0", "kp"), "<none>");
  EXPECT_EQ(value("1", "kp"), "WM_LBUTTONUP");
  EXPECT_EQ(value("2", "kp"), "WM_RBUTTONDOWN");
  EXPECT_EQ(value("3", "kp"), "WM_LBUTTONDBLCLK");
  EXPECT_EQ(value("0", "ev"), "<none>");
  EXPECT_EQ(value("1", "ev"), "Ld640,400 Lu641,402");
  EXPECT_EQ(value("2", "ev"), "Rd-5,7");
  // The double-click's second down is there once.
  EXPECT_EQ(value("3", "ev"), "Ru9,9 Ld9,9");
  EXPECT_EQ(value("4", "ev"), "<none>");
  // kp as each event arrives, ev and the point as the frame is sampled.
  EXPECT_TRUE(folder.get("jb_rec.ini").starts_with(
      "[0]\r\nx=0\r\ny=0\r\n[1]\r\nkp=WM_LBUTTONUP\r\nev=Ld640,400 Lu641,402\r\nx=0\r\ny=0\r\n[2]"));
}

TEST_F(Recording, MiddleAndExtraButtonsAndBothWheelsGoIntoEvWithTheirPointsAndDeltas) {
  start();
  mouse_at(25, kMouseMiddleDown, {10, 20});
  mouse_at(26, kMouseMiddleUp, {11, 20});
  mouse_at(27, kMouseExtraDown, {1, 2}, high_word(1));
  mouse_at(27, kMouseExtraUp, {1, 2}, high_word(1));
  mouse_at(28, kMouseExtraDown, {3, -4}, high_word(2));
  mouse_at(28, kMouseExtraUp, {3, -4}, high_word(2));
  mouse_at(29, kMouseExtraDown, {3, 4}, high_word(0));  // no such extra button: nothing
  mouse_at(29, kMouseExtraUp, {3, 4}, high_word(3));
  mouse_at(30, kMouseWheel, {5, 6}, high_word(-120));
  mouse_at(31, kMouseWheel, {5, 6}, high_word(360));
  mouse_at(32, kMouseHorizontalWheel, {-7, 8}, high_word(120));
  mouse_at(33, kMouseHorizontalWheel, {7, 8}, high_word(-60));
  mouse_at(34, kMouseWheel, {32767, -32768}, high_word(-32768));
  record_until(50);
  EXPECT_EQ(evs(), (std::vector<std::string>{
                       "-",
                       "Md10,20 Mu11,20 Xd1,2 Xu1,2 Yd3,-4 Yu3,-4 V-120,5,6 V360,5,6 H120,-7,8 H-60,7,8 "
                       "V-32768,32767,-32768",
                       "-"}));
  // kp knows none of them.
  EXPECT_EQ(value("1", "kp"), "<none>");
}

TEST_F(Recording, AFrameWhoseEventsDoNotFitInOneValueGoesOnInTheNext) {
  start();
  // 300 wheel notches inside frame 1: some 4,800 bytes, where a value reads back whole up to 2,047.
  for (int i = 0; i < 300; ++i) mouse_at(25, kMouseWheel, {i, 0}, high_word(-120));
  record_until(100);
  std::vector<std::string> tokens;
  for (const std::string& ev : evs()) {
    if (ev == "-") continue;
    EXPECT_LE(ev.size(), kEventsTextLimit);
    std::istringstream in(ev);
    for (std::string t; in >> t;) tokens.push_back(t);
  }
  ASSERT_EQ(tokens.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(tokens[static_cast<size_t>(i)], "V-120," + std::to_string(i) + ",0");
  EXPECT_EQ(evs()[0], "-");
  EXPECT_NE(evs()[1], "-");
  EXPECT_NE(evs()[2], "-") << "the rest did not go on in the next frame";
}

TEST_F(Recording, KeysGoIntoEvWithTheirScanCodesAndExtendedFlagsAndKpStaysAsItWas) {
  start();
  key_at(25, 66, 48, false);
  key_at(26, 66, 48, true);
  key_at(27, 39, 77, false, true);  // the right arrow
  key_at(28, 39, 77, true, true);
  key_at(29, 231, 9786, false);  // a character typed as a VK_PACKET: its code is the scan code
  key_at(30, 231, 9786, true);
  key_at(31, 65, 0, false);  // injected without a scan code
  key_at(32, 65, 0, true);
  key_at(33, 255, 0, false);  // not a key ev can play
  key_at(34, 255, 0, true);
  record_until(50);
  EXPECT_EQ(evs(), (std::vector<std::string>{
                       "-", "Kd66,48 Ku66,48 Kd39,77e Ku39,77e Kd231,9786 Ku231,9786 Kd65,0 Ku65,0", "-"}));
  EXPECT_EQ(value("1", "kp"), "p255");
}

TEST_F(Recording, KeyAutoRepeatsAreDownsLikeTheFirst) {
  start();
  key_at(25, 39, 77, false, true);
  key_at(45, 39, 77, false, true);
  key_at(46, 39, 77, false, true);
  key_at(65, 39, 77, true, true);
  record_until(70);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "Kd39,77e", "Kd39,77e Kd39,77e", "Ku39,77e"}));
}

TEST_F(Recording, AModifierWaitsForTheKeyItGoesWithAndNoEarlierFrameIsRewritten) {
  start();
  key_at(25, kShift.vk, kShift.scan, false);
  key_at(45, kKeyA.vk, kKeyA.scan, false);
  key_at(50, kKeyA.vk, kKeyA.scan, true);
  key_at(65, kShift.vk, kShift.scan, true);
  record_until(70);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "Kd16,42 Kd65,30 Ku65,30", "Ku16,42"}));
  // kp took Shift's down in its own frame, as it always has.
  EXPECT_EQ(value("1", "kp"), "k16");
}

TEST_F(Recording, AButtonOrAWheelWritesTheHeldModifiersBeforeItself) {
  start();
  key_at(25, kCtrl.vk, kCtrl.scan, false);
  key_at(26, kShift.vk, kShift.scan, false);
  mouse_at(45, kMouseLeftDown, {100, 50});
  mouse_at(50, kMouseLeftUp, {100, 50});
  key_at(55, kShift.vk, kShift.scan, true);
  key_at(65, kAlt.vk, kAlt.scan, false);
  mouse_at(70, kMouseWheel, {3, 3}, high_word(120));
  key_at(75, kAlt.vk, kAlt.scan, true);
  key_at(85, kCtrl.vk, kCtrl.scan, true);
  record_until(90);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "Kd17,29 Kd16,42 Ld100,50 Lu100,50 Ku16,42",
                                             "Kd18,56 V120,3,3 Ku18,56", "Ku17,29"}));
}

TEST_F(Recording, ALoneAltIsLeftOutAndALoneShiftOrCtrlIsWrittenAtItsUp) {
  start();
  key_at(25, kAlt.vk, kAlt.scan, false);
  key_at(45, kAlt.vk, kAlt.scan, true);
  key_at(46, 164, kAlt.scan, false);  // the left Alt of a keyboard: the same
  key_at(47, 164, kAlt.scan, true);
  key_at(65, kCtrl.vk, kCtrl.scan, false);
  key_at(85, kCtrl.vk, kCtrl.scan, true);
  key_at(86, 161, 54, false);  // the right Shift
  key_at(87, 161, 54, true);
  record_until(90);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "-", "-", "Kd17,29 Ku17,29 Kd161,54 Ku161,54"}));
}

// Each of the program's hotkeys typed as a user would, between two frames of their own; only
// the combinations that are no hotkey of the program reach ev.
TEST_F(Recording, TheProgramsHotkeysAndTheirModifiersStayOut) {
  struct Press {
    const char* name;
    std::vector<KeyCodes> modifiers;
    KeyCodes key;
    bool recorded;
  };
  const Press presses[] = {
      {"Ctrl+Q (record)", {kCtrl}, kKeyQ, false},
      {"Ctrl+W (end recording), its up after Ctrl's", {kCtrl}, kKeyW, false},
      {"Alt+T (pause)", {kAlt}, kKeyT, false},
      {"Alt+F (end watching)", {kAlt}, kKeyF, false},
      {"Shift+F2 (play)", {kShift}, kF2, false},
      {"Shift+F3 (end playing)", {kShift}, kF3, false},
      {"F9 (click)", {}, kF9, false},
      {"F10 (end clicking)", {}, kF10, false},
      {"Ctrl+5 while nothing holds it", {kCtrl}, kKey5, true},
      {"Ctrl+Shift+W", {kCtrl, kShift}, kKeyW, true},
      {"Shift+F9", {kShift}, kF9, true},
      {"Alt+W", {kAlt}, kKeyW, true},
      {"Ctrl+A", {kCtrl}, kKeyA, true},
  };
  for (const Press& press : presses) {
    TempFolder own;
    headless::HeadlessPlatform p(own.path() + "/QZR.exe");
    own.put("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
    TForm_mainb w(p);
    w.FormShow();
    auto key = [&p](KeyCodes k, bool up) { EXPECT_TRUE(p.library_key_event((up ? 300 : 0) + k.vk, k.scan)); };
    p.at(25, [&] {
      for (KeyCodes m : press.modifiers) key(m, false);
      key(press.key, false);
      key(press.key, false);  // an auto-repeat
      // Ctrl+W's up after Ctrl's, as a keyboard can give it.
      if (press.key.vk == kKeyW.vk && press.modifiers.size() == 1 && press.modifiers[0].vk == kCtrl.vk) {
        key(kCtrl, true);
        key(kKeyW, true);
        return;
      }
      key(press.key, true);
      for (auto m = press.modifiers.rbegin(); m != press.modifiers.rend(); ++m) key(*m, true);
    });
    p.at(45, [&p] { p.press_hotkey(kModControl, 'W'); });
    p.press_hotkey(kModControl, 'Q');
    IniFile ini(p.files(), p.codec(), own.file("jb_rec.ini"));
    std::string expected = "<none>";
    if (press.recorded) {
      std::vector<ScriptEvent> events;
      auto add = [&events](KeyCodes k, bool up) {
        ScriptEvent e;
        e.kind = up ? ScriptEventKind::KeyUp : ScriptEventKind::KeyDown;
        e.vk = k.vk;
        e.scan = k.scan;
        events.push_back(e);
      };
      for (KeyCodes m : press.modifiers) add(m, false);
      add(press.key, false);
      add(press.key, false);
      add(press.key, true);
      for (auto m = press.modifiers.rbegin(); m != press.modifiers.rend(); ++m) add(*m, true);
      expected = events_text(events);
    }
    EXPECT_EQ(ini.read_string("1", "ev", "<none>"), expected) << press.name;
    EXPECT_EQ(ini.read_string("0", "ev", "<none>"), "<none>") << press.name;
    EXPECT_EQ(ini.read_string("all", "value", ""), "3") << press.name;
  }
}

TEST_F(Recording, AHotkeyStaysOutOnlyWhileTheProgramHoldsIt) {
  start();
  auto ctrl_5 = [this](double t) {
    key_at(t, kCtrl.vk, kCtrl.scan, false);
    key_at(t, kKey5.vk, kKey5.scan, false);
    key_at(t, kKey5.vk, kKey5.scan, true);
    key_at(t, kCtrl.vk, kCtrl.scan, true);
  };
  ctrl_5(25);
  // What the task window does while it waits for a colour's capture.
  platform().at(40, [this] {
    platform().desktop().register_hotkey(window().form(), kHotkeyColorCapture, kModControl, '5');
  });
  ctrl_5(45);
  platform().at(60, [this] { platform().desktop().unregister_hotkey(window().form(), kHotkeyColorCapture); });
  ctrl_5(65);
  record_until(70);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "Kd17,29 Kd53,6 Ku53,6 Ku17,29", "-",
                                             "Kd17,29 Kd53,6 Ku53,6 Ku17,29"}));
}

TEST_F(Recording, TheStopHotkeyLeavesNoCtrlDownInEv) {
  start();
  // Ctrl+W as the system reports it: the hook's keys, then the hotkey; the ups come after the
  // hooks have stopped.
  platform().at(45, [this] {
    platform().library_key_event(kCtrl.vk, kCtrl.scan);
    platform().library_key_event(kKeyW.vk, kKeyW.scan);
    ctrl_w();
  });
  ASSERT_TRUE(ctrl_q());
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(Recording, ACtrlWrittenForAClickAndStillDownAtTheStopGoesUpInTheLastFrame) {
  start();
  key_at(25, kCtrl.vk, kCtrl.scan, false);
  mouse_at(26, kMouseLeftDown, {4, 4});
  mouse_at(27, kMouseLeftUp, {4, 4});
  key_at(28, kKeyB.vk, kKeyB.scan, false);  // B stays down as well
  platform().at(45, [this] {
    platform().library_key_event(kKeyW.vk, kKeyW.scan);
    ctrl_w();
  });
  ASSERT_TRUE(ctrl_q());
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "Kd17,29 Ld4,4 Lu4,4 Kd66,48", "Ku17,29 Ku66,48"}));
}

TEST_F(Recording, KeysDownBeforeTheStartAndModifiersStillHeldBackAtTheEndAreLeftOut) {
  start();
  // Ctrl+Q is still held as the recording starts; its ups come in the first frames.
  platform().set_key_held(kCtrl.vk, true);
  key_at(5, kKeyQ.vk, kKeyQ.scan, true);
  key_at(25, kCtrl.vk, kCtrl.scan, true);
  platform().at(26, [this] { platform().set_key_held(kCtrl.vk, false); });
  key_at(45, kShift.vk, kShift.scan, false);
  record_until(50);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(Recording, TheAutoRepeatOfAModifierHeldSinceTheStartStaysOut) {
  start();
  platform().set_key_held(kCtrl.vk, true);
  key_at(25, 162, kCtrl.scan, false);  // a keyboard's left Ctrl repeating
  key_at(45, 162, kCtrl.scan, false);
  key_at(46, 162, kCtrl.scan, true);
  platform().at(47, [this] { platform().set_key_held(kCtrl.vk, false); });
  // Pressed anew, it is the recording's.
  key_at(65, 162, kCtrl.scan, false);
  key_at(66, kKeyA.vk, kKeyA.scan, false);
  key_at(67, kKeyA.vk, kKeyA.scan, true);
  key_at(68, 162, kCtrl.scan, true);
  record_until(70);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "-", "-", "Kd162,29 Kd65,30 Ku65,30 Ku162,29"}));
}

TEST_F(Recording, WhileCtrlOfTheStartIsHeldItsCombinationsAreTheHotkeys) {
  start();
  platform().set_key_held(kCtrl.vk, true);
  key_at(25, kKeyQ.vk, kKeyQ.scan, false);  // Ctrl+Q again: a hotkey
  key_at(26, kKeyQ.vk, kKeyQ.scan, true);
  key_at(27, kKeyA.vk, kKeyA.scan, false);  // no hotkey: A alone, its Ctrl was the start's
  key_at(28, kKeyA.vk, kKeyA.scan, true);
  key_at(45, kCtrl.vk, kCtrl.scan, true);
  platform().at(46, [this] { platform().set_key_held(kCtrl.vk, false); });
  key_at(47, kKeyQ.vk, kKeyQ.scan, false);  // Q alone now
  key_at(48, kKeyQ.vk, kKeyQ.scan, true);
  record_until(50);
  EXPECT_EQ(evs(), (std::vector<std::string>{"-", "Kd65,30 Ku65,30", "Kd81,16 Ku81,16"}));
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
  platform().send_message(w.form(), w.hook_messages().key_message(65), 0, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec.ini")));
  record_until(10);
  platform().send_message(w.form(), 1152, 0, 0);
  EXPECT_EQ(value("1", "kp"), "<none>");
  EXPECT_EQ(value("0", "kp"), "<none>");
}

TEST_F(Recording, StartClearsTheScriptNameTheOldScratchAndThePause) {
  folder.put("jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[5]\r\nkp=WM_LBUTTONDOWN\r\n[all]\r\nvalue=6\r\n");
  TForm_mainb& w = start();
  set_current_script("abc");
  playback().toggle_pause();
  record_until(5);
  EXPECT_EQ(w.current_script().name(), "");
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

namespace qzr::testing {
namespace {

// The witness sees what the system delivers; a hook the system dropped reports nothing of it.
class DroppedHook : public Recording {
 protected:
  void witness_at(double t, WitnessedInput input) {
    platform().at(t, [=, this] { EXPECT_TRUE(platform().witness(input)); });
  }
  int calls(const std::string& name) {
    int n = 0;
    for (const auto& call : platform().hook_library_calls()) n += call == name;
    return n;
  }
  static constexpr WitnessedInput kLeftDown{WitnessedInput::Kind::ButtonDown, 0};
  static constexpr WitnessedInput kLeftUp{WitnessedInput::Kind::ButtonUp, 0};
  static constexpr WitnessedInput kKeyDown{WitnessedInput::Kind::KeyDown, 0};
  static constexpr WitnessedInput kKeyUp{WitnessedInput::Kind::KeyUp, 0};
};

TEST_F(DroppedHook, EventsTheHooksReportRaiseNoAlarm) {
  start();
  // The witness and the hooks in either order, a click and a key.
  witness_at(30, kLeftDown);
  mouse_at(35, kMouseLeftDown, {5, 5});
  mouse_at(50, kMouseLeftUp, {5, 5});
  witness_at(52, kLeftUp);
  key_at(70, kKeyA.vk, kKeyA.scan, false);
  witness_at(71, kKeyDown);
  witness_at(90, kKeyUp);
  key_at(91, kKeyA.vk, kKeyA.scan, true);
  record_until(3000);
  EXPECT_EQ(calls("StartHook"), 1);
  EXPECT_EQ(platform().keyboard_hooks_installed(), 1);
  EXPECT_EQ(window().message_line().shown(), "");
}

TEST_F(DroppedHook, AClickOnlyTheWitnessSawRestartsTheHooksAndNamesTheFrame) {
  start();
  // Frame 1 (20 .. 40 ms) holds the click the hooks did not report; it is found once the grace
  // has passed, in the frame whose end passes 30 + 1000 ms.
  witness_at(30, kLeftDown);
  witness_at(32, kLeftUp);
  std::vector<std::string> calls_at_1000;
  platform().at(1000, [&] { calls_at_1000 = platform().hook_library_calls(); });
  record_until(3000);
  EXPECT_EQ(calls_at_1000, (std::vector<std::string>{"StartHook", "EnableHotKeyHook"}));
  EXPECT_EQ(platform().hook_library_calls(),
            (std::vector<std::string>{"StartHook", "EnableHotKeyHook", "StopHook", "DisableHotKeyHook", "StartHook",
                                      "EnableHotKeyHook", "StopHook", "DisableHotKeyHook"}));
  EXPECT_EQ(platform().keyboard_hooks_installed(), 2);
  EXPECT_FALSE(platform().keyboard_hook_installed());
  EXPECT_EQ(window().message_line().shown(), "录制钩子失效已重装，第1帧前后的点击或按键可能缺失");
}

TEST_F(DroppedHook, TheRestartedHooksRecordAgainAndADropIsNamedOnce) {
  start();
  witness_at(30, kKeyDown);
  // After the restart (at about 1040 ms) the hooks report both.
  witness_at(1500, kLeftDown);
  mouse_at(1501, kMouseLeftDown, {7, 8});
  record_until(2500);
  EXPECT_EQ(calls("StartHook"), 2);
  EXPECT_NE(evs()[75], "-");
  EXPECT_EQ(window().message_line().shown(), "录制钩子失效已重装，第1帧前后的点击或按键可能缺失");
}

TEST_F(DroppedHook, NoWitnessOutsideARecording) {
  start();
  EXPECT_FALSE(platform().witness(kLeftDown));
  record_until(50);
  EXPECT_FALSE(platform().witness(kLeftDown));
}

}  // namespace
}  // namespace qzr::testing
