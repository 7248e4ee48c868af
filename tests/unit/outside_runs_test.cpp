// Runs asked from outside on the main window: what they play, the code each ends with, that
// they show no box, and the word at their end.
#include <gtest/gtest.h>

#include "outside/handover.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

constexpr const char* kLocked = "工作站已锁定，输入无处可去，播放已结束";

class OutsideRuns : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("a", {{1, 1}, {2, 2}, {3, 3}});
    put_named("long", std::vector<Frame>(200, Frame{7, 7}));
    put_scratch({{9, 9}});
    // A task whose colour always shows, for the watcher.
    put_ini("btask.ini", "[a]\r\nx=5\r\ny=5\r\nc=000000\r\nt=1\r\n");
    start();
  }
  static Command command(CommandAction action, const std::string& name = "", std::optional<int32_t> count = {}) {
    Command c;
    c.action = action;
    c.name = name;
    c.count = count;
    c.wait = true;
    return c;
  }
  ExitCode send(const Command& c) {
    CommandLink& link = platform().command_link();
    return hand_over(link, link.find_window("TForm_mainb"), c);
  }
  // The pointer moves to (x, x): how often each script's point was played.
  int played(int x) {
    int n = 0;
    for (const Point& p : platform().pointer_moves()) n += p.x == x && p.y == x;
    return n;
  }
  std::string message() { return control("Label_message").text(); }
  const std::vector<std::string>& balloons() { return platform().tray().balloons; }
};

TEST_F(OutsideRuns, APlayWithACountPlaysItForThisRunOnlyAndSaysSo) {
  Command c = command(CommandAction::Play, "a", 2);
  c.speed = 19;
  const int slider = control("TrackBar_main").position();
  const double from = platform().now();
  EXPECT_EQ(send(c), ExitCode::Done);
  EXPECT_EQ(played(2), 2);
  EXPECT_EQ(played(9), 0) << "never the scratch recording";
  // Six frames at speed 19 wait 2 ms each; the slider's speed would take 40 ms each.
  EXPECT_LT(platform().now() - from, 6 * 40);
  EXPECT_EQ(control("Edit_playt").text(), "1");
  EXPECT_EQ(control("TrackBar_main").position(), slider);
  EXPECT_EQ(window().current_script().name(), "a") << "a playback by name makes the script current";
  EXPECT_EQ(message(), "播放结束：a，2 次");
  EXPECT_EQ(balloons(), std::vector<std::string>{"播放结束：a，2 次"});
  EXPECT_EQ(box_count(), 0u);
}

TEST_F(OutsideRuns, TheScratchRecordingPlaysOnlyWhenAskedFor) {
  EXPECT_EQ(send(command(CommandAction::Scratch)), ExitCode::Done);
  EXPECT_EQ(played(9), 1);
  EXPECT_EQ(window().current_script().name(), "");
}

TEST_F(OutsideRuns, AMissingScriptOrChainIsThreeAndNothingPlays) {
  const size_t moves_before = moves();
  EXPECT_EQ(send(command(CommandAction::Play, "gone")), ExitCode::Missing);
  EXPECT_EQ(send(command(CommandAction::Chain, "gone")), ExitCode::Missing);
  std::filesystem::remove(folder.native("jb_rec.ini"));
  EXPECT_EQ(send(command(CommandAction::Scratch)), ExitCode::Missing);
  platform().run_until(platform().now() + 1000);
  EXPECT_EQ(moves(), moves_before);
  EXPECT_EQ(box_count(), 0u);
  EXPECT_EQ(message(), "外部命令要播放的脚本或连续播放不存在：jb_rec");
}

TEST_F(OutsideRuns, AScriptGoneBeforeItsNextPassEndsTheRunWithThree) {
  platform().at(platform().now() + 60, [this] { std::filesystem::remove(folder.native("jb_rec/a.ini")); });
  EXPECT_EQ(send(command(CommandAction::Play, "a", 3)), ExitCode::Missing);
  EXPECT_EQ(played(2), 1);
  EXPECT_EQ(played(9), 0) << "the scratch recording must not play in its place";
}

