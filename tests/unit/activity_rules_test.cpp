// The rules between the activities as one table: with X running, Y is asked by its hotkey; the
// box it brings (if any) and what runs afterwards. Every activity is started for real, nested
// as the program nests them, and the answer is looked at while they all still run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_fixture.h"

namespace qzr::testing {
namespace {

enum : unsigned { kRecording = 1, kPlaying = 2, kClicking = 4, kWatching = 8, kPaused = 16, kStopAsked = 32 };
// A recording's start asks every playback to stop, and the request stays.
constexpr unsigned kRecorded = kRecording | kStopAsked;

// Chain: the third tab's "连续播放" with a chain of one long script.
enum class Key { CtrlQ, CtrlW, ClickStart, ClickStop, PlayStart, PlayStop, AltT, AltF, Chain };

constexpr const char* kTaskRunning = "在任务启动情况下无法进行此操作!请先停止任务!";

struct Case {
  const char* name;
  unsigned running;
  Key asked;
  unsigned after;
  const char* box = nullptr;  // the refusal's text; its caption follows from it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"RecordFromRest", 0, Key::CtrlQ, kRecorded},
    {"RecordDuringARecordingIsSilent", kRecorded, Key::CtrlQ, kRecorded},
    {"RecordRefusedWhileClicking", kClicking, Key::CtrlQ, kClicking, "鼠标点击正在运行无法录制！"},
    {"RecordRefusedWhileWatching", kWatching, Key::CtrlQ, kWatching, kTaskRunning},
    {"RecordAsksAboutClickingFirst", kClicking | kWatching, Key::CtrlQ, kClicking | kWatching,
     "鼠标点击正在运行无法录制！"},
    {"RecordEndsASuspendedPlayback", kPlaying | kPaused, Key::CtrlQ, kRecorded | kPlaying | kStopAsked},
    {"RecordStopEndsOnlyTheRecording", kRecorded | kPaused, Key::CtrlW, kPaused | kStopAsked},
    {"ClickRefusedWhileRecording", kRecorded, Key::ClickStart, kRecorded, "正在运行录制在无法自动点击！"},
    {"ClickWhileWatching", kWatching, Key::ClickStart, kClicking | kWatching},
    {"ClickInsideAPlayback", kPlaying, Key::ClickStart, kPlaying | kClicking},
    {"ClickInsideAClickRun", kClicking, Key::ClickStart, kClicking},
    {"ClickStopEndsTheRun", kClicking, Key::ClickStop, 0},
    {"PlayRefusedWhileClicking", kClicking, Key::PlayStart, kClicking, "鼠标点击正在运行无法播放！"},
    {"PlayRefusedWhileWatching", kWatching, Key::PlayStart, kWatching, kTaskRunning},
    {"PlayAsksAboutClickingFirst", kClicking | kWatching, Key::PlayStart, kClicking | kWatching,
     "鼠标点击正在运行无法播放！"},
    // The playback starts with the recording's stop request forgotten.
    {"PlayInsideARecording", kRecorded, Key::PlayStart, kRecording | kPlaying},
    {"PlayStopEndsTheRecordingAndThePause", kRecorded | kPaused, Key::PlayStop, kStopAsked},
    {"PlayStopEndsThePlayback", kPlaying, Key::PlayStop, kStopAsked},
    {"PauseWhenNothingPlays", 0, Key::AltT, kPaused},
    {"PauseAgainReleases", kPaused, Key::AltT, 0},
    {"PauseAPlayback", kPlaying, Key::AltT, kPlaying | kPaused},
    {"ChainRefusedWhileClicking", kClicking, Key::Chain, kClicking, "鼠标点击正在运行无法播放！"},
    {"ChainRefusedWhileWatching", kWatching, Key::Chain, kWatching, kTaskRunning},
    {"ChainAsksAboutClickingFirst", kClicking | kWatching, Key::Chain, kClicking | kWatching,
     "鼠标点击正在运行无法播放！"},
    {"ChainFromRest", 0, Key::Chain, kPlaying},
    {"ChainInsideARecording", kRecorded, Key::Chain, kRecording | kPlaying},
    {"ChainInsideAPlayback", kPlaying, Key::Chain, kPlaying},
    {"ChainStartsPausedAfterAPause", kPaused, Key::Chain, kPlaying | kPaused},
    {"WatcherStop", kWatching, Key::AltF, 0},
    {"WatcherStopLeavesTheClicker", kClicking | kWatching, Key::AltF, kClicking},
};

std::string describe(unsigned s) {
  std::string out;
  const std::pair<unsigned, const char*> names[] = {{kRecording, "recording"}, {kPlaying, "playing"},
                                                    {kClicking, "clicking"},   {kWatching, "watching"},
                                                    {kPaused, "paused"},       {kStopAsked, "stop asked"}};
  for (const auto& [bit, name] : names)
    if (s & bit) out += std::string(out.empty() ? "" : ", ") + name;
  return out.empty() ? "nothing" : out;
}

class ActivityRules : public ScriptTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("long", std::vector<Frame>(500, Frame{3, 3}));
    start();
  }
  bool send(Key key) {
    switch (key) {
      case Key::CtrlQ: return ctrl_q();
      case Key::CtrlW: return ctrl_w();
      case Key::ClickStart: return press(0, 120);
      case Key::ClickStop: return press(0, 121);
      case Key::PlayStart: return play_start();
      case Key::PlayStop: return play_stop();
      case Key::AltT: return alt_t();
      case Key::AltF: return press(kModAlt, 'F');
      case Key::Chain:
        window().play_chain({{"long", 2}});
        return true;
    }
    return false;
  }
  unsigned now_running() {
    TForm_mainb& w = window();
    return (w.recorder().recording() ? kRecording : 0) | (w.playback().playing() ? kPlaying : 0) |
           (w.clicker().clicking() ? kClicking : 0) | (w.task_watcher_on() ? kWatching : 0) |
           (w.playback().paused() ? kPaused : 0) | (w.playback().stop_requested() ? kStopAsked : 0);
  }
};

