// Playing a script with the playback hotkey: the pointer visits every frame's point in order,
// the recorded buttons arrive at the window under it, the count field sets the passes, Alt+T
// holds the playback and the stop hotkey ends it after the frame in hand.
#include <gtest/gtest.h>

#include <set>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";
void press_play() { press_hotkey(kShift, VK_F2); }
void press_stop() { press_hotkey(kCtrl, 'B'); }
void press_pause() { press_hotkey(kAlt, 'T'); }

// Away from the target, so that the pointer's own arrival there is not taken for a frame.
constexpr POINT kParked{1200, 760};

// Frame i's point: a distinct point of the target for every frame.
POINT frame_point(const TargetWindow& target, int i) {
  return target.point(20 + 12 * (i % 30), 20 + 12 * (i / 30));
}

std::vector<ScriptFrame> plain_frames(const TargetWindow& target, int n) {
  std::vector<ScriptFrame> frames;
  for (int i = 0; i < n; ++i) frames.push_back({frame_point(target, i).x, frame_point(target, i).y, ""});
  return frames;
}

// How far the pointer has come along `path`: the longest start of it that the window's moves
// show in order. Under Wine a moved pointer now and then reports a point it already left, so
// moves to earlier points are passed over. `at` receives the time each point was reached.
size_t reached(const TargetWindow& target, const std::vector<POINT>& path,
               std::vector<int64_t>* at = nullptr) {
  size_t next = 0;
  for (const auto& m : target.moves()) {
    if (next < path.size() && xy(m.at) == xy(path[next])) {
      if (at) at->push_back(m.qpc);
      ++next;
    }
  }
  return next;
}

std::vector<POINT> passes(const std::vector<ScriptFrame>& frames, int count) {
  std::vector<POINT> path;
  for (int p = 0; p < count; ++p)
    for (const auto& f : frames) path.push_back({f.x, f.y});
  return path;
}

class Playback : public testing::Test {
 protected:
  // Starts the program with this scratch script and the play count `count`.
  void start(const std::string& script, const std::string& count) {
    move_pointer(kParked);
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936(kHotkeys)}, {"jb_rec.ini", script}});
    ASSERT_TRUE(qzr_->wait_ready());
    HWND field = qzr_->control("Edit_playt");
    ASSERT_TRUE(field);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(count).c_str()));
    ASSERT_EQ(window_text(field), count);
    target_.clear();
  }
  size_t events() const { return target_.move_count() + target_.button_count(); }

  TargetWindow target_;
  std::optional<QzrProcess> qzr_;
};

TEST_F(Playback, PlaysEachFrameAtItsPointWithItsButtonsOncePerPass) {
  std::vector<ScriptFrame> frames = plain_frames(target_, 10);
  frames[1].kp = "WM_LBUTTONDOWN";
  frames[2].kp = "WM_LBUTTONUP";
  frames[3].kp = "k65";  // key texts: the pointer moves, nothing else happens
  frames[4].kp = "WM_RBUTTONDOWN";
  frames[5].kp = "WM_RBUTTONUP";
  frames[6].kp = "wm_lbuttondown";  // letter case counts
  frames[7].kp = "WM_LBUTTONDBLCLK";
  frames[8].kp = "ppp32";
  // A section past the frame count does not play.
  const POINT beyond = frame_point(target_, 10);
  const std::string extra = "[10]\r\nkp=WM_RBUTTONDOWN\r\nx=" + std::to_string(beyond.x) +
                            "\r\ny=" + std::to_string(beyond.y) + "\r\n";
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames, extra), "3"));

  const auto t0 = qpc_now();
  press_play();
  constexpr size_t kButtonsPerPass = 8;
  ASSERT_TRUE(wait_until([&] { return target_.button_count() >= 3 * kButtonsPerPass; }))
      << target_.button_count() << " button events";
  // No fourth pass: everything stays quiet.
  ASSERT_TRUE(wait_settled([&] { return events(); }, 1s));

  auto at = [&](int i) { return xy(frame_point(target_, i)); };
  const std::vector<std::pair<std::string, Xy>> pass = {
      {"WM_LBUTTONDOWN", at(1)}, {"WM_LBUTTONUP", at(2)}, {"WM_RBUTTONDOWN", at(4)},
      {"WM_RBUTTONUP", at(5)},   {"WM_LBUTTONDOWN", at(7)}, {"WM_LBUTTONUP", at(7)},
      {"WM_LBUTTONDOWN", at(7)}, {"WM_LBUTTONUP", at(7)}};
  std::vector<std::pair<std::string, Xy>> want, got;
  for (int p = 0; p < 3; ++p) want.insert(want.end(), pass.begin(), pass.end());
  for (const auto& e : target_.buttons()) got.emplace_back(button_name(e.message), xy(e.at));
  EXPECT_EQ(got, want);

  const auto path = passes(frames, 3);
  std::vector<int64_t> times;
  EXPECT_EQ(reached(target_, path, &times), path.size()) << "the pointer skipped a frame";
  std::set<Xy> points;
  for (const auto& p : path) points.insert(xy(p));
  for (const auto& m : target_.moves()) EXPECT_TRUE(points.count(xy(m.at))) << "moved to " << m.at.x << "," << m.at.y;

  // At speed 10 a frame waits 20 ms first: 29 waits between the first and the last frame.
  if (times.size() == path.size()) {
    EXPECT_GE(qpc_ms(times.front(), times.back()), 29 * 18.0);
    EXPECT_GE(qpc_ms(t0, times.front()), 18.0) << "the first frame came before its wait";
  }
}

