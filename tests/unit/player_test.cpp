// The player: pace, pause, stop, the event table and the after-delay.
#include <gtest/gtest.h>

#include <filesystem>

#include "script/playback.h"
#include "script/script_format.h"
#include "state/program_state.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

// Reduces the platform's log of button events to their codes, in order, and drops the positions; a
// test that cares where a click landed reads button_events() itself.
std::vector<uint32_t> buttons_of(headless::HeadlessPlatform& platform) {
  std::vector<uint32_t> out;
  for (const auto& b : platform.button_events()) out.push_back(b.button);
  return out;
}

// The player on the main window, for what comes through its controls and hotkeys.
class Player : public ScriptTest {
 protected:
  // The whole playback runs inside this call, with the headless clock moving on through the
  // player's waits, so anything that should interrupt it must be scheduled with at() beforehand.
  // Without a name it plays the scratch script.
  void play(const std::string& name = "", int32_t after_delay = 0) {
    window().playback().play(window().playback_fields(), name, after_delay);
  }
  std::vector<uint32_t> buttons() { return buttons_of(platform()); }
};

// Takes the main window's place as the source of speed and watcher state; tests write the two
// fields directly between plays.
struct FakePlayerView final : PlayerView {
  int speed_position = 0;
  bool watcher_on = false;
  int speed() override { return speed_position; }
  bool task_watcher_on() override { return watcher_on; }
};

// The player with a view of its own and no main window.
class PlayerAlone : public ScriptTest {
 protected:
  // There is no main window to tell the player where its scripts are, so the fixture points
  // app_path at the test's own folder.
  void SetUp() override {
    ScriptTest::SetUp();
    state.app_path = folder.path() + "/";
  }
  void play(const std::string& name = "", int32_t after_delay = 0) {
    own.play(view, name, after_delay);
  }
  std::vector<uint32_t> buttons() { return buttons_of(platform()); }
  Playback& playback() { return own; }

  // Must stay declared before own, which is built from it and is destroyed first. SetUp fills
  // app_path only after own exists.
  ProgramState state;
  FakePlayerView view;
  Playback own{platform(), state};
};

// The text must match as a whole: other case, a trailing space or a key text gives an empty
// sequence. A double click expands to four events, down and up twice.
TEST(EventTable, OnlyTheFiveButtonTextsActExactly) {
  const std::pair<const char*, std::vector<uint32_t>> cases[] = {
      {"WM_LBUTTONDOWN", {kLeftDown}},
      {"WM_LBUTTONUP", {kLeftUp}},
      {"WM_RBUTTONDOWN", {kRightDown}},
      {"WM_RBUTTONUP", {kRightUp}},
      {"WM_LBUTTONDBLCLK", {kLeftDown, kLeftUp, kLeftDown, kLeftUp}},
      {"wm_lbuttondown", {}}, {"WM_LBUTTONDOWN ", {}}, {"k65", {}}, {"w69", {}},
      {"ppp32", {}}, {"0", {}}, {"", {}}, {"WM_MBUTTONDOWN", {}},
  };
  for (const auto& [kp, expected] : cases) {
    ButtonSequence s = buttons_for_event(kp);
    EXPECT_EQ(std::vector<uint32_t>(s.buttons, s.buttons + s.count), expected) << kp;
  }
}

// Frames two and three share a position and still give two moves, so four frames make four moves.
// Each button event must carry the position of its own frame, not of the one before.
TEST_F(PlayerAlone, MovesOncePerFrameInOrderAndClicksWhereRecorded) {
  put_scratch({{640, 400}, {642, 401}, {642, 401, "WM_LBUTTONDOWN"}, {-5, 30, "WM_LBUTTONUP"}});
  play();
  EXPECT_EQ(platform().pointer_moves(),
            (std::vector<Point>{{640, 400}, {642, 401}, {642, 401}, {-5, 30}}));
  ASSERT_EQ(platform().button_events().size(), 2u);
  EXPECT_EQ(platform().button_events()[0].button, kLeftDown);
  EXPECT_EQ(platform().button_events()[0].at, (Point{642, 401}));
  EXPECT_EQ(platform().button_events()[1].button, kLeftUp);
  EXPECT_EQ(platform().button_events()[1].at, (Point{-5, 30}));
  EXPECT_FALSE(playback().playing());
  EXPECT_EQ(platform().working_set_trims(), 1);
}

