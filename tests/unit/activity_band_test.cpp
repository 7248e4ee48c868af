// The band below the tabs: what runs, in a few words, while the message line has nothing to say;
// the words change at most every quarter second and never go to the tray balloon.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/activity_band.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

TEST(ActivityWords, NameTheInnermostActivity) {
  struct Case {
    const char* what;
    ActivityNow now;
    std::string words;
  };
  const PlayProgress second_of_five{.pass = 2, .passes = 5};
  const Case cases[] = {
      {"nothing runs", {}, "空闲"},
      {"the watcher between its ticks", {.watching = true}, "任务监视中"},
      {"a recording", {.recording = true, .frames = 37}, "录制中 37 帧"},
      {"a repeat run", {.playing = true, .progress = second_of_five}, "播放中 第 2/5 次"},
      {"an endless run", {.playing = true, .progress = {.pass = 7, .passes = 0}}, "播放中 第 7 次"},
      {"a task's script", {.playing = true, .watching = true}, "播放中 第 1/1 次"},
      {"a chain", {.playing = true, .progress = {.step = 2, .steps = 3}}, "连续播放 2/3"},
      {"a click run", {.clicking = true, .clicks = 12}, "连点中 12 次"},
      {"a click run inside a playback's wait",
       {.clicking = true, .clicks = 3, .playing = true, .progress = second_of_five},
       "连点中 3 次"},
      {"a click run inside the watcher's wait", {.clicking = true, .clicks = 4, .watching = true}, "连点中 4 次"},
      {"a playback inside a recording",
       {.recording = true, .frames = 9, .playing = true, .progress = second_of_five},
       "播放中 第 2/5 次"},
      {"a recording inside a playback, which it stopped",
       {.recording = true, .frames = 9, .playing = true, .stopping = true, .progress = second_of_five},
       "录制中 9 帧"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(activity_words(c.now), c.words);
  }
}

class ActivityBandTest : public ScriptTest {
 protected:
  struct Change {
    double at;
    std::string words;
  };

  void SetUp() override {
    ScriptTest::SetUp();
    put_scratch(std::vector<Frame>(30, Frame{5, 5}));  // 20 ms a frame: 0.6 s a pass
    put_named("a", std::vector<Frame>(30, Frame{10, 0}));
    put_named("b", std::vector<Frame>(30, Frame{20, 0}));
    start();
  }

  std::string band() { return control("Label_running").text(); }
  // The band's words looked at every millisecond from now on until `until`: each change with
  // its time; hidden_too: also while a message stands in their place.
  void watch_until(double until, bool hidden_too = false) {
    for (double t = platform().now() + 1; t <= until; t += 1)
      platform().at(t, [this, t, hidden_too] {
        if (!hidden_too && !control("Label_running").visible()) return;
        if (changes.empty() || changes.back().words != band()) changes.push_back({t, band()});
      });
  }
  std::vector<std::string> words() const {
    std::vector<std::string> out;
    for (const Change& c : changes) out.push_back(c.words);
    return out;
  }
  // No two changes came closer than the band's period.
  void expect_spaced() const {
    for (size_t i = 1; i < changes.size(); ++i)
      EXPECT_GE(changes[i].at - changes[i - 1].at, ActivityBand::kEveryMs - 1) << changes[i].words;
  }
  bool saw(const std::string& w) const {
    for (const Change& c : changes)
      if (c.words == w) return true;
    return false;
  }

  std::vector<Change> changes;
};

TEST_F(ActivityBandTest, IdleAtTheStartInThePlaceOfTheEmptyMessageLine) {
  EXPECT_EQ(band(), "空闲");
  EXPECT_TRUE(control("Label_running").visible());
  EXPECT_FALSE(control("Label_message").visible());
}

// Idle, the band wakes the program for nothing: its looks stop once it has found nothing
// running, and a start wakes them again.
TEST_F(ActivityBandTest, IdleItLooksNoMoreAndAStartWakesIt) {
  platform().run_until(3000);
  EXPECT_EQ(platform().running_timers(), 0u) << "nothing runs, nothing looks";
  struct Case {
    const char* what;
    std::function<void()> start, stop;
  };
  const Case cases[] = {
      {"a recording", [this] { ctrl_q(); }, [this] { ctrl_w(); }},
      {"the watcher", [this] { window().watcher().start(); }, [this] { window().watcher().stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double t = platform().now();
    size_t looking = 0;
    std::string words;
    platform().at(t + 100, c.start);
    platform().at(t + 700, [&] {
      looking = platform().running_timers();
      words = band();
    });
    platform().at(t + 800, c.stop);
    platform().run_until(t + 1500);
    EXPECT_GE(looking, 2u) << "the band looks beside the activity's own timer";
    EXPECT_NE(words, "空闲");
    EXPECT_EQ(band(), "空闲");
    EXPECT_EQ(platform().running_timers(), 0u) << "asleep again";
  }
}

TEST_F(ActivityBandTest, ARepeatRunShowsItsPassThenIdle) {
  platform().user_set_text(control("Edit_playt"), "3");
  watch_until(2600);
  ASSERT_TRUE(play_start());
  platform().run_until(2600);
  EXPECT_TRUE(saw("播放中 第 1/3 次"));
  EXPECT_TRUE(saw("播放中 第 2/3 次"));
  EXPECT_TRUE(saw("播放中 第 3/3 次"));
  EXPECT_EQ(words().back(), "空闲");
  expect_spaced();
}

TEST_F(ActivityBandTest, AnEndlessRunCountsItsPasses) {
  platform().user_set_text(control("Edit_playt"), "0");
  platform().at(1500, [this] { play_stop(); });
  watch_until(1400);
  ASSERT_TRUE(play_start());
  EXPECT_TRUE(saw("播放中 第 2 次"));
  expect_spaced();
}

// The chain says its place on the message line, in more words; the band keeps up underneath.
TEST_F(ActivityBandTest, AChainShowsItsStep) {
  watch_until(2300, true);
  window().play_chain({{"a", 1}, {"b", 2}});
  platform().run_until(2300);
  EXPECT_EQ(words(), (std::vector<std::string>{"空闲", "连续播放 1/2", "连续播放 2/2", "空闲"}));
  expect_spaced();
}

TEST_F(ActivityBandTest, ARecordingCountsItsFramesAtMostEveryQuarterSecond) {
  platform().at(1000, [this] { ctrl_w(); });
  watch_until(1400);
  ASSERT_TRUE(ctrl_q());
  platform().run_until(1400);
  // 20 ms a frame: a look every 250 ms sees about a dozen more each time.
  ASSERT_GE(changes.size(), 5u);
  EXPECT_EQ(changes.front().words, "空闲") << "until the band's next look";
  int previous = -1;
  for (size_t i = 1; i + 1 < changes.size(); ++i) {
    const std::string& w = changes[i].words;
    ASSERT_TRUE(w.starts_with("录制中 ") && w.ends_with(" 帧")) << w;
    const int frames = std::stoi(w.substr(std::string("录制中 ").size()));
    EXPECT_GT(frames, previous);
    previous = frames;
  }
  EXPECT_EQ(words().back(), "空闲");
  expect_spaced();
}

TEST_F(ActivityBandTest, AClickRunCountsItsClicks) {
  platform().user_set_text(control("E_delay"), "10");
  platform().at(1000, [this] { press(0, 121); });
  watch_until(1400);
  ASSERT_TRUE(press(0, 120));
  platform().run_until(1400);
  ASSERT_GE(changes.size(), 3u);
  EXPECT_TRUE(changes[1].words.starts_with("连点中 ")) << changes[1].words;
  EXPECT_NE(changes[1].words, changes[2].words) << "the count goes on";
  EXPECT_EQ(words().back(), "空闲");
  expect_spaced();
}

TEST_F(ActivityBandTest, TheWatcherShowsWhileItRuns) {
  window().watcher().start();
  platform().run_until(platform().now() + ActivityBand::kEveryMs + 1);
  EXPECT_EQ(band(), "任务监视中");
  window().watcher().stop();
  platform().run_until(platform().now() + ActivityBand::kEveryMs + 1);
  EXPECT_EQ(band(), "空闲");
}

TEST_F(ActivityBandTest, AMessageSaidBeforeAnActivityStartsGivesWayToItAndOneSaidDuringItStays) {
  window().messages().say("earlier");
  EXPECT_TRUE(control("Label_message").visible());
  EXPECT_FALSE(control("Label_running").visible());
  std::string line_at_400, band_at_400, line_at_1200;
  platform().at(400, [&] {
    line_at_400 = control("Label_message").text();
    band_at_400 = control("Label_running").visible() ? band() : "(hidden)";
  });
  platform().at(600, [&] { window().messages().say("during"); });
  platform().at(1200, [&] { line_at_1200 = control("Label_message").text(); });
  platform().at(1500, [this] { ctrl_w(); });
  platform().at(100, [this] { ctrl_q(); });
  platform().run_until(2000);
  EXPECT_EQ(line_at_400, "");
  EXPECT_TRUE(band_at_400.starts_with("录制中 ")) << band_at_400;
  EXPECT_EQ(line_at_1200, "during");
  // The end of an activity is no start: the message still stands.
  EXPECT_EQ(control("Label_message").text(), "during");
  EXPECT_EQ(window().message_line().shown(), "during");
}

TEST_F(ActivityBandTest, AConditionStaysWhenAnActivityStarts) {
  window().messages().set_condition("keys", "F9 taken");
  window().messages().say("passing");
  platform().at(100, [this] { ctrl_q(); });
  platform().at(800, [this] { ctrl_w(); });
  platform().run_until(500);
  EXPECT_EQ(control("Label_message").text(), "F9 taken");
  platform().run_until(1000);
  EXPECT_EQ(control("Label_message").text(), "F9 taken");
}

TEST_F(ActivityBandTest, TheWordsNeverGoToTheTrayBalloon) {
  platform().user_minimize(window().form());
  platform().at(1000, [this] { ctrl_w(); });
  watch_until(1400);
  ASSERT_TRUE(ctrl_q());
  platform().run_until(1400);
  EXPECT_GE(changes.size(), 3u);
  EXPECT_TRUE(platform().tray().balloons.empty());
}

}  // namespace
}  // namespace qzr::testing
