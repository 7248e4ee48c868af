// A chain of scripts played as one playback: its steps in order, each its count of times, a
// missing script left out, the stop and a nested repeat run ending it.
#include <gtest/gtest.h>

#include <filesystem>

#include "script_fixture.h"

namespace qzr::testing {
namespace {

class ChainPlayback : public ScriptTest {
 protected:
  // Each script's frames are at its own x, so the moves tell which script played.
  void SetUp() override {
    ScriptTest::SetUp();
    put_scratch({{99, 0}});
    put_named("a", {{10, 0}, {10, 1}});
    put_named("b", {{20, 0}, {20, 1}});
    start();
  }
  // The x of each run, from its first frame (a frame read from a file deleted meanwhile goes to
  // 0, 0 and is no run).
  std::vector<int> runs() {
    std::vector<int> xs;
    const auto& moves = platform().pointer_moves();
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].y == 0 && moves[i].x != 0) xs.push_back(moves[i].x);
    return xs;
  }
};

TEST_F(ChainPlayback, PlaysEachStepItsCountInOrderWhateverTheCountField) {
  platform().user_set_text(control("Edit_playt"), "0");
  std::vector<std::string> panel, line;
  for (double at : {1.0, 130.0}) {
    platform().at(at, [&] {
      panel.push_back(control("SB_main").panel_text(0));
      line.push_back(window().message_line().shown());
    });
  }
  window().play_chain({{"a", 2}, {"b", 3}, {"a", 1}});
  EXPECT_EQ(runs(), (std::vector<int>{10, 10, 20, 20, 20, 10}));
  EXPECT_EQ(panel, (std::vector<std::string>{"文件名:a", "文件名:b"}));
  EXPECT_EQ(line, (std::vector<std::string>{"连续播放 1/3：a 第 1/2 次", "连续播放 2/3：b 第 2/3 次"}));
  EXPECT_EQ(window().message_line().shown(), "连续播放结束");
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:jb_rec") << "the current script again";
  EXPECT_FALSE(playback().playing());
}

TEST_F(ChainPlayback, PanelOneShowsThePlayingScriptsFramesThenTheCurrentScriptsAgain) {
  put_named("five", std::vector<Frame>(5, Frame{30, 0}));
  struct Case {
    const char* what;
    const char* current;  // played first, which makes it current; nullptr: the scratch recording
    std::string after;
  };
  const Case cases[] = {{"the scratch recording", nullptr, "帧数:1"}, {"a named script", "b", "帧数:2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.current) window().play_script(c.current);
    std::vector<std::string> frames;
    const double t0 = platform().now();
    // In the first run of five (5 frames of 20 ms), then in the run of a.
    for (double at : {t0 + 50, t0 + 130}) platform().at(at, [&] { frames.push_back(control("SB_main").panel_text(1)); });
    window().play_chain({{"five", 1}, {"a", 1}});
    EXPECT_EQ(frames, (std::vector<std::string>{"帧数:5", "帧数:2"}));
    EXPECT_EQ(control("SB_main").panel_text(1), c.after);
  }
}

TEST_F(ChainPlayback, AMissingScriptIsLeftOutNeverTheScratchInItsPlace) {
  std::string line;
  platform().at(50, [&] { line = window().message_line().shown(); });
  window().play_chain({{"gone", 2}, {"a", 1}, {"..\\jb_rec", 1}, {"b", 1}});
  EXPECT_EQ(runs(), (std::vector<int>{10, 20}));
  EXPECT_EQ(line, "连续播放 4/4：b 第 1/1 次");
  // The note stands on the line until the next chain begins.
  platform().run_until(platform().now() + 60000);
  EXPECT_EQ(window().message_line().shown(), "连续播放跳过了已不存在的脚本：gone、..\\jb_rec");
  window().play_chain({{"a", 1}});
  platform().run_until(platform().now() + 60000);
  EXPECT_EQ(window().message_line().shown(), "连续播放结束");
}

TEST_F(ChainPlayback, AScriptDeletedWhileTheChainPlaysIsLeftOutFromThen) {
  platform().at(60, [&] { std::filesystem::remove(folder.native("jb_rec/b.ini")); });
  window().play_chain({{"a", 1}, {"b", 3}, {"a", 1}});
  EXPECT_EQ(runs(), (std::vector<int>{10, 20, 10}));
}

TEST_F(ChainPlayback, TheStopHotkeyEndsTheWholeChain) {
  put_named("long", std::vector<Frame>(10, Frame{30, 0}));
  platform().at(250, [this] { play_stop(); });
  window().play_chain({{"long", 3}, {"a", 2}});
  // 20 ms a frame: the stop comes in the second run, and nothing plays after it.
  EXPECT_LT(moves(), 20u);
  EXPECT_GE(moves(), 11u);
  for (const Point& p : platform().pointer_moves()) EXPECT_EQ(p.x, 30);
}

TEST_F(ChainPlayback, ThePauseHoldsTheChain) {
  platform().at(30, [this] { alt_t(); });
  platform().at(2000, [this] { alt_t(); });
  window().play_chain({{"a", 1}, {"b", 1}});
  EXPECT_EQ(runs(), (std::vector<int>{10, 20}));
  EXPECT_GE(platform().now(), 2000);
}

TEST_F(ChainPlayback, ThePlayHotkeyInsideAChainPlaysTheCurrentScriptAndTheChainThenEnds) {
  platform().user_set_text(control("Edit_playt"), "2");
  platform().at(10, [this] { play_start(); });
  window().play_chain({{"a", 3}, {"b", 1}});
  // The nested run plays the scratch twice inside the first frame's wait of a; that run ends.
  EXPECT_EQ(runs(), (std::vector<int>{99, 99, 10}));
}

TEST_F(ChainPlayback, AChainInsideARepeatRunEndsTheRunAfterIt) {
  platform().user_set_text(control("Edit_playt"), "5");
  platform().at(5, [this] { window().play_chain({{"b", 2}}); });
  ASSERT_TRUE(play_start());
  // Inside the repeat run's first frame wait; the run's frame in hand ends it.
  EXPECT_EQ(runs(), (std::vector<int>{20, 20, 99}));
}

}  // namespace
}  // namespace qzr::testing

namespace qzr::testing {
namespace {

TEST_F(ChainPlayback, AStepWhoseWindowNeverOpensEndsTheChainWhole) {
  // b clicks into a window that is not open; 等待窗口 0: it ends at once.
  std::filesystem::create_directories(folder.native("jb_rec"));
  folder.put("jb_rec/b.ini",
             "[0]\r\nwn=editor.exe|EditorFrame|0,0,400,300|96|doc\r\nev=Ld20,10 Lu20,10\r\nx=20\r\ny=0\r\n"
             "[all]\r\nvalue=1\r\n");
  platform().user_set_text(control("Edit_wait"), "0");
  window().play_chain({{"a", 1}, {"b", 2}, {"a", 1}});
  EXPECT_EQ(runs(), (std::vector<int>{10}));
  EXPECT_TRUE(platform().sent_inputs().empty());
  EXPECT_EQ(window().message_line().shown(), "找不到窗口“doc”，播放已停止");
}

}  // namespace
}  // namespace qzr::testing
