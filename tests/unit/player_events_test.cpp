// The player's ev: every event of a frame at its point, the keys with the modifiers the script
// holds, the program's own hotkeys left out, and nothing left pressed when a playback ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "core/errors.h"
#include "ini/ini_file.h"
#include "hotkeys/hotkey_ids.h"
#include "script/playback.h"
#include "state/program_state.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

using headless::HeadlessPlatform;
using headless::SentInput;

struct EvFrame {
  int x = 0;
  int y = 0;
  const char* ev = nullptr;
  const char* kp = nullptr;
};

std::string ev_script(const std::vector<EvFrame>& frames) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    text += "[" + std::to_string(i) + "]\r\n";
    if (frames[i].kp) text += std::string("kp=") + frames[i].kp + "\r\n";
    if (frames[i].ev) text += std::string("ev=") + frames[i].ev + "\r\n";
    text += "x=" + std::to_string(frames[i].x) + "\r\ny=" + std::to_string(frames[i].y) + "\r\n";
  }
  return text + "[all]\r\nvalue=" + std::to_string(frames.size()) + "\r\n";
}

// The events synthesized, in the tokens of ev where they are the same (a key's scan code only
// when it is not 0, a button's point only when it has one), the calls apart by " | ", the kp
// buttons as "kp:" and their flags.
std::string event_text(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Key) {
    std::string t = std::string(e.up ? "Ku" : "Kd") + std::to_string(e.vk);
    if (e.scan) t += "," + std::to_string(e.scan);
    return e.extended ? t + "e" : t;
  }
  const std::map<uint32_t, std::string> names = {
      {kLeftDown, "Ld"},  {kLeftUp, "Lu"},  {kRightDown, "Rd"},  {kRightUp, "Ru"}, {kMiddleDown, "Md"},
      {kMiddleUp, "Mu"},  {kWheel, "V"},    {kHorizontalWheel, "H"}};
  std::string t;
  if (e.flags == kExtraDown || e.flags == kExtraUp) {
    t = std::string(e.data == 1 ? "X" : e.data == 2 ? "Y" : "?") + (e.flags == kExtraDown ? "d" : "u");
  } else {
    const auto it = names.find(e.flags);
    t = it == names.end() ? "?" + std::to_string(e.flags) : it->second;
    if (e.flags == kWheel || e.flags == kHorizontalWheel) t += std::to_string(e.data) + ",";
  }
  if (e.at) t += std::to_string(e.at->x) + "," + std::to_string(e.at->y);
  return t;
}

// From the from-th call on.
std::string sent_text(HeadlessPlatform& platform, size_t from = 0) {
  std::string text;
  const auto& calls = platform.sent_inputs();
  for (size_t i = from; i < calls.size(); ++i) {
    const SentInput& call = calls[i];
    if (!text.empty()) text += " | ";
    std::string one;
    for (const InputEvent& e : call.events) one += (one.empty() ? "" : " ") + event_text(e);
    text += one;
  }
  return text;
}

// What is still down after every synthesized event: buttons by flag name, keys by code.
std::set<std::string> left_down(HeadlessPlatform& platform) {
  std::set<std::string> down;
  for (const InputEvent& e : platform.input_events()) {
    std::string name;
    bool pressed = false;
    if (e.kind == InputEvent::Kind::Key) {
      name = "K" + std::to_string(e.vk);
      pressed = !e.up;
    } else if (e.flags == kWheel || e.flags == kHorizontalWheel) {
      continue;
    } else {
      const std::string t = event_text(e);
      name = t.substr(0, 1);
      pressed = t[1] == 'd';
    }
    if (pressed) {
      down.insert(name);
    } else {
      down.erase(name);
    }
  }
  return down;
}

struct Keys final : RepeatView {
  bool keys = true;
  std::string count = "1";
  int frames = 0;
  int fail_at = -1;  // the speed read of this frame throws, as a failing read would
  int speed() override {
    if (frames++ == fail_at) throw AppError("broken");
    return 10;
  }
  bool task_watcher_on() override { return false; }
  bool play_keys() override { return keys; }
  std::string count_text() override { return count; }
};

// The player with a view of its own and no main window: no hotkey is held.
class EvAlone : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    state.app_path = folder.path() + "/";
  }
  void play(const std::vector<EvFrame>& frames) {
    folder.put("jb_rec.ini", ev_script(frames));
    own.play(view, "", 0);
  }
  std::string sent() { return sent_text(platform()); }

  ProgramState state;
  Keys view;
  CurrentScript current{platform(), state};
  Playback own{platform(), state};
};

