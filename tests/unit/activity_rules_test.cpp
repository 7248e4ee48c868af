// The rules between the activities as one table: with X running, Y is asked as the program asks
// it (a hotkey, a task's colour showing, the exit question answered yes); the box it brings (if
// any) and what runs afterwards. Every activity is started for real, nested
// as the program nests them, and the answer is looked at while they all still run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/handover.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

enum : unsigned { kRecording = 1, kPlaying = 2, kClicking = 4, kWatching = 8, kPaused = 16, kStopAsked = 32 };
// A recording's start asks every playback to stop, and the request stays.
constexpr unsigned kRecorded = kRecording | kStopAsked;

// Chain: the third tab's "连续播放" with a chain of one long script. TaskShows: the point of
// the task "t" turns to its colour, and the watcher's next tick asks whether to play "t".
// ExitYes: the main window's close, its question answered yes. Outside: a command from another
// process (a play, a chain, a stop), which shows no box and answers with a code.
enum class Key { CtrlQ, CtrlW, ClickStart, ClickStop, PlayStart, PlayStop, AltT, AltF, Chain, TaskShows, ExitYes,
                 OutsidePlay, OutsideChain, OutsideStop };

// Where the task "t" looks, and the point its script plays at: no other script goes there.
constexpr Point kTaskPoint{50, 60};
constexpr Point kTaskScriptPoint{7, 7};

constexpr const char* kTaskRunning = "在任务启动情况下无法进行此操作!请先停止任务!";

struct Case {
  std::string name;
  unsigned running;
  Key asked;
  unsigned after;
  const char* box = nullptr;  // the refusal's text; its caption follows from it
  bool task_plays = false;    // TaskShows: the task's script played
  int answer = -1;             // a command from outside: the code its sender gets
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
    {"OutsidePlayFromRest", 0, Key::OutsidePlay, kPlaying, nullptr, false, 0},
    {"OutsidePlayRefusedWhileRecording", kRecorded, Key::OutsidePlay, kRecorded, nullptr, false, 4},
    {"OutsidePlayRefusedWhilePlaying", kPlaying, Key::OutsidePlay, kPlaying, nullptr, false, 4},
    {"OutsidePlayRefusedWhilePaused", kPlaying | kPaused, Key::OutsidePlay, kPlaying | kPaused, nullptr, false, 4},
    {"OutsidePlayRefusedWhileClicking", kClicking, Key::OutsidePlay, kClicking, nullptr, false, 4},
    {"OutsidePlayRefusedWhileClickingAndWatching", kClicking | kWatching, Key::OutsidePlay, kClicking | kWatching,
     nullptr, false, 4},
    // Unlike the play hotkey: the watcher holds still meanwhile.
    {"OutsidePlayWhileWatching", kWatching, Key::OutsidePlay, kWatching | kPlaying, nullptr, false, 0},
    {"OutsidePlayStartsPausedAfterAPause", kPaused, Key::OutsidePlay, kPlaying | kPaused, nullptr, false, 0},
    {"OutsideChainFromRest", 0, Key::OutsideChain, kPlaying, nullptr, false, 0},
    {"OutsideChainRefusedWhileRecording", kRecorded, Key::OutsideChain, kRecorded, nullptr, false, 4},
    {"OutsideChainRefusedWhilePlaying", kPlaying, Key::OutsideChain, kPlaying, nullptr, false, 4},
    {"OutsideChainRefusedWhileClicking", kClicking, Key::OutsideChain, kClicking, nullptr, false, 4},
    {"OutsideChainWhileWatching", kWatching, Key::OutsideChain, kWatching | kPlaying, nullptr, false, 0},
    {"OutsideStopEndsThePlaybackAndThePause", kPlaying | kPaused, Key::OutsideStop, kStopAsked, nullptr, false, 0},
    {"OutsideStopEndsTheClicker", kClicking, Key::OutsideStop, kStopAsked, nullptr, false, 0},
    // Unlike the stop key: the recording goes on, its end is the user's.
    {"OutsideStopLeavesTheRecording", kRecorded, Key::OutsideStop, kRecorded, nullptr, false, 0},
    {"OutsideStopLeavesTheWatcher", kWatching, Key::OutsideStop, kWatching | kStopAsked, nullptr, false, 0},
    {"WatcherStop", kWatching, Key::AltF, 0},
    {"WatcherStopLeavesTheClicker", kClicking | kWatching, Key::AltF, kClicking},
};

// Every set of activities the program can have running together: all but a recording with a
// click run (each refuses the other). The set-up starts them in the one order that reaches each.
std::vector<unsigned> reachable_sets() {
  std::vector<unsigned> sets;
  for (unsigned s = 0; s < 32; ++s) {
    if ((s & kRecording) && (s & kClicking)) continue;
    // A playback started inside the recording forgets the recording's stop request.
    sets.push_back((s & kRecording) && !(s & kPlaying) ? s | kStopAsked : s);
  }
  return sets;
}

