// The player follows the windows a script was recorded on: its clicks land where the window is
// now; a window not open is waited for, the pause and the stop working, the pace started again
// after it; a window that does not come, a covered point or a shrunken window end the playback
// with what it holds released, the repeat run whole, and the line says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "script/current_script.h"
#include "script/playback.h"
#include "script/window_name.h"
#include "script_fixture.h"
#include "state/messages.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

using Window = headless::HeadlessWindows::Window;

struct SaidMessages final : Messages {
  void say(const std::string& text) override { said.push_back(text); }
  void set_condition(const std::string&, const std::string&) override {}
  void clear_condition(const std::string&) override {}
  std::vector<std::string> said;
};

struct View final : RepeatView {
  int speed() override { return 10; }  // 20 ms a frame
  bool task_watcher_on() override { return watching; }
  std::string count_text() override { return count; }
  Messages* messages() override { return &messages_said; }
  bool follow_windows() override { return follow; }
  int32_t window_wait_seconds() override { return wait; }
  bool scale_to_screen() override { return scale; }
  std::string count = "1";
  bool follow = true;
  int32_t wait = 10;
  bool scale = false;
  bool watching = false;
  SaidMessages messages_said;
};

constexpr uintptr_t kEditor = 1, kOther = 2;
const RecordedWindow kRecorded{"editor.exe", "EditorFrame", {100, 100, 400, 300}, 96, "doc\r\n1"};

WindowInfo editor_at(ScreenRect rect, uintptr_t id = kEditor) {
  WindowInfo w;
  w.id = id;
  w.image = "editor.exe";
  w.window_class = "EditorFrame";
  w.title = kRecorded.title;
  w.rect = rect;
  w.process = 100;
  w.visible = true;
  return w;
}

class PlayerWindows : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    state.app_path = folder.path() + "/";
  }
  // Frames of ev and a point; the first names the editor unless wn says otherwise.
  struct F {
    std::string ev;
    Point at;
    std::string wn;
  };
  void put_script(const std::vector<F>& frames, const std::string& all = "") {
    std::string text;
    for (size_t i = 0; i < frames.size(); ++i) {
      text += "[" + std::to_string(i) + "]\r\n";
      if (!frames[i].ev.empty()) text += "ev=" + frames[i].ev + "\r\n";
      if (!frames[i].wn.empty()) text += "wn=" + frames[i].wn + "\r\n";
      text += "x=" + std::to_string(frames[i].at.x) + "\r\ny=" + std::to_string(frames[i].at.y) + "\r\n";
    }
    folder.put("jb_rec.ini", text + "[all]\r\nvalue=" + std::to_string(frames.size()) + "\r\n" + all);
  }
  static std::string named() { return window_name_text({kRecorded}); }
  void open(const WindowInfo& w, bool on_top = false) { platform().windows().open(Window{w, 96, false, on_top}); }
  // Every mouse event sent, with its point.
  std::vector<std::pair<uint32_t, Point>> clicks() {
    std::vector<std::pair<uint32_t, Point>> out;
    for (const InputEvent& e : platform().input_events())
      if (e.kind == InputEvent::Kind::Mouse) out.push_back({e.flags, e.at.value_or(Point{-1, -1})});
    return out;
  }
  std::vector<double> send_times() {
    std::vector<double> out;
    for (const auto& s : platform().sent_inputs()) out.push_back(s.at_ms);
    return out;
  }
  ProgramState state;
  View view;
  CurrentScript current{platform(), state};
  Playback playback{platform(), state};
};

using Clicks = std::vector<std::pair<uint32_t, Point>>;

TEST_F(PlayerWindows, ClicksLandAtTheSameOffsetInTheMovedWindowAndAtTheRecordedPointsWhenNotFollowing) {
  open(editor_at({600, 350, 400, 300}));
  put_script({{"", {150, 120}, named()}, {"Ld150,120 Lu150,120", {150, 120}}, {"Rd50,50 Ru50,50", {50, 50}}});
  view.count = "1";
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {650, 370}}, {kLeftUp, {650, 370}}, {kRightDown, {50, 50}}, {kRightUp, {50, 50}}}));
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{650, 370}, {650, 370}, {50, 50}}));
  EXPECT_TRUE(view.messages_said.said.empty());

  view.follow = false;
  const size_t before = clicks().size();
  playback.repeat(view, current);
  const Clicks all = clicks();
  EXPECT_EQ(Clicks(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (Clicks{{kLeftDown, {150, 120}}, {kLeftUp, {150, 120}}, {kRightDown, {50, 50}}, {kRightUp, {50, 50}}}));
}