TEST_F(EvAlone, EachEventAtItsPointInOneCallAFrameThenThePointerAtTheFrame) {
  play({{640, 400, "Ld640,400 Lu641,400", "WM_LBUTTONUP"},
        {5, 5, "Rd1,2 Ru3,4 Md5,6 Mu7,8 Xd9,10 Xu11,12 Yd13,14 Yu15,16"},
        {-7, 9, "V-120,-7,9 V-240,-7,9 H120,-1280,-1"}});
  EXPECT_EQ(sent(),
            "Ld640,400 Lu641,400 | Rd1,2 Ru3,4 Md5,6 Mu7,8 Xd9,10 Xu11,12 Yd13,14 Yu15,16 | "
            "V-120,-7,9 V-240,-7,9 H120,-1280,-1");
  EXPECT_TRUE(platform().button_events().empty()) << "a frame with ev played its kp";
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{640, 400}, {5, 5}, {-7, 9}}));
  EXPECT_TRUE(left_down(platform()).empty());
}

TEST_F(EvAlone, AnEvThatDoesNotReadPlaysTheKpAndAnEmptyOnePlaysNothing) {
  const std::pair<const char*, bool> cases[] = {
      {"Ld1,1  Lu1,1", true}, {"Ld1,1,1", true}, {"Qd1", true}, {"Ld+1,1", true}, {"", false},
      // Read, but nothing in it plays: neither the kp.
      {"Kd255,1 V40000,1,1 Zd1,1", false},
  };
  for (const auto& [ev, kp_plays] : cases) {
    const size_t before = platform().button_events().size();
    play({{3, 4, ev, "WM_RBUTTONDOWN"}, {3, 4, nullptr, "WM_RBUTTONUP"}});
    EXPECT_EQ(platform().button_events().size() - before, kp_plays ? 2u : 1u) << ev;
  }
  EXPECT_EQ(sent(), "");
}

TEST_F(EvAlone, AnEvCutByTheEngineLosesItsCutTokenNotThePointOfIt) {
  // 2,100 bytes: the engine reads 2,047 back, which ends inside the last token as "Ld640,4".
  std::string ev;
  for (int i = 0; i < 226; ++i) ev += std::string(ev.empty() ? "" : " ") + (i < 6 ? "V120,0,10" : "V120,0,0");
  ev += " Ld640,400";
  ASSERT_EQ(ev.substr(0, 2047).substr(2047 - 7), "Ld640,4");
  while (ev.size() < 2100) ev += " Lu640,400";
  play({{1, 1, ev.c_str()}});
  const std::string sent_events = sent();
  EXPECT_EQ(sent_events.find("Ld"), std::string::npos) << "a button went down at a cut point";
  EXPECT_NE(sent_events.find("V120,0,0"), std::string::npos) << "the rest of the frame did not play";
}

TEST_F(EvAlone, KeysWithTheirCodesAndTheModifiersHeldBeforeEachKeyAndButton) {
  const std::pair<std::vector<EvFrame>, const char*> cases[] = {
      // Shift+A, b: Shift goes with the key that shows it is no hotkey's, and again with A's up.
      {{{0, 0, "Kd160,42 Kd65,30"}, {0, 0, "Ku65,30 Ku160,42 Kd66,48 Ku66,48"}},
       "Kd160,42 Kd65,30 | Kd160,42 Ku65,30 Ku160,42 Kd66,48 Ku66,48"},
      // An extended key, and a repeat: each down plays, one up.
      {{{0, 0, "Kd39,77e Kd39,77e Ku39,77e"}}, "Kd39,77e Kd39,77e Ku39,77e"},
      // Ctrl+click: the Ctrl with the down and the up, frames apart.
      {{{0, 0, "Kd162,29"}, {9, 9, "Ld9,9"}, {9, 9, "Lu9,9 Ku162,29"}},
       "Kd162,29 Ld9,9 | Kd162,29 Lu9,9 Ku162,29"},
      // Ctrl+wheel.
      {{{0, 0, "Kd163,29e V120,4,4"}, {0, 0, "Ku163,29e"}}, "Kd163,29e V120,4,4 | Ku163,29e"},
      // The repeats of a held modifier add nothing.
      {{{0, 0, "Kd160,42 Kd160,42 Kd160,42 Kd65,30 Ku65,30 Ku160,42"}},
       "Kd160,42 Kd65,30 Kd160,42 Ku65,30 Ku160,42"},
      // A lone Shift or Ctrl tap plays; a lone Alt would open the menu bar and does not.
      {{{0, 0, "Kd160,42 Ku160,42 Kd162,29"}, {0, 0, "Ku162,29 Kd164,56 Ku164,56"}},
       "Kd160,42 Ku160,42 | Kd162,29 Ku162,29"},
      // Alt+Tab plays; Alt held back while a key goes up stays held back.
      {{{0, 0, "Kd65,30 Kd18,56 Ku65,30 Kd9,15 Ku9,15 Ku18,56"}},
       "Kd65,30 Ku65,30 Kd18,56 Kd9,15 Kd18,56 Ku9,15 Ku18,56"},
      // An up the playback never pressed is not sent: the key may be the user's.
      // The key left down goes up at the end.
      {{{0, 0, "Ku162,29 Ku65,30 Kd66,48"}}, "Kd66,48 | Ku66,48"},
  };
  for (const auto& [frames, expected] : cases) {
    const size_t from = platform().sent_inputs().size();
    play(frames);
    EXPECT_EQ(sent_text(platform(), from), expected) << frames.front().ev;
  }
  EXPECT_TRUE(left_down(platform()).empty());
}

