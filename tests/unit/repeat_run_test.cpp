// The playback hotkey's repeat run and the nested cases of the one-thread activities.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace qzr::testing {
namespace {

class RepeatRun : public ScriptTest {
 protected:
  // Two frames per pass, 20 ms apart at the default speed.
  void SetUp() override {
    ScriptTest::SetUp();
    put_scratch({{1, 1}, {2, 2}});
    start();
  }
  void set_count(const std::string& text) { platform().user_set_text(control("Edit_playt"), text); }
  size_t passes() { return moves() / 2; }
};

TEST_F(RepeatRun, CountsPlayThatManyPasses) {
  const std::pair<const char*, size_t> cases[] = {{"1", 1}, {"3", 3}, {"00", 0}, {"03", 3}};
  for (const auto& [count, expected] : cases) {
    size_t before = passes();
    set_count(count);
    ASSERT_TRUE(play_start());
    EXPECT_EQ(passes() - before, expected) << count;
    EXPECT_EQ(playback().count(), 2) << count;
  }
}

TEST_F(RepeatRun, EndlessUntilTheStopHotkey) {
  set_count("0");
  platform().at(1010, [this] { play_stop(); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(passes(), 25u);
  EXPECT_EQ(playback().count(), 0);
}

TEST_F(RepeatRun, EndlessEndsBeforeTheNextPassWhenTheCountChanges) {
  set_count("0");
  platform().at(90, [this] { set_count("2"); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(moves(), 6u);
}

TEST_F(RepeatRun, StartClearsAnEarlierStop) {
  playback().stop();
  ASSERT_TRUE(play_start());
  EXPECT_EQ(passes(), 1u);
}

TEST_F(RepeatRun, PauseBeforeTheStartMakesItBeginPaused) {
  ASSERT_TRUE(alt_t());
  platform().at(3000, [this] { alt_t(); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(platform().pointer_moves().size(), 2u);
  EXPECT_GE(platform().now(), 3000);
}

TEST_F(RepeatRun, PastedTextIsAConversionErrorAndNothingPlays) {
  control("Edit_playt").set_text("1a");
  ASSERT_TRUE(play_start());
  EXPECT_EQ(moves(), 0u);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "'1a' is not a valid integer value.");
  EXPECT_EQ(last_box().caption, "Qzr");
  EXPECT_FALSE(playback().stop_requested());
}

TEST_F(RepeatRun, TheLargestCountDoesNotOverflow) {
  set_count("2147483647");
  platform().at(30, [this] { play_stop(); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(passes(), 1u);
  EXPECT_EQ(playback().count(), int64_t{2147483647} + 1);
}

TEST_F(RepeatRun, ASecondStartDuringARunLeavesTheOuterRunEnded) {
  set_count("3");
  platform().at(30, [this] {
    set_count("1");
    play_start();
  });
  ASSERT_TRUE(play_start());
  // Outer: frame 0, then inside its second frame's wait the inner pass of two frames, then the
  // outer frame in hand; the outer run then ends with play_count 1.
  EXPECT_EQ(moves(), 4u);
  EXPECT_EQ(playback().count(), 1);
}

TEST_F(RepeatRun, RecordingStartedInAPlaybackEndsItAfterTheFrameInHand) {
  set_count("5");
  platform().at(30, [this] { ctrl_q(); });
  platform().at(100, [this] { ctrl_w(); });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(moves(), 2u);
  EXPECT_FALSE(recording());
}

TEST_F(RepeatRun, PlaybackInsideARecordingLetsTheRecordingResume) {
  platform().at(30, [this] { play_start(); });
  platform().at(200, [this] { ctrl_w(); });
  ASSERT_TRUE(ctrl_q());
  // It plays the scratch script being written, which has no frame count yet: no move. The
  // recording then goes on sampling as if nothing had happened.
  EXPECT_EQ(moves(), 0u);
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:11");
}

}  // namespace
}  // namespace qzr::testing
