// The screen a recording was made on: written beside the frame count, read back, named when a
// playback finds another; and points left of and above the primary monitor recorded and played
// exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "script/playback.h"
#include "script/screen_check.h"
#include "script/script_format.h"
#include "script_fixture.h"
#include "state/messages.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

// The left side of each text is the script's screen, the right side the present one. Size, origin
// and DPI are compared apart and named in that order, only where they differ. A rectangle is left,
// top, width, height, so {-1280, 0, 1920, 1080} against the base keeps the size and yields the
// origin alone.
TEST(ScreenDifference, NamesWhatDiffersAndNothingWhenNothingDoes) {
  const ScriptScreen base{{0, 0, 1920, 1080}, 96};
  struct Case {
    ScriptScreen now;
    const char* text;
  };
  const Case cases[] = {
      {base, ""},
      {{{0, 0, 1280, 720}, 96}, "脚本录制于 1920×1080，当前屏幕 1280×720"},
      {{{0, 0, 1920, 1200}, 96}, "脚本录制于 1920×1080，当前屏幕 1920×1200"},
      {{{-1280, 0, 1920, 1080}, 96}, "脚本录制于 原点 0,0，当前屏幕 原点 -1280,0"},
      {{{0, 0, 1920, 1080}, 144}, "脚本录制于 96 DPI，当前屏幕 144 DPI"},
      {{{-1920, -200, 3840, 1280}, 120},
       "脚本录制于 1920×1080、原点 0,0、96 DPI，当前屏幕 3840×1280、原点 -1920,-200、120 DPI"},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_difference(base, c.now), c.text) << c.text;
}

// Keeps the messages in the order they were said, repeats included, so that a test can tell "said
// once" from "said at each run". Conditions are dropped.
struct SaidMessages final : Messages {
  void say(const std::string& text) override { said.push_back(text); }
  void set_condition(const std::string&, const std::string&) override {}
  void clear_condition(const std::string&) override {}
  std::vector<std::string> said;
};

// The least a playback needs from the window. The count is a text, as in the edit field, and a
// test may change it between playbacks.
struct View final : RepeatView {
  int speed() override { return 10; }
  bool task_watcher_on() override { return false; }
  std::string count_text() override { return count; }
  Messages* messages() override { return &messages_said; }
  std::string count = "1";
  SaidMessages messages_said;
};

class AnotherScreen : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    state.app_path = folder.path() + "/";
  }
  // The scratch script of two frames with these [all] lines after value.
  void put_script(const std::string& screen_lines) {
    folder.put("jb_rec.ini", "[0]\r\nx=10\r\ny=20\r\n[1]\r\nx=1900\r\ny=1000\r\n[all]\r\nvalue=2\r\n" + screen_lines);
  }
  ProgramState state;
  View view;
  CurrentScript current{platform(), state};
  Playback playback{platform(), state};
};

TEST_F(AnotherScreen, TheScreenReadsBackAsWrittenAndAnOlderScriptHasNone) {
  IniFile script(platform().files(), platform().codec(), folder.file("s.ini"));
  EXPECT_EQ(read_script_screen(script), std::nullopt);
  const ScriptScreen screen{{-1280, -300, 3200, 1380}, 144, 1920, 1080};
  write_script_end(script, 7, screen);
  EXPECT_EQ(script.read_integer(kAllSection, kFrameCountKey, 0), 7);
  EXPECT_EQ(read_script_screen(script), screen);
  // The primary monitor's size is its own: without it, or not above 0, the rest still reads.
  for (const char* width : {"", "0", "x"}) {
    script.write_string(kAllSection, kPrimaryWidthKey, width);
    EXPECT_EQ(read_script_screen(script), (ScriptScreen{{-1280, -300, 3200, 1380}, 144})) << width;
  }
  // One key missing or not a number: as if none were there.
  script.write_string(kAllSection, kScreenDpiKey, "");
  EXPECT_EQ(read_script_screen(script), std::nullopt);
}

TEST_F(AnotherScreen, APlaybackSaysOnceWhatDiffersAndPlaysAtTheRecordedPoints) {
  platform().set_screen(0, 0, 1280, 720);
  put_script("left=0\r\ntop=0\r\nwidth=1920\r\nheight=1080\r\ndpi=96\r\n");
  view.count = "3";
  playback.repeat(view, current);
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"脚本录制于 1920×1080，当前屏幕 1280×720，按原坐标播放"});
  EXPECT_EQ(platform().pointer_moves(),
            (std::vector<Point>{{10, 20}, {1900, 1000}, {10, 20}, {1900, 1000}, {10, 20}, {1900, 1000}}));
  playback.repeat(view, current);
  EXPECT_EQ(view.messages_said.said.size(), 2u) << "each playback says it";
}