TEST_P(ActivityRules, AnswerAsTheTableSays) {
  const Case& c = GetParam();
  // The activities begin one after another, each nested in the one before, in the only order
  // the rules allow them to run together.
  auto at = [this](double ms, std::function<void()> act) { platform().at(ms, std::move(act)); };
  bool delivered = true;
  if (c.running & kRecording) at(0, [&] { delivered &= ctrl_q(); });
  // The recording forgets the current script; the playback inside it plays a long one.
  at(5, [this] { set_current_script("long"); });
  if (c.running & kPlaying) at(10, [&] { delivered &= play_start(); });
  if (c.running & kClicking) at(20, [&] { delivered &= send(Key::ClickStart); });
  if (c.running & kWatching) at(30, [this] { window().watcher().start(); });
  if (c.running & kPaused) at(40, [&] { delivered &= alt_t(); });
  unsigned before = 0;
  unsigned after = 0;
  size_t boxes_before = 0;
  at(90, [&] {
    before = now_running();
    boxes_before = box_count();
  });
  at(100, [&] { delivered &= send(c.asked); });
  at(150, [&] { after = now_running(); });
  // Everything ends, whatever still runs.
  at(200, [&] {
    send(Key::ClickStop);
    send(Key::PlayStop);
    window().watcher().stop();
  });
  platform().run_until(3000);

  ASSERT_TRUE(delivered);
  ASSERT_EQ(describe(before), describe(c.running)) << "the set-up";
  EXPECT_EQ(describe(after), describe(c.after));
  if (c.box) {
    ASSERT_EQ(box_count(), boxes_before + 1);
    EXPECT_EQ(last_box().text, c.box);
    EXPECT_EQ(last_box().caption, std::string(c.box) == kTaskRunning ? "提醒!" : "提醒！");
    EXPECT_EQ(last_box().buttons, MbButtons::Ok);
    EXPECT_EQ(last_box().owner, nullptr);
  } else {
    EXPECT_EQ(box_count(), boxes_before);
  }
  // However they nested, all of them unwound.
  EXPECT_EQ(describe(now_running() & ~kStopAsked), "nothing");
}

INSTANTIATE_TEST_SUITE_P(Table, ActivityRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzr::testing