TEST_F(PlayerAlone, ReadingRulesOfTheScriptFile) {
  // Lower-case key name found, missing axis plays at 0, lower-case button text and key texts do
  // nothing, sections beyond the count are ignored.
  folder.put("jb_rec.ini",
             "[0]\r\nKP=WM_RBUTTONDOWN\r\nx=5\r\n[1]\r\nkp=wm_lbuttondown\r\ny=9\r\n[2]\r\nkp=k65\r\nx=1\r\ny=1\r\n"
             "[3]\r\nkp=WM_LBUTTONDBLCLK\r\nx=7\r\ny=7\r\n[all]\r\nvalue=3\r\n");
  play();
  // With value=3 only sections 0 to 2 play: the first lacks y and the second x, and the third
  // still moves although its key text presses nothing.
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{5, 0}, {0, 9}, {1, 1}}));
  EXPECT_EQ(buttons(), (std::vector<uint32_t>{kRightDown}));
}

TEST_F(PlayerAlone, ADoubleClickFrameGivesTwoWholeClicksAtItsPosition) {
  put_scratch({{10, 20, "WM_LBUTTONDBLCLK"}});
  play();
  EXPECT_EQ(buttons(), (std::vector<uint32_t>{kLeftDown, kLeftUp, kLeftDown, kLeftUp}));
  for (const auto& b : platform().button_events()) EXPECT_EQ(b.at, (Point{10, 20}));
}

TEST_F(PlayerAlone, NothingToPlayWithoutAFileOrWithoutItsFrameCount) {
  play();
  EXPECT_EQ(moves(), 0u);
  // This file has a frame but no [all] section, so the count is missing and nothing plays. Both
  // cases must end quietly, without a message box.
  folder.put("jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n");
  play();
  EXPECT_EQ(moves(), 0u);
  EXPECT_FALSE(playback().playing());
  EXPECT_TRUE(platform().boxes().empty());
}

TEST_F(PlayerAlone, TrimMemoryTrimsAndHandlesPendingMessages) {
  bool handled = false;
  // Due at once, but it runs only when somebody handles messages, so the flag shows that
  // trim_memory did so itself.
  platform().at(0, [&] { handled = true; });
  trim_memory(platform());
  EXPECT_EQ(platform().working_set_trims(), 1);
  EXPECT_TRUE(handled);
}

// The wait is 40 - 2 x speed ms per frame, here over ten frames: speed 19 gives 2 ms each and 20
// in all, while speed 25 would give -10 and is held at 0. The clock is not reset between cases,
// hence the difference from begin.
TEST_F(PlayerAlone, EachFrameWaitsFortyLessTwiceTheSpeedAndNothingBelowZero) {
  put_scratch(std::vector<Frame>(10, Frame{1, 1}));
  const std::pair<int, double> cases[] = {{0, 400}, {1, 380}, {10, 200}, {19, 20}, {20, 0}, {25, 0}};
  for (const auto& [speed, ms] : cases) {
    view.speed_position = speed;
    const double begin = platform().now();
    play();
    EXPECT_EQ(platform().now() - begin, ms) << speed;
  }
  // Six speeds of ten frames each; a wait of zero must not drop frames.
  EXPECT_EQ(moves(), 60u);
}

TEST_F(Player, PaceFollowsTheTrackBarReadBeforeEveryFrame) {
  std::vector<Frame> frames(50, Frame{1, 1});
  put_scratch(frames);
  start();
  play();
  // Fifty frames in 1000 ms are 20 ms each, which puts the bar at position 10 after start().
  EXPECT_EQ(platform().now(), 1000);
  platform().select(control("TrackBar_main"), 19);
  double begin = platform().now();
  play();
  EXPECT_EQ(platform().now() - begin, 100);
  platform().select(control("TrackBar_main"), 0);
  begin = platform().now();
  // After the tenth frame the bar moves to 10: 10 x 40 + 40 x 20.
  platform().at(begin + 390, [this] { platform().select(control("TrackBar_main"), 10); });
  // The tenth frame's wait runs from 360 to 400 ms and was fixed when it began, so the change at
  // 390 counts only from the eleventh frame on.
  play();
  EXPECT_EQ(platform().now() - begin, 400 + 800);
}