TEST_F(EvAlone, WithTheKeyboardOffOnlyTheMouseAndNoModifierPlays) {
  view.keys = false;
  play({{0, 0, "Kd162,29 Kd65,30"}, {2, 2, "Ld2,2 Lu2,2 Ku65,30 V-120,2,2 Ku162,29"}});
  EXPECT_EQ(sent(), "Ld2,2 Lu2,2 V-120,2,2");
}

// The main window, its hotkeys from the fixture's option.ini (play Shift+F2, stop Shift+F3,
// clicker F9 and F10) and the fixed ones.
class EvPlayer : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    before_start();
    start();
  }
  virtual void before_start() {}
  void put(const std::vector<EvFrame>& frames) { folder.put("jb_rec.ini", ev_script(frames)); }
  void play(const std::vector<EvFrame>& frames) {
    put(frames);
    window().playback().play(window().playback_fields(), "", 0);
  }
  std::string sent(size_t from = 0) { return sent_text(platform(), from); }
};

TEST_F(EvPlayer, AKeyThatMakesAHotkeyHeldNowIsLeftOutWithItsModifiers) {
  const std::pair<const char*, const char*> cases[] = {
      {"Kd162,29 Kd81,16 Ku81,16 Ku162,29", ""},  // Ctrl+Q
      {"Kd163,29e Kd87,17 Ku87,17 Ku163,29e", ""},  // Ctrl+W, the right Ctrl
      {"Kd164,56 Kd84,20 Ku84,20 Ku164,56", ""},  // Alt+T
      {"Kd18,56 Kd70,33 Ku70,33 Ku18,56", ""},  // Alt+F
      {"Kd160,42 Kd113,60 Ku113,60 Ku160,42", ""},  // Shift+F2
      {"Kd161,54 Kd114,61 Ku114,61 Ku161,54", ""},  // Shift+F3
      {"Kd120,67 Ku120,67 Kd121,68 Ku121,68", ""},  // F9, F10
      // Its repeats are left out too.
      {"Kd162,29 Kd81,16 Kd81,16 Kd81,16 Ku81,16 Ku162,29", ""},
      // Ctrl held on after Ctrl+Q: Ctrl+C plays, Ctrl with it.
      {"Kd162,29 Kd81,16 Ku81,16 Kd67,46 Ku67,46 Ku162,29", "Kd162,29 Kd67,46 Kd162,29 Ku67,46 Ku162,29"},
      // Ctrl+C, then Ctrl+Q: Ctrl was down already and goes up as the script says.
      {"Kd162,29 Kd67,46 Ku67,46 Kd81,16 Ku81,16 Ku162,29", "Kd162,29 Kd67,46 Kd162,29 Ku67,46 Ku162,29"},
      // A Q held down, then Ctrl: the repeat that would be Ctrl+Q is left out, the Q goes up.
      {"Kd81,16 Kd162,29 Kd81,16 Ku81,16 Ku162,29", "Kd81,16 Ku81,16"},
      // Other combinations of the same keys play.
      {"Kd162,29 Kd160,42 Kd81,16 Ku81,16 Ku160,42 Ku162,29",
       "Kd162,29 Kd160,42 Kd81,16 Kd162,29 Kd160,42 Ku81,16 Kd162,29 Ku160,42 Ku162,29"},
      {"Kd81,16 Ku81,16 Kd113,60 Ku113,60", "Kd81,16 Ku81,16 Kd113,60 Ku113,60"},
      {"Kd164,56 Kd81,16 Ku81,16 Ku164,56", "Kd164,56 Kd81,16 Kd164,56 Ku81,16 Ku164,56"},
  };
  for (const auto& [ev, expected] : cases) {
    const size_t from = platform().sent_inputs().size();
    play({{1, 1, ev}, {2, 2, "Kd66,48 Ku66,48"}});
    EXPECT_EQ(sent(from), std::string(expected) + (*expected ? " | " : "") + "Kd66,48 Ku66,48") << ev;
  }
  EXPECT_TRUE(left_down(platform()).empty());
}