TEST_F(PlayerWindows, AShiftMovesOnlyThePointsNoFollowedWindowMapsAndOneOffTheScreenEndsThePlayback) {
  // A task's image found 40 right and 30 down of its capture: the click into the followed
  // window lands on the window where it is, the one outside it moves by the shift.
  open(editor_at({600, 350, 400, 300}));
  put_script({{"", {150, 120}, named()}, {"Ld150,120 Lu150,120", {150, 120}}, {"Rd50,50 Ru50,50", {50, 50}}});
  playback.play(view, "", 0, PointShift{40, 30});
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {650, 370}}, {kLeftUp, {650, 370}}, {kRightDown, {90, 80}}, {kRightUp, {90, 80}}}));
  EXPECT_TRUE(view.messages_said.said.empty());
  // Shifted off the screen's left edge: the frame sends nothing and the playback ends.
  const size_t before = clicks().size();
  playback.play(view, "", 0, PointShift{-60, 0});
  EXPECT_EQ(clicks().size(), before + 2) << "the window's click plays, the shifted one does not";
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"脚本平移到图像找到处后超出屏幕，播放已结束"});
}

TEST_F(PlayerWindows, AWindowThatOpensLaterGetsItsClicksAfterTheWaitWithThePaceStartedAgain) {
  put_script({{"", {150, 120}, named()}, {"Ld150,120 Lu150,120", {150, 120}}, {"Ld160,120 Lu160,120", {160, 120}},
              {"Ld170,120 Lu170,120", {170, 120}}});
  platform().at(3000, [this] { open(editor_at({600, 350, 400, 300})); });
  playback.repeat(view, current);
  // The line said it waited, with the title on one line.
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"等待窗口“doc  1”…"});
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {650, 370}}, {kLeftUp, {650, 370}}, {kLeftDown, {660, 370}},
                              {kLeftUp, {660, 370}}, {kLeftDown, {670, 370}}, {kLeftUp, {670, 370}}}));
  // Nothing went out before the window came; after it, one frame a period, not a burst.
  const std::vector<double> at = send_times();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_GE(at[0], 3000);
  EXPECT_LE(at[0], 3000 + 100);
  EXPECT_GE(at[1] - at[0], 20);
  EXPECT_GE(at[2] - at[1], 20);
}

TEST_F(PlayerWindows, AWindowThatNeverOpensEndsTheRepeatRunAfterTheWaitWithoutOneClick) {
  view.wait = 2;
  view.count = "3";
  put_script({{"", {150, 120}, named()}, {"Ld150,120 Lu150,120", {150, 120}}, {"", {10, 10}}});
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), Clicks{});
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{150, 120}})) << "the first pass only, its move";
  EXPECT_EQ(view.messages_said.said, (std::vector<std::string>{"等待窗口“doc  1”…", "找不到窗口“doc  1”，播放已停止"}));
  EXPECT_GE(platform().now(), 2000);
  EXPECT_LT(platform().now(), 2400);

  // 0: no wait at all.
  view.wait = 0;
  view.messages_said.said.clear();
  const double started = platform().now();
  playback.clear_stop();
  playback.repeat(view, current);
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"找不到窗口“doc  1”，播放已停止"});
  EXPECT_LT(platform().now() - started, 100);
}

TEST_F(PlayerWindows, TheStopEndsTheWaitAtOnceAndThePauseHoldsIt) {
  put_script({{"", {150, 120}, named()}, {"Ld150,120 Lu150,120", {150, 120}}});
  view.wait = 1;
  platform().at(500, [this] { playback.toggle_pause(); });
  platform().at(2500, [this] { playback.toggle_pause(); });
  // Paused for 2 s of a 1 s wait: the window that comes meanwhile still gets the click.
  platform().at(2000, [this] { open(editor_at({600, 350, 400, 300})); });
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {650, 370}}, {kLeftUp, {650, 370}}}));
  EXPECT_GE(send_times().at(0), 2500);

  platform().windows().close(kEditor);
  view.messages_said.said.clear();
  view.wait = 10;
  playback.clear_stop();
  platform().at(platform().now() + 700, [this] { playback.stop(); });
  const double started = platform().now();
  playback.repeat(view, current);
  EXPECT_LT(platform().now() - started, 900);
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"等待窗口“doc  1”…"}) << "a stop says nothing more";
  EXPECT_EQ(clicks().size(), 2u);
}

TEST_F(PlayerWindows, ACoveredOrShrunkenWindowEndsThePlaybackAndReleasesWhatItHolds) {
  open(editor_at({600, 350, 400, 300}));
  WindowInfo tip = editor_at({600, 350, 100, 100}, kOther);
  tip.image = "tip.exe";
  tip.window_class = "Tip";
  tip.process = 200;
  // A key held from the first frame; the second frame's click is under another program's
  // window that stays on top.
  put_script({{"Kd65,30 Ld300,300 Lu300,300", {300, 300}, named()}, {"Rd150,120 Ru150,120", {150, 120}},
              {"Ku65,30", {300, 300}}});
  open(tip, true);
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {800, 550}}, {kLeftUp, {800, 550}}}));
  const std::vector<InputEvent>& sent = platform().input_events();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent.back(), InputEvent::key(65, 30, false, true)) << "the held key released";
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{800, 550}})) << "nothing more sent";
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"窗口“doc  1”被其他窗口挡住，播放已停止"});

  // Smaller than the recorded point's offset.
  platform().windows().close(kOther);
  platform().windows().move(kEditor, {600, 350, 100, 100});
  put_script({{"Ld300,300 Lu300,300", {300, 300}, named()}});
  view.messages_said.said.clear();
  playback.clear_stop();
  playback.repeat(view, current);
  EXPECT_EQ(clicks().size(), 2u) << "no click more";
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"窗口“doc  1”变小了，录制的位置已在窗口外，播放已停止"});
}