std::string set_name(unsigned s) {
  std::string out;
  const std::pair<unsigned, const char*> names[] = {{kRecording, "Recording"}, {kPlaying, "Playing"},
                                                    {kClicking, "Clicking"},   {kWatching, "Watching"},
                                                    {kPaused, "Paused"}};
  for (const auto& [bit, name] : names)
    if (s & bit) out += name;
  return out.empty() ? "Rest" : out;
}

// The watcher's play and the exit, each against every set that can be running when it comes.
std::vector<Case> asked_as_the_program_asks() {
  std::vector<Case> cases;
  for (unsigned s : reachable_sets()) {
    // The exit ends everything; its playback stop stays asked.
    cases.push_back({"ExitWith" + set_name(s), s, Key::ExitYes, kStopAsked});
    if (!(s & kWatching)) continue;
    // While a playback runs, a task never plays; else it plays nested in whatever runs, with
    // an earlier stop request forgotten, and begins paused after a pause.
    if (s & kPlaying)
      cases.push_back({"TaskWaitsFor" + set_name(s), s, Key::TaskShows, s});
    else
      cases.push_back({"TaskPlaysWhile" + set_name(s), s, Key::TaskShows, (s | kPlaying) & ~kStopAsked, nullptr, true});
  }
  return cases;
}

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
    put_named("t", std::vector<Frame>(500, Frame{kTaskScriptPoint.x, kTaskScriptPoint.y}));
    put_ini("btask.ini", "[t]\r\nx=" + std::to_string(kTaskPoint.x) + "\r\ny=" + std::to_string(kTaskPoint.y) +
                             "\r\nc=0000FF\r\nt=0\r\n");
    folder.put("jb_chain.ini", "[long]\r\n1=2|long\r\n");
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
      case Key::TaskShows:
        platform().set_pixel(kTaskPoint, 0x0000FF);
        return true;
      case Key::ExitYes:
        platform().answer(MbResult::Yes);
        platform().close_box(window().form());
        return true;
      case Key::OutsidePlay:
      case Key::OutsideChain:
      case Key::OutsideStop: {
        Command command;
        command.action = key == Key::OutsideStop    ? CommandAction::Stop
                         : key == Key::OutsidePlay ? CommandAction::Play
                                                   : CommandAction::Chain;
        if (key != Key::OutsideStop) command.name = "long";
        CommandLink& link = platform().command_link();
        answer = exit_value(hand_over(link, link.find_window("TForm_mainb"), command));
        return true;
      }
    }
    return false;
  }
  int answer = -1;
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
  // The watcher asks at its next tick, half a second after its start.
  const double answered = c.asked == Key::TaskShows ? 700 : 150;
  at(answered, [&] { after = now_running(); });
  // A paused playback plays nothing: released, the innermost one plays its next frame.
  if (c.asked == Key::TaskShows && (c.running & kPaused)) at(answered + 10, [&] { delivered &= alt_t(); });
  size_t task_frames = 0;
  at(answered + 100, [&] {
    const std::vector<Point>& moves = platform().pointer_moves();
    task_frames = static_cast<size_t>(std::count(moves.begin(), moves.end(), kTaskScriptPoint));
  });
  // Everything ends, whatever still runs.
  at(answered + 150, [&] {
    send(Key::ClickStop);
    send(Key::PlayStop);
    window().watcher().stop();
  });
  platform().run_until(3000);

  ASSERT_TRUE(delivered);
  ASSERT_EQ(describe(before), describe(c.running)) << "the set-up";
  EXPECT_EQ(describe(after), describe(c.after));
  if (c.asked == Key::TaskShows) EXPECT_EQ(task_frames > 0, c.task_plays) << task_frames << " frames of the task";
  if (c.asked == Key::ExitYes) {
    // The question is the one box, and the main loop ends once everything has unwound.
    ASSERT_EQ(box_count(), boxes_before + 1);
    EXPECT_EQ(last_box().text, "是否要退出墨穗鼠标自动点击器！");
    EXPECT_EQ(last_box().buttons, MbButtons::YesNo);
    EXPECT_TRUE(platform().pump().quit_requested());
  } else if (c.box) {
    ASSERT_EQ(box_count(), boxes_before + 1);
    EXPECT_EQ(last_box().text, c.box);
    EXPECT_EQ(last_box().caption, std::string(c.box) == kTaskRunning ? "提醒!" : "提醒！");
    EXPECT_EQ(last_box().buttons, MbButtons::Ok);
    EXPECT_EQ(last_box().owner, nullptr);
  } else {
    EXPECT_EQ(box_count(), boxes_before);
  }
  EXPECT_EQ(answer, c.answer);
  // However they nested, all of them unwound.
  EXPECT_EQ(describe(now_running() & ~kStopAsked), "nothing");
}

INSTANTIATE_TEST_SUITE_P(Table, ActivityRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(AsAsked, ActivityRules, ::testing::ValuesIn(asked_as_the_program_asks()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace qzr::testing