TEST_F(Playback, AltTHoldsThePlaybackUntilPressedAgain) {
  constexpr int kFrames = 120;
  const auto frames = plain_frames(target_, kFrames);
  const auto path = passes(frames, 2);  // a second pass would show up on it
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames), "1"));

  press_play();
  ASSERT_TRUE(wait_until([&] { return reached(target_, path) >= 15; }));
  press_pause();
  ASSERT_TRUE(wait_settled([&] { return events(); }, 300ms)) << "Alt+T does not hold the playback";
  const size_t held_at = reached(target_, path);
  ASSERT_LT(held_at, static_cast<size_t>(kFrames)) << "the playback ended before Alt+T";
  const size_t held_events = events();
  EXPECT_TRUE(holds_for([&] { return events() == held_events; }, 1500ms)) << "events while paused";

  press_pause();
  EXPECT_TRUE(wait_until([&] { return reached(target_, path) == static_cast<size_t>(kFrames); }))
      << "stopped at frame " << reached(target_, path) << " after the second Alt+T";
  ASSERT_TRUE(wait_settled([&] { return events(); }, 500ms));
  std::vector<int64_t> times;
  EXPECT_EQ(reached(target_, path, &times), static_cast<size_t>(kFrames)) << "a count of 1 played more";

  // The pause shows as one long gap, right where Alt+T held it; elsewhere frames follow at pace.
  std::vector<size_t> long_gaps;
  for (size_t i = 1; i < times.size(); ++i)
    if (qpc_ms(times[i - 1], times[i]) > 1000) long_gaps.push_back(i);
  EXPECT_EQ(long_gaps, std::vector<size_t>{held_at});
}

TEST_F(Playback, StopHotkeyEndsAnEndlessRunAfterTheFrameInHand) {
  constexpr int kFrames = 120;
  const auto frames = plain_frames(target_, kFrames);
  const auto path = passes(frames, 2);
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames), "0"));

  // Stopped while paused: the pause ends, the frame it held plays, and nothing after it.
  press_play();
  ASSERT_TRUE(wait_until([&] { return reached(target_, path) >= 10; }));
  press_pause();
  ASSERT_TRUE(wait_settled([&] { return events(); }, 300ms));
  const size_t held_at = reached(target_, path);
  press_stop();
  ASSERT_TRUE(wait_until([&] { return reached(target_, path) > held_at; }))
      << "the frame in hand did not play";
  ASSERT_TRUE(wait_settled([&] { return events(); }, 1s)) << "the endless run goes on";
  EXPECT_EQ(reached(target_, path), held_at + 1);

  // Stopped while playing: a frame or two at most, then the run is over, long before the end
  // of its first pass.
  target_.clear();
  press_play();
  ASSERT_TRUE(wait_until([&] { return reached(target_, path) >= 10; })) << "no second run";
  const size_t running_at = reached(target_, path);
  press_stop();
  ASSERT_TRUE(wait_settled([&] { return events(); }, 1s)) << "the endless run goes on";
  EXPECT_LE(reached(target_, path), running_at + 3);
}

}  // namespace
}  // namespace qzr::e2e