TEST_F(PlayerWindows, AWindowThatClosesMidwayIsWaitedForAgainAtItsNextClick) {
  open(editor_at({600, 350, 400, 300}));
  put_script({{"Ld150,120 Lu150,120", {150, 120}, named()}, {"", {150, 130}}, {"Ld160,120 Lu160,120", {160, 120}}});
  // Closed after the first click; open again, elsewhere, 2 s later.
  platform().at(30, [this] { platform().windows().close(kEditor); });
  platform().at(2000, [this] { open(editor_at({0, 0, 400, 300}, kOther)); });
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {650, 370}}, {kLeftUp, {650, 370}}, {kLeftDown, {60, 20}}, {kLeftUp, {60, 20}}}));
  // The move between plays as recorded while the window is closed.
  EXPECT_EQ(platform().pointer_moves().at(1), (Point{150, 130}));
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"等待窗口“doc  1”…"});
}

TEST_F(PlayerWindows, AWnThatDoesNotReadPlaysAsRecordedWithNoMessage) {
  open(editor_at({600, 350, 400, 300}));
  for (const char* bad : {"editor.exe|EditorFrame|100,100,0,300|96|doc", "editor.exe|EditorFrame|100,100,400,300|96",
                          "editor.exe|EditorFrame|4294967396,100,400,300|96|doc", "a%zz|b|1,1,1,1|96|t"}) {
    platform().windows().refuse_raises(false);
    const size_t before = clicks().size();
    put_script({{"Ld150,120 Lu150,120", {150, 120}, bad}});
    playback.repeat(view, current);
    const Clicks all = clicks();
    EXPECT_EQ(Clicks(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (Clicks{{kLeftDown, {150, 120}}, {kLeftUp, {150, 120}}})) << bad;
  }
  EXPECT_TRUE(view.messages_said.said.empty());
}

TEST_F(PlayerWindows, ATaskWaitsItsDelayAfterAPlaybackThatFoundNoWindow) {
  view.watching = true;
  view.wait = 0;
  put_script({{"Ld150,120 Lu150,120", {150, 120}, named()}});
  playback.play(view, "", 3);
  EXPECT_EQ(clicks(), Clicks{});
  EXPECT_GE(platform().now(), 3000);
}

TEST_F(PlayerWindows, PointsOnTheRecordedPrimaryMonitorScaleOntoTheCurrentOneWhenAsked) {
  platform().set_monitors({{0, 0, 960, 540}, {-1280, 0, 1280, 1024}});
  const std::string all = "left=-1280\r\ntop=0\r\nwidth=3200\r\nheight=1080\r\ndpi=96\r\npwidth=1920\r\npheight=1080\r\n";
  put_script({{"Ld1000,500 Lu-300,500", {1919, 1079}}}, all);
  view.scale = true;
  playback.repeat(view, current);
  EXPECT_EQ(clicks(), (Clicks{{kLeftDown, {500, 250}}, {kLeftUp, {-300, 500}}}));
  EXPECT_EQ(platform().pointer_moves().back(), (Point{960, 540}));
  ASSERT_EQ(view.messages_said.said.size(), 1u);
  EXPECT_TRUE(view.messages_said.said[0].ends_with("，已按比例缩放")) << view.messages_said.said[0];

  // Unticked, or the same size at another DPI: as recorded.
  view.messages_said.said.clear();
  view.scale = false;
  playback.repeat(view, current);
  EXPECT_EQ(clicks().at(2), (std::pair<uint32_t, Point>{kLeftDown, {1000, 500}}));
  EXPECT_TRUE(view.messages_said.said.at(0).ends_with("，按原坐标播放"));
  platform().set_monitors({{0, 0, 1920, 1080}});
  platform().set_dpi(144);
  view.scale = true;
  put_script({{"Ld1000,500 Lu1000,500", {10, 10}}}, "left=0\r\ntop=0\r\nwidth=1920\r\nheight=1080\r\ndpi=96\r\npwidth=1920\r\npheight=1080\r\n");
  view.messages_said.said.clear();
  playback.repeat(view, current);
  EXPECT_EQ(clicks().at(4), (std::pair<uint32_t, Point>{kLeftDown, {1000, 500}}));
  EXPECT_EQ(view.messages_said.said, std::vector<std::string>{"脚本录制于 96 DPI，当前屏幕 144 DPI，按原坐标播放"});
}

}  // namespace
}  // namespace qzr::testing