TEST_F(OutsideRuns, AStopEndsAnEndlessRunWithFive) {
  for (Ask stop_by : {Ask::OutsideStop, Ask::EndPlay, Ask::Exit}) {
    platform().at(platform().now() + 500, [this, stop_by] {
      if (stop_by == Ask::OutsideStop) EXPECT_EQ(send(command(CommandAction::Stop)), ExitCode::Done);
      if (stop_by == Ask::EndPlay) play_stop();
      if (stop_by == Ask::Exit) window().exit_now();
    });
    EXPECT_EQ(send(command(CommandAction::Play, "a", 0)), ExitCode::Stopped);
    EXPECT_EQ(message(), "播放结束：a，已停止");
  }
}

TEST_F(OutsideRuns, ALockedInputDesktopEndsThePlaybackWithSix) {
  platform().at(platform().now() + 200, [this] { platform().set_input_desktop_locked(true); });
  const double from = platform().now();
  EXPECT_EQ(send(command(CommandAction::Play, "long", 0)), ExitCode::TargetLost);
  EXPECT_LT(platform().now() - from, 400);
  EXPECT_EQ(message(), "播放结束：long，已停止");
  EXPECT_EQ(box_count(), 0u);
  platform().set_input_desktop_locked(false);
}

TEST_F(OutsideRuns, ALockedInputDesktopEndsAHotkeyPlaybackToo) {
  set_current_script("long");
  platform().at(platform().now() + 200, [this] { platform().set_input_desktop_locked(true); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(playback().end(), Playback::End::TargetLost);
  EXPECT_LT(played(7), 50) << "200 frames";
  EXPECT_EQ(message(), kLocked);
}

TEST_F(OutsideRuns, AChainPlaysItsStepsAndItsPassesAndAStepLeftOutIsThree) {
  folder.put("jb_chain.ini", "[c]\r\n1=2|a\r\n2=1|long\r\n[holes]\r\n1=1|gone\r\n2=1|a\r\n");
  put_named("long", {{7, 7}});
  EXPECT_EQ(send(command(CommandAction::Chain, "C", 2)), ExitCode::Done);
  EXPECT_EQ(played(2), 4);
  EXPECT_EQ(played(7), 2);
  EXPECT_EQ(message(), "播放结束：c，2 次");
  EXPECT_EQ(send(command(CommandAction::Chain, "holes")), ExitCode::Missing);
  EXPECT_EQ(played(2), 5) << "the steps after the one left out still play";
}

TEST_F(OutsideRuns, TheWatcherHoldsStillDuringAPlayFromOutside) {
  window().watcher().start();
  platform().run_until(platform().now() + 1200);
  const int reads_before = platform().pixel_reads();
  ASSERT_GT(reads_before, 0) << "the watcher looks at its task";
  ASSERT_GT(played(2), 0) << "and plays it";
  const int task_plays_before = played(2);
  int reads_during = -1;
  platform().at(platform().now() + 2000, [&] { reads_during = platform().pixel_reads(); });
  const int reads_at_start = platform().pixel_reads();
  EXPECT_EQ(send(command(CommandAction::Play, "long", 1)), ExitCode::Done);
  EXPECT_EQ(reads_during, reads_at_start);
  EXPECT_EQ(played(2), task_plays_before);
  window().watcher().stop();
}

TEST_F(OutsideRuns, TheProgramsOwnCommandWithExitEndsWithoutTheQuestion) {
  std::optional<ExitCode> ended;
  Command c = command(CommandAction::Play, "a", 1);
  c.exit_after = true;
  window().start_own(c, [&](ExitCode code) { ended = code; });
  EXPECT_TRUE(platform().run_main_loop_until(platform().now() + 5000));
  EXPECT_EQ(ended, ExitCode::Done);
  EXPECT_EQ(played(2), 1);
  EXPECT_EQ(box_count(), 0u) << "no exit question";
}

TEST_F(OutsideRuns, HiddenInTheTrayTheHotkeysPlaybackEndsWithTheBalloon) {
  set_current_script("a");
  platform().user_minimize(window().form());
  ASSERT_TRUE(play_start());
  EXPECT_EQ(balloons(), std::vector<std::string>{"播放结束：a，1 次"});
}

}  // namespace
}  // namespace qzr::testing