TEST_F(PlayerAlone, NamedScriptOrTheScratchWhenItIsGone) {
  put_scratch({{1, 1}});
  put_named("abc", {{2, 2}, {3, 3}});
  play("abc");
  EXPECT_EQ(moves(), 2u);
  // With the file gone the same name must fall back to the scratch script, whose only frame is {1,
  // 1}; playing the named one again would end at {3, 3}.
  std::filesystem::remove(folder.native("jb_rec/abc.ini"));
  play("abc");
  EXPECT_EQ(platform().pointer_moves().back(), (Point{1, 1}));
}

TEST_F(Player, PauseHoldsEveryMoveUntilReleased) {
  put_scratch(std::vector<Frame>(10, Frame{4, 4}));
  start();
  size_t moves_at_pause = 0, moves_before_release = 0;
  // A frame waits first and moves afterwards, so at 20 ms a frame the moves fall at 20 and 40 ms,
  // and 50 ms lies in the third frame's wait.
  platform().at(50, [&] { alt_t(); moves_at_pause = moves(); });
  // Counts before releasing, since the second Alt+T lets the held frame go on.
  platform().at(5000, [&] { moves_before_release = moves(); alt_t(); });
  play();
  EXPECT_EQ(moves_at_pause, 2u);
  EXPECT_EQ(moves_before_release, 2u);  // the frame in its pace wait waits in the pause
  EXPECT_EQ(moves(), 10u);
}

TEST_F(Player, StopDuringThePaceWaitPlaysTheFrameInHand) {
  put_scratch(std::vector<Frame>(10, Frame{4, 4}));
  start();
  // Two frames have moved by 50 ms and the third is waiting. The stop does not cut that wait short
  // into nothing: the third still moves, and the fourth never starts.
  platform().at(50, [this] { play_stop(); });
  play();
  EXPECT_EQ(moves(), 3u);
}

TEST_F(Player, StopWhilePausedLeavesThePausePlaysTheFrameAndEnds) {
  put_scratch(std::vector<Frame>(10, Frame{4, 4}));
  start();
  // Pausing before play() shows that starting does not clear the pause; the first frame is held
  // until the stop at 3000 ms.
  playback().toggle_pause();
  platform().at(3000, [this] { play_stop(); });
  play();
  EXPECT_EQ(moves(), 1u);
  EXPECT_FALSE(playback().paused());
}

TEST_F(PlayerAlone, AStopStillSetPlaysNothingButKeepsTheAfterDelayWhileTheWatcherRuns) {
  put_scratch(std::vector<Frame>(3, Frame{4, 4}));
  // play() does not reset an earlier stop, so the frame loop ends before its first move.
  playback().stop();
  view.watcher_on = true;
  bool playing_at_4s = false;
  platform().at(4000, [&] { playing_at_4s = playback().playing(); });
  play("", 5);
  EXPECT_EQ(moves(), 0u);
  EXPECT_TRUE(playing_at_4s);
  // The delay is in seconds, and exactly 5000 ms means that the three skipped frames cost no pace
  // wait either.
  EXPECT_EQ(platform().now(), 5000);
  EXPECT_FALSE(playback().playing());
}

TEST_F(Player, AfterDelayOnlyWhileTheWatcherRuns) {
  put_scratch({{1, 1}});
  TForm_mainb& w = start();
  play("", 5);
  // One frame at 20 ms and nothing more: the 5 s are ignored while the watcher is off.
  EXPECT_EQ(platform().now(), 20);
  w.watcher().start();
  // The watcher runs now, so it is the negative delay itself that must add nothing: 20 ms plus one
  // more frame is 40.
  play("", -3);
  EXPECT_EQ(platform().now(), 40);
}

}  // namespace
}  // namespace qzr::testing
