// Which combinations the main window registers from option.ini, and what the labels show.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hotkeys/hotkey_ids.h"
#include "hotkeys/registration.h"
#include "main_window_fixture.h"

namespace qzr::testing {
namespace {

using HotkeyRegistration = MainWindowTest;

// Gives the first registration with this id as a copy, so the result stays valid when the list
// passed in was a temporary.
std::optional<headless::Registration> find(const std::vector<headless::Registration>& all, int32_t id) {
  for (const auto& r : all)
    if (r.id == id) return r;
  return std::nullopt;
}

// The registration and the label are expected separately, since a row can change the label and
// still register nothing.
struct PlaybackCase {
  const char* ini;
  std::optional<std::pair<uint32_t, int32_t>> start;  // modifiers, key
  const char* label;  // nullptr: keeps its first caption
};

TEST(HotkeyRegistrationTable, PlaybackStartFromModifierAndKey) {
  // The modifier texts map to 0 for 无, 1 for ALT, 2 for CTRL and 4 for SHIFT, so SHIFT with F2
  // gives the pair 4, 113. A known modifier is enough to change the label: ALT with f5 shows
  // ALT+f5 though no hotkey exists. An unknown or missing modifier leaves both untouched.
  const PlaybackCase cases[] = {
      {"[start]\r\nZ=SHIFT\r\nD=F2\r\n", std::pair<uint32_t, int32_t>{4, 113}, "开始播放SHIFT+F2"},
      {"[start]\r\nZ=无\r\nD=A\r\n", std::pair<uint32_t, int32_t>{0, 65}, "开始播放A"},
      {"[start]\r\nZ=CTRL\r\nD=7\r\n", std::pair<uint32_t, int32_t>{2, 55}, "开始播放CTRL+7"},
      {"[start]\r\nZ=ALT\r\nD=F12\r\n", std::pair<uint32_t, int32_t>{1, 123}, "开始播放ALT+F12"},
      {"[start]\r\nZ=ALT\r\nD=NumLock\r\n", std::pair<uint32_t, int32_t>{1, 144}, "开始播放ALT+NumLock"},
      // A one-character key is its own character code, without the name table.
      {"[start]\r\nZ=ALT\r\nD=/\r\n", std::pair<uint32_t, int32_t>{1, '/'}, "开始播放ALT+/"},
      // Names the table does not know and an empty key register nothing.
      {"[start]\r\nZ=ALT\r\nD=f5\r\n", std::nullopt, "开始播放ALT+f5"},
      {"[start]\r\nZ=CTRL\r\n", std::nullopt, "开始播放CTRL+"},
      // Modifier texts are compared exactly.
      {"[start]\r\nZ=ctrl\r\nD=A\r\n", std::nullopt, nullptr},
      {"[start]\r\nZ=\r\nD=A\r\n", std::nullopt, nullptr},
      {"[start]\r\nD=A\r\n", std::nullopt, nullptr},
      {"", std::nullopt, nullptr},
  };
  for (const PlaybackCase& c : cases) {
    TempFolder folder;
    headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
    // The file has to be there before the window is constructed, because construction alone reads
    // it and registers; no start() follows here. It is converted to code page 936 since 无 in this
    // source would otherwise be stored in other bytes.
    folder.put("option.ini", *p.codec().to_cp936(c.ini));
    TForm_mainb w(p);
    auto r = find(p.registrations(), kHotkeyPlayStart);
    if (c.start) {
      ASSERT_TRUE(r.has_value()) << c.ini;
      EXPECT_EQ(r->modifiers, c.start->first) << c.ini;
      EXPECT_EQ(r->vk, c.start->second) << c.ini;
    } else {
      EXPECT_FALSE(r.has_value()) << c.ini;
    }
    // The fallback is the label's first caption, compared character by character, with its
    // lower-case l and the trailing spaces.
    EXPECT_EQ(p.control("Label_hot1")->text(), c.label ? c.label : "结束录制  CTRl+W    ") << c.ini;
  }
}

TEST_F(HotkeyRegistration, PlaybackStopHasItsOwnLabelAndEveryFixedKeyIsRegistered) {
  // There is no [start] section, which is why the playback start is expected to be missing below
  // while the stop is present.
  put_ini("option.ini", "[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  start();
  auto all = platform().registrations();
  // Each row is id, modifiers, key. The numbers are character codes for the letters, 81 for Q, 87
  // for W, 84 for T and 70 for F, and virtual key codes for F9 and F10, 120 and 121.
  const std::tuple<int32_t, uint32_t, int32_t> expected[] = {
      {kHotkeyPlayStop, 2, 'B'}, {kHotkeyRecordStart, 2, 81}, {kHotkeyRecordStop, 2, 87},
      {kHotkeyPause, 1, 84},     {kHotkeyTaskStop, 1, 70},    {kHotkeyClickStart, 0, 120},
      {kHotkeyClickStop, 0, 121}};
  for (const auto& [id, mods, vk] : expected) {
    auto r = find(all, id);
    ASSERT_TRUE(r.has_value()) << id;
    EXPECT_EQ(r->modifiers, mods) << id;
    EXPECT_EQ(r->vk, vk) << id;
    EXPECT_EQ(r->form, window().form().native_handle());
  }
  EXPECT_FALSE(find(all, kHotkeyPlayStart).has_value());
  EXPECT_FALSE(find(all, kHotkeyColorCapture).has_value());
  EXPECT_EQ(control("Label_hot2").text(), "结束播放CTRL+B");
}

// What an option.ini registers under some ids: the key, or nothing (std::nullopt).
TEST(HotkeyRegistrationTable, TheClickerKeysAndTheKeysTheyCompeteFor) {
  struct Case {
    const char* what;
    const char* ini;
    std::vector<std::pair<int32_t, std::optional<int32_t>>> registered;
  };
  const Case cases[] = {
      {"the clicker keys always go through the name table", "[ma]\r\na=7\r\n[mo]\r\na=-(s)\r\n",
       {{kHotkeyClickStart, 55}, {kHotkeyClickStop, 109}}},
      {"empty or unknown clicker keys register nothing", "[ma]\r\na=\r\n[mo]\r\na=numlock\r\n",
       {{kHotkeyClickStart, std::nullopt}, {kHotkeyClickStop, std::nullopt}, {kHotkeyRecordStart, 81}}},
      {"the same key for both clicker keys leaves the stop without", "[ma]\r\na=F9\r\n[mo]\r\na=F9\r\n",
       {{kHotkeyClickStart, 120}, {kHotkeyClickStop, std::nullopt}}},
      {"the playback start takes Ctrl+Q before the recorder can", "[start]\r\nZ=CTRL\r\nD=Q\r\n",
       {{kHotkeyPlayStart, 81}, {kHotkeyRecordStart, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
    folder.put("option.ini", *p.codec().to_cp936(c.ini));
    TForm_mainb w(p);
    for (const auto& [id, vk] : c.registered) {
      const auto r = find(p.registrations(), id);
      ASSERT_EQ(r.has_value(), vk.has_value()) << "id " << id;
      if (r) {
        EXPECT_EQ(r->vk, *vk) << "id " << id;
      }
    }
  }
}

TEST_F(HotkeyRegistration, AfterReleaseOnlyTheNewChoiceIsRegistered) {
  put_ini("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  TForm_mainb& w = start();
  put_ini("option.ini", "[start]\r\nZ=ALT\r\nD=P\r\n[ma]\r\na=F7\r\n[mo]\r\na=F8\r\n");
  // The release comes before the new registration, so the old combinations are given back and
  // Shift+F2 no longer answers. Seven registrations remain at the end: the fixed four, the
  // playback start and the two clicker keys. The playback stop adds none, as the file has no
  // [stop] section.
  release_configurable_hotkeys(platform().desktop(), w.form());
  w.reg_hotkeys();
  auto all = platform().registrations();
  EXPECT_EQ(find(all, kHotkeyPlayStart)->modifiers, 1u);
  EXPECT_EQ(find(all, kHotkeyPlayStart)->vk, 'P');
  EXPECT_EQ(find(all, kHotkeyClickStart)->vk, 118);
  EXPECT_EQ(find(all, kHotkeyClickStop)->vk, 119);
  EXPECT_FALSE(press(kModShift, 113));
  EXPECT_TRUE(press(kModAlt, 'P'));
  EXPECT_EQ(control("Label_hot1").text(), "开始播放ALT+P");
  // The fixed four stay registered once.
  EXPECT_EQ(all.size(), 7u);
}

}  // namespace
}  // namespace qzr::testing

namespace qzr::testing {
namespace {

using HotkeyProblems = MainWindowTest;

TEST_F(HotkeyProblems, AtStartTheMessageLineNamesWhatCouldNotBeRegisteredAndWhy) {
  struct Case {
    const char* what;
    const char* ini;
    // Pairs of modifiers and key that some other program owns before the window is built.
    std::vector<std::pair<uint32_t, int32_t>> held_elsewhere;
    const char* message;
  };
  // Combinations refused for the same reason are joined by 、 and the two reasons by ；, with those
  // held elsewhere first. Within a reason the order of registration counts, not the order of the
  // row: F10 is held before Ctrl+W here, but the message names CTRL+W first. A key set twice is
  // named once, and a clash inside the program is not blamed on another one.
  const Case cases[] = {
      {"all registered", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n", {}, ""},
      {"a clicker key held by another program", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n", {{0, 120}},
       "F9 已被其他程序占用"},
      {"a playback key with its modifier", "[start]\r\nZ=SHIFT\r\nD=F2\r\n", {{kModShift, 113}},
       "SHIFT+F2 已被其他程序占用"},
      {"a fixed key", "", {{kModAlt, 'T'}}, "ALT+T 已被其他程序占用"},
      {"two held elsewhere, in the order of registration", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n",
       {{0, 121}, {kModControl, 'W'}}, "CTRL+W、F10 已被其他程序占用"},
      {"both kinds", "[ma]\r\na=F9\r\n[mo]\r\na=F9\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n", {{kModControl, 'B'}},
       "CTRL+B 已被其他程序占用；F9 设置了两次"},
      {"both clicker keys on one key", "[ma]\r\na=F9\r\n[mo]\r\na=F9\r\n", {}, "F9 设置了两次"},
      {"a clicker key on a playback key", "[stop]\r\nZ=无\r\nD=F9\r\n[ma]\r\na=F9\r\n", {}, "F9 设置了两次"},
      {"a playback key on a fixed one", "[start]\r\nZ=CTRL\r\nD=Q\r\n", {}, "CTRL+Q 设置了两次"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder f;
    headless::HeadlessPlatform p(f.path() + "/QZR.exe");
    f.put("option.ini", *p.codec().to_cp936(c.ini));
    // The keys must be taken before the constructor below, which makes the attempts whose failures
    // are reported.
    for (const auto& [mods, vk] : c.held_elsewhere) p.hold_hotkey_elsewhere(mods, vk);
    TForm_mainb w(p);
    EXPECT_EQ(p.control("Label_message")->text(), c.message);
    EXPECT_EQ(w.message_line().shown(), c.message);
  }
}

TEST_F(HotkeyProblems, AfterASaveTheFixedKeysSayNothingAndTheNewProblemsReplaceTheOld) {
  put_ini("option.ini", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  // F9 is held for the whole test, so its message can vanish later only because the settings no
  // longer ask for F9.
  platform().hold_hotkey_elsewhere(0, 120);
  TForm_mainb& w = start();
  ASSERT_EQ(control("Label_message").text(), "F9 已被其他程序占用");

  // The settings write their keys, release the four configurable ones and register again.
  put_ini("option.ini", "[ma]\r\na=F7\r\n[mo]\r\na=F7\r\n");
  release_configurable_hotkeys(platform().desktop(), w.form());
  // The recorder, pause and task keys were not released and are still held by this window.
  // Registering again must not report them as set twice, so F7 is the only name expected.
  w.reg_hotkeys();
  EXPECT_EQ(control("Label_message").text(), "F7 设置了两次");

  // With F7 and F8 apart nothing fails, and the line has to be emptied rather than keep the last
  // problem.
  put_ini("option.ini", "[ma]\r\na=F7\r\n[mo]\r\na=F8\r\n");
  release_configurable_hotkeys(platform().desktop(), w.form());
  w.reg_hotkeys();
  EXPECT_EQ(control("Label_message").text(), "");
  EXPECT_TRUE(find(platform().registrations(), kHotkeyRecordStart).has_value()) << "the fixed keys stay registered";
}

TEST_F(HotkeyProblems, ATakenKeyComesBackAfterAPassingMessageHasStood) {
  put_ini("option.ini", "[ma]\r\na=F9\r\n");
  platform().hold_hotkey_elsewhere(0, 120);
  TForm_mainb& w = start();
  platform().at(100, [&] { w.messages().say("passing"); });
  platform().run_until(200);
  EXPECT_EQ(control("Label_message").text(), "passing");
  // The passing text is said at 100 and stands for kPassingStandsMs, so this looks 100 ms after
  // its end. The F9 problem shows again without a new registration.
  platform().run_until(100 + MessageLine::kPassingStandsMs + 100);
  EXPECT_EQ(control("Label_message").text(), "F9 已被其他程序占用");
}

}  // namespace
}  // namespace qzr::testing
