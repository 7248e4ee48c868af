// 播放选项's window options: 跟随窗口, 等待窗口 and 按屏幕比例缩放 as option.ini keeps them, read at
// the start (a bad wait narrowed), written as they change, and asked by every playback.
#include <gtest/gtest.h>

#include <string>

#include "ini/ini_file.h"
#include "platform/headless/headless_platform.h"
#include "script/window_name.h"
#include "script_fixture.h"
#include "state/option_keys.h"

namespace qzr::testing {
namespace {

using Window = headless::HeadlessWindows::Window;

TEST(WaitSeconds, ABadWaitReadsAsTheDefaultNegativeAsZeroAndLongAsTheLongest) {
  const std::pair<const char*, int> cases[] = {
      {"10", 10}, {"0", 0}, {"7", 7}, {"3600", 3600}, {"3601", 3600}, {"99999999999999999999999", 3600},
      {"-5", 0}, {"-99999999999999999999", 0}, {"", 10}, {"-", 10}, {"abc", 10}, {"1.5", 10}, {"+5", 10},
      {"5s", 10}, {"0x10", 10},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(option_keys::wait_seconds_of(text), seconds) << text;
}

class PlayOptions : public ScriptTest {
 protected:
  std::string option(const char* key) {
    IniFile ini(platform().files(), platform().codec(), folder.file("option.ini"));
    return ini.read_string("play", key, "<none>");
  }
};

TEST_F(PlayOptions, AtFirstTheWindowIsFollowedTenSecondsWaitedAndNothingScaledWithNothingWritten) {
  start();
  EXPECT_TRUE(control("CB_follow").checked());
  EXPECT_EQ(control("CB_follow").text(), "跟随窗口");
  EXPECT_EQ(control("Edit_wait").text(), "10");
  EXPECT_FALSE(control("CB_scale").checked());
  EXPECT_EQ(control("CB_scale").text(), "按屏幕比例缩放");
  EXPECT_EQ(option("nofollow"), "<none>");
  EXPECT_EQ(option("wait"), "<none>");
  EXPECT_EQ(option("scale"), "<none>");

  platform().click(control("CB_follow"));
  EXPECT_EQ(option("nofollow"), "1");
  EXPECT_FALSE(window().playback_fields().follow_windows());
  platform().click(control("CB_follow"));
  EXPECT_EQ(option("nofollow"), "0");
  platform().click(control("CB_scale"));
  EXPECT_EQ(option("scale"), "1");
  EXPECT_TRUE(window().playback_fields().scale_to_screen());
  platform().user_set_text(control("Edit_wait"), "25");
  EXPECT_EQ(option("wait"), "25");
  EXPECT_EQ(window().playback_fields().window_wait_seconds(), 25);
  // A letter is refused as in the count field.
  platform().type_char(control("Edit_wait"), 'x');
  EXPECT_EQ(control("Edit_wait").text(), "25");
}

TEST_F(PlayOptions, TheFileSaysHowTheBoxesStartAndAWaitOutOfRangeShowsNarrowed) {
  const std::pair<const char*, const char*> waits[] = {{"7", "7"}, {"abc", "10"}, {"-3", "0"}, {"99999", "3600"}};
  for (const auto& [written, shown] : waits) {
    put_ini("option.ini", std::string("[play]\r\nnofollow=1\r\nscale=1\r\nwait=") + written + "\r\n");
    start();
    EXPECT_FALSE(control("CB_follow").checked());
    EXPECT_TRUE(control("CB_scale").checked());
    EXPECT_EQ(control("Edit_wait").text(), shown) << written;
    EXPECT_EQ(window().playback_fields().window_wait_seconds(), std::stoi(shown));
  }
}

TEST_F(PlayOptions, ThePlayHotkeysPlaybackFollowsTheWindowUnlessUnticked) {
  start();
  WindowInfo w;
  w.id = 1;
  w.image = "editor.exe";
  w.window_class = "EditorFrame";
  w.title = "doc";
  w.rect = {600, 350, 400, 300};
  w.visible = true;
  platform().windows().open(Window{w});
  const std::string wn = window_name_text({RecordedWindow{"editor.exe", "EditorFrame", {100, 100, 400, 300}, 96, "doc"}});
  folder.put("jb_rec.ini", "[0]\r\nwn=" + wn + "\r\nx=150\r\ny=120\r\n[all]\r\nvalue=1\r\n");
  ASSERT_TRUE(play_start());
  EXPECT_EQ(platform().pointer_moves().back(), (Point{650, 370}));
  platform().click(control("CB_follow"));
  ASSERT_TRUE(play_start());
  EXPECT_EQ(platform().pointer_moves().back(), (Point{150, 120}));
}

}  // namespace
}  // namespace qzr::testing