TEST_F(EvPlayer, AHotkeyCountsWhileItIsRegisteredOnly) {
  const std::vector<EvFrame> ctrl_5 = {{1, 1, "Kd162,29 Kd53,6 Ku53,6 Ku162,29"}};
  // As the task window holds Ctrl+5 for its capture.
  ASSERT_TRUE(platform().desktop().register_hotkey(window().form(), kHotkeyColorCapture, kModControl, '5'));
  play(ctrl_5);
  EXPECT_EQ(sent(), "");
  platform().desktop().unregister_hotkey(window().form(), kHotkeyColorCapture);
  play(ctrl_5);
  EXPECT_EQ(sent(), "Kd162,29 Kd53,6 Kd162,29 Ku53,6 Ku162,29");
}

TEST_F(EvPlayer, AModifierTheUserHoldsCountsForTheHotkeysAndIsNeverReleased) {
  platform().set_key_held(17, true);  // the user's Ctrl
  // Q would be Ctrl+Q; A and the left button stay down at the end, and the script's Ctrl
  // up is not the playback's to send.
  play({{1, 1, "Kd81,16 Ku81,16 Kd65,30 Ld1,1"}, {1, 1, "Ku162,29"}});
  EXPECT_EQ(sent(), "Kd65,30 Ld1,1 | Lu Ku65,30");
}

TEST_F(EvPlayer, TheKeyboardBoxIsTickedAtFirstAndAClickIsRemembered) {
  Control& box = control("CB_playkeys");
  EXPECT_TRUE(box.checked());
  EXPECT_EQ(box.text(), "回放键盘");
  const std::string option = folder.file("option.ini");
  IniFile ini(platform().files(), platform().codec(), option);
  platform().click(box);
  EXPECT_EQ(ini.read_string("play", "nokeys", "<none>"), "1");
  play({{1, 1, "Kd65,30 Ld1,1 Lu1,1 Ku65,30"}});
  EXPECT_EQ(sent(), "Ld1,1 Lu1,1");
  platform().click(box);
  EXPECT_EQ(ini.read_string("play", "nokeys", "<none>"), "0");
}

class EvNoKeys : public EvPlayer {
 protected:
  void before_start() override {
    put_ini("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[play]\r\nnokeys=1\r\n");
  }
};

TEST_F(EvNoKeys, NoKeysInOptionIniUnticksTheBoxAndTheKeysDoNotPlay) {
  EXPECT_FALSE(control("CB_playkeys").checked());
  play({{1, 1, "Kd65,30 Ld1,1 Lu1,1 Ku65,30"}});
  EXPECT_EQ(sent(), "Ld1,1 Lu1,1");
}

TEST_F(EvPlayer, WhatItHoldsGoesUpWhenARunEndsAndNotBetweenItsPasses) {
  // A drag held across the passes: up at the start of each pass, down again at its end. A pass
  // takes 60 ms; the stop and the exit come in the wait of the third pass's first frame, which
  // still plays and presses again.
  put({{1, 1, "Lu1,1 Kd65,30 Ld1,1"}, {2, 2}, {3, 3}});
  const std::string pass = "Lu1,1 Kd65,30 Ld1,1", release = "Lu Ku65,30";
  const std::string after_two = pass + " | " + pass + " | " + release + " | " + pass + " | " + release;
  const std::tuple<const char*, std::function<void()>, std::string> endings[] = {
      {"3", [] {}, pass + " | " + pass + " | " + pass + " | " + release},
      {"0", [this] { platform().at(platform().now() + 130, [this] { play_stop(); }); }, after_two},
      {"0",
       [this] {
         platform().at(platform().now() + 130, [this] {
           platform().answer(MbResult::Yes);
           platform().close_box(window().form());
         });
       },
       after_two},
  };
  for (const auto& [count, end, expected] : endings) {
    platform().user_set_text(control("Edit_playt"), count);
    const size_t from = platform().sent_inputs().size();
    end();
    ASSERT_TRUE(play_start());
    EXPECT_EQ(sent(from), expected) << count;
    EXPECT_TRUE(left_down(platform()).empty());
  }
  EXPECT_TRUE(platform().pump().quit_requested());
}