// The first script matches because the headless platform's screen is 1920×1080 at 96 DPI unless a
// test sets another. The third has a width that differs, but its height and DPI are missing, so
// the whole screen counts as absent and no difference is named.
TEST_F(AnotherScreen, NothingIsSaidOnTheSameScreenOrForAScriptWithoutOne) {
  for (const char* lines : {"left=0\r\ntop=0\r\nwidth=1920\r\nheight=1080\r\ndpi=96\r\n", "",
                            "left=0\r\ntop=0\r\nwidth=1280\r\n"}) {
    put_script(lines);
    playback.play(view, "", 0);
    EXPECT_TRUE(view.messages_said.said.empty()) << lines;
  }
}

TEST_F(AnotherScreen, ARecordingWritesTheScreenItBeganOn) {
  platform().set_monitors({{0, 0, 1920, 1080}, {-1280, -300, 1280, 1024}});
  platform().set_dpi(120);
  start();
  platform().at(30, [this] { press(kModControl, 'W'); });
  ASSERT_TRUE(press(kModControl, 'Q'));
  IniFile script(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
  EXPECT_EQ(read_script_screen(script), (ScriptScreen{{-1280, -300, 3200, 1380}, 120, 1920, 1080}));
}

TEST_F(AnotherScreen, PointsLeftOfAndAboveThePrimaryMonitorRecordAndPlayExactly) {
  // A monitor left of the primary and one above it.
  platform().set_monitors({{0, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, {0, -1080, 1920, 1080}});
  start();
  // One column from the left edge of the left monitor, just left of the primary, just above it,
  // and the top corner of the upper monitor.
  const std::vector<Point> path = {{-1919, 5}, {-5, 300}, {700, -1}, {0, -1080}};
  for (size_t i = 0; i < path.size(); ++i)
    platform().at(10 + 20.0 * i, [this, p = path[i]] { platform().set_cursor(p); });
  // The press and the release come at 45 and 47 ms, between the pointer's moves at 30 and 50 ms,
  // so both are expected in one frame, each with its own point.
  platform().at(45, [this] { EXPECT_TRUE(platform().library_mouse_event(0, {-640, 480})); });
  platform().at(47, [this] { EXPECT_TRUE(platform().library_mouse_event(1, {639, -480})); });
  platform().at(20.0 * path.size() + 5, [this] { press(kModControl, 'W'); });
  ASSERT_TRUE(press(kModControl, 'Q'));

  IniFile script(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
  const int frames = script.read_integer(kAllSection, kFrameCountKey, 0);
  ASSERT_GE(frames, static_cast<int>(path.size()));
  std::vector<Point> recorded;
  for (int i = 0; i < frames; ++i) recorded.push_back(read_frame(script, i).at);
  // Looks for each point anywhere in the script, not at a fixed index, since the number of frames
  // is only known to be at least that of the points.
  for (const Point& p : path)
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), p), recorded.end()) << p.x << "," << p.y;
  EXPECT_EQ(read_frame(script, 2).events, std::optional<std::string>("Ld-640,480 Lu639,-480"));

  // Moves made up to here are left out of the comparison; only what the playback adds must equal
  // the recorded frames, one move for each.
  const size_t moves_before = platform().pointer_moves().size();
  window().playback().clear_stop();  // as the play hotkey does after a recording's stop
  window().playback().play(window().playback_fields(), "", 0);
  const std::vector<Point> played(platform().pointer_moves().begin() + moves_before, platform().pointer_moves().end());
  EXPECT_EQ(played, recorded);
  std::vector<InputEvent> clicks;
  for (const auto& sent : platform().sent_inputs())
    for (const InputEvent& e : sent.events) clicks.push_back(e);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], InputEvent::mouse(kLeftDown, Point{-640, 480}));
  EXPECT_EQ(clicks[1], InputEvent::mouse(kLeftUp, Point{639, -480}));
  EXPECT_EQ(control("Label_message").text(), "") << "the same screen: nothing to say";
}

}  // namespace
}  // namespace qzr::testing