TEST_F(EvPlayer, ARecordingStartedDuringAPlaybackFindsNothingOfItsDown) {
  // The recording runs inside the playback's wait, which ends only after it.
  put({{1, 1, "Kd65,30 Ld1,1"}, {2, 2}, {3, 3}, {4, 4, "Rd4,4"}});
  std::string during;
  platform().at(30, [this] { ctrl_q(); });
  platform().at(100, [&] { during = sent(); });
  platform().at(200, [this] { ctrl_w(); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(during, "Kd65,30 Ld1,1 | Lu Ku65,30");
  EXPECT_FALSE(recording());
  EXPECT_TRUE(left_down(platform()).empty());
}

TEST_F(EvPlayer, AScriptOfKpOnlyThatEndsOnAButtonDownHasItReleased) {
  put_scratch({{1, 1, "WM_RBUTTONDOWN"}, {2, 2, "WM_LBUTTONDOWN"}, {3, 3, "WM_RBUTTONUP"}});
  platform().user_set_text(control("Edit_playt"), "2");
  ASSERT_TRUE(play_start());
  EXPECT_EQ(platform().button_events().size(), 6u);
  EXPECT_EQ(sent(), "Lu");
  // A double-click leaves nothing down.
  put_scratch({{1, 1, "WM_LBUTTONDBLCLK"}});
  ASSERT_TRUE(play_start());
  EXPECT_EQ(sent(), "Lu");
}

class EvTask : public EvPlayer {
 protected:
  void before_start() override {
    std::filesystem::create_directories(folder.native("jb_rec"));
    folder.put("jb_rec/abc.ini", ev_script({{1, 1, "Kd65,30 Md1,1"}, {2, 2}}));
    put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=3\r\n");
  }
};

TEST_F(EvTask, ATaskScriptReleasesAtItsLastFrameBeforeItsWait) {
  platform().set_pixel({5, 6}, 0x0000FF);
  window().watcher().start();
  platform().run_until(1000);
  // The tick at 500 plays the frames at 520 and 540, then waits 3 s.
  ASSERT_EQ(platform().sent_inputs().size(), 2u);
  EXPECT_EQ(sent(), "Kd65,30 Md1,1 | Mu Ku65,30");
  EXPECT_EQ(platform().sent_inputs()[1].at_ms, 540);
  EXPECT_GE(platform().now(), 3540) << "no wait after the frames";
}

TEST_F(EvAlone, AFailedPassReleasesWhatItHeldAtOnceAndTheRunGoesOn) {
  view.fail_at = 2;
  view.count = "2";
  folder.put("jb_rec.ini", ev_script({{1, 1, "Kd65,30 Xd1,1"}, {2, 2, "Kd160,42 Kd66,48"}, {3, 3, "Ku66,48"}}));
  own.repeat(view, current);
  EXPECT_EQ(sent(),
            "Kd65,30 Xd1,1 | Kd160,42 Kd66,48 | Xu Ku65,30 Ku66,48 Ku160,42 | "
            "Kd65,30 Xd1,1 | Kd160,42 Kd66,48 | Kd160,42 Ku66,48 | Xu Ku65,30 Ku160,42");
  ASSERT_EQ(platform().boxes().size(), 1u);
  EXPECT_EQ(platform().boxes()[0].text, "脚本出错,请检查后再运行！");
}

TEST_F(EvPlayer, APauseLiftsTheScriptsModifiersAndTheNextKeyBringsThemBack) {
  put({{1, 1, "Kd162,29 Kd65,30"}, {1, 1}, {1, 1}, {1, 1, "Ku65,30 Kd66,48 Ku66,48 Ku162,29"}});
  platform().at(30, [this] { alt_t(); });
  platform().at(1000, [this] { alt_t(); });
  platform().user_set_text(control("Edit_playt"), "1");
  ASSERT_TRUE(play_start());
  EXPECT_EQ(sent(), "Kd162,29 Kd65,30 | Ku162,29 | Ku65,30 Kd162,29 Kd66,48 Kd162,29 Ku66,48 Ku162,29");
  EXPECT_EQ(platform().sent_inputs()[1].at_ms, 40);
}

}  // namespace
}  // namespace qzr::testing
