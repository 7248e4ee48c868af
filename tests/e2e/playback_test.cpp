// Playing a script with the playback hotkey: the pointer visits every frame's point in order,
// the recorded buttons arrive at the window under it, the count field sets the passes, Alt+T
// holds the playback and the stop hotkey ends it after the frame in hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/pointer_hook.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";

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

std::vector<POINT> passes(const std::vector<ScriptFrame>& frames, int count) {
  std::vector<POINT> path;
  for (int p = 0; p < count; ++p)
    for (const auto& f : frames) path.push_back({f.x, f.y});
  return path;
}

// How a window's moves went along `path`: each move is to the point of a frame at or after the
// last one seen, or back to one of the two points just left (Wine now and then takes the
// pointer back there for a moment). `reached` counts the frames up to the last one seen.
struct Progress {
  size_t reached = 0;
  bool in_order = true;
  Xy stray{};
};
Progress progress(const std::vector<TargetEvent>& moves, const std::vector<POINT>& path) {
  Progress out;
  for (const auto& m : moves) {
    bool recent = false;
    for (size_t k = out.reached >= 3 ? out.reached - 3 : 0; k < out.reached; ++k)
      recent = recent || xy(path[k]) == xy(m.at);
    if (recent) continue;
    size_t j = out.reached;
    while (j < path.size() && xy(path[j]) != xy(m.at)) ++j;
    if (j < path.size()) {
      out.reached = j + 1;
    } else if (out.in_order) {
      out.in_order = false;
      out.stray = xy(m.at);
    }
  }
  return out;
}

class Playback : public testing::Test {
 protected:
  // Starts the program with this scratch script and the play count `count`; with the pointer
  // hook, for scripts without buttons only: while a low-level mouse hook holds up each input
  // event, a button that follows a placement now and then lands at the point before it.
  void start(const std::string& script, const std::string& count, bool hook = true) {
    move_pointer(kParked);
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936(kHotkeys)}, {"jb_rec.ini", script}});
    ASSERT_TRUE(qzr_->wait_ready());
    HWND field = qzr_->control("Edit_playt");
    ASSERT_TRUE(field);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(count).c_str()));
    ASSERT_EQ(window_text(field), count);
    // After the injected move above: while the hook is in, such moves would not take.
    if (hook) hook_.emplace();
    target_.clear();
  }
  // The frames played so far, by the hook's log.
  size_t reached(const std::vector<POINT>& path, std::vector<DWORD>* times = nullptr) const {
    return e2e::reached(hook_->moves(), path, times);
  }
  size_t events() const {
    return (hook_ ? hook_->count() : 0) + target_.move_count() + target_.button_count();
  }
  // Pointer moves the hook saw with a time stamp from `from` on.
  size_t moves_from(DWORD from) const {
    const auto moves = hook_->moves();
    return static_cast<size_t>(std::count_if(moves.begin(), moves.end(),
                                             [&](const HookEvent& m) { return static_cast<LONG>(m.time - from) >= 0; }));
  }
  // The bounds a press must show its effect in once it was delivered (driver/proven_press.h).
  static constexpr auto kStartBound = 2s;
  static constexpr auto kStopBound = 1s;
  // Starts the playback: its first frame comes within the bound.
  bool play(const std::vector<POINT>& path) {
    return press_until(kShift, VK_F2, [&] { return reached(path) > 0; }, kStartBound);
  }
  // Alt+T holds the frames, or the stop key ends them: no new event for a second, from within
  // the bound on. `proof` receives the press that was taken.
  bool press_until_quiet(UINT modifiers, UINT vk, PressProof* proof = nullptr) {
    return press_until_settled(modifiers, vk, [&] { return events(); }, kStopBound, 1s, proof);
  }
  bool hold_with_pause() { return press_until_quiet(kAlt, 'T'); }
  bool stop_until_quiet(PressProof* proof = nullptr) { return press_until_quiet(kCtrl, 'B', proof); }
  // Alt+T again: the held playback moves on.
  bool resume_with_pause() {
    const DWORD start = GetTickCount();
    return press_until(kAlt, 'T', [&] { return moves_from(start) > 0; }, kStopBound);
  }
  // Once `at_least` frames are in, no new event for `quiet` (at this speed a frame
  // takes 20 ms; a second is fifty of them): the playback is held or over.
  bool quiet_after(size_t at_least, const std::vector<POINT>& path, std::chrono::milliseconds quiet) {
    return wait_until([&] { return reached(path) >= at_least; }, 20s) &&
           wait_settled([&] { return events(); }, quiet, 20s);
  }
  // A new run, after the runs before have ended: its first move away from where the pointer
  // rests is to the first frame's point. Shows that the run before left nothing to come.
  void expect_fresh_run(const std::vector<POINT>& path) {
    // Where the run before left the pointer: its last frame's point.
    const size_t before = reached(path);
    ASSERT_GT(before, 0u);
    const Xy rest = xy(path[before - 1]);
    hook_->clear();
    target_.clear();
    ASSERT_TRUE(play(path)) << "no new run";
    ASSERT_TRUE(wait_until([&] { return reached(path) >= 3; }, 20s)) << "no new run";
    const auto moves = hook_->moves();
    // Wine's brief return to the point just left carries a time stamp just before the move.
    const auto first = std::find_if(moves.begin(), moves.end(), [&](const HookEvent& m) { return xy(m.at) != rest; });
    ASSERT_NE(first, moves.end());
    EXPECT_EQ(xy(first->at), xy(path.front())) << "a frame of the run before came after it";
  }

  TargetWindow target_;
  std::optional<QzrProcess> qzr_;
  std::optional<PointerHook> hook_;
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
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames, extra), "3", false));

  const auto path = passes(frames, 3);
  PressProof pressed;
  ASSERT_TRUE(press_until(kShift, VK_F2, [&] { return target_.move_count() + target_.button_count() > 0; },
                          kStartBound, &pressed))
      << "no frame came";
  const DWORD t0 = pressed.sent_at;
  constexpr size_t kButtonsPerPass = 8;
  ASSERT_TRUE(wait_until([&] { return target_.button_count() >= 3 * kButtonsPerPass; }, 20s))
      << target_.button_count() << " button events";
  // No fourth pass: nothing for two seconds after the last button (a pass takes 0.2 s).
  ASSERT_TRUE(wait_settled([&] { return events(); }, 2s, 20s));

  // Buttons are never merged: they show every frame that carries one, at its point, in order.
  auto at = [&](int i) { return xy(frame_point(target_, i)); };
  const std::vector<std::pair<std::string, Xy>> pass = {
      {"WM_LBUTTONDOWN", at(1)}, {"WM_LBUTTONUP", at(2)}, {"WM_RBUTTONDOWN", at(4)},
      {"WM_RBUTTONUP", at(5)},   {"WM_LBUTTONDOWN", at(7)}, {"WM_LBUTTONUP", at(7)},
      {"WM_LBUTTONDOWN", at(7)}, {"WM_LBUTTONUP", at(7)}};
  std::vector<std::pair<std::string, Xy>> want, got;
  for (int p = 0; p < 3; ++p) want.insert(want.end(), pass.begin(), pass.end());
  const auto buttons = target_.buttons();
  for (const auto& e : buttons) got.emplace_back(button_name(e.message), xy(e.at));
  EXPECT_EQ(got, want);

  // The moves the target got (a late target gets a waiting move merged into the next) go
  // forward along the path, frames between them passed over, and end at the last frame.
  const Progress moved = progress(target_.moves(), path);
  EXPECT_TRUE(moved.in_order) << "moved back to " << moved.stray.first << "," << moved.stray.second;
  EXPECT_EQ(moved.reached, path.size()) << "the pointer did not come to the last frame";

  // At speed 10 a frame waits 20 ms first: 26 waits from the first button's frame to the
  // last one's, and two before the first, by the events' own time stamps.
  if (buttons.size() == want.size()) {
    EXPECT_GE(tick_ms(buttons.front().time, buttons.back().time), 26 * 18);
    EXPECT_GE(tick_ms(t0, buttons.front().time), 2 * 18) << "the first frames came before their waits";
  }
}

TEST_F(Playback, AltTHoldsThePlaybackUntilPressedAgain) {
  constexpr int kFrames = 120;
  auto frames = plain_frames(target_, kFrames);
  // Frames whose texts make no button: the hook shows that each still moves the pointer.
  const char* const no_button[] = {"", "k65", "ppp32", "wm_lbuttondown"};
  for (int i = 0; i < kFrames; ++i) frames[i].kp = no_button[i % 4];
  const auto path = passes(frames, 2);  // a second pass would show up on it
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames), "1"));

  ASSERT_TRUE(play(path)) << "no frame came";
  ASSERT_TRUE(wait_until([&] { return reached(path) >= 15; }, 20s)) << reached(path) << " frames";
  ASSERT_TRUE(hold_with_pause()) << "Alt+T does not hold the playback";
  const size_t held_at = reached(path);
  ASSERT_LT(held_at, static_cast<size_t>(kFrames)) << "the playback ended before Alt+T";
  const size_t held_events = events();
  EXPECT_TRUE(holds_for([&] { return events() == held_events; }, 1500ms)) << "events while paused";

  EXPECT_TRUE(resume_with_pause()) << "the second Alt+T does not go on";
  EXPECT_TRUE(wait_until([&] { return reached(path) == static_cast<size_t>(kFrames); }, 20s))
      << "stopped at frame " << reached(path) << " after the second Alt+T";
  ASSERT_TRUE(quiet_after(kFrames, path, 1s));
  std::vector<DWORD> times;
  EXPECT_EQ(reached(path, &times), static_cast<size_t>(kFrames)) << "a count of 1 played more";
  EXPECT_EQ(target_.button_count(), 0u) << "a text that names no button clicked";

  // The pause shows as the longest gap between frames, right where Alt+T held it, at least as
  // long as the test waited before the second Alt+T.
  size_t longest = 0;
  long longest_ms = -1;
  for (size_t i = 1; i < times.size(); ++i) {
    if (tick_ms(times[i - 1], times[i]) > longest_ms) {
      longest = i;
      longest_ms = tick_ms(times[i - 1], times[i]);
    }
  }
  EXPECT_EQ(longest, held_at) << "the longest gap is not at the held frame";
  EXPECT_GE(longest_ms, 2400);
}

TEST_F(Playback, StopHotkeyEndsAnEndlessRunAfterTheFrameInHand) {
  constexpr int kFrames = 200;
  const auto frames = plain_frames(target_, kFrames);
  const auto path = passes(frames, 2);
  ASSERT_NO_FATAL_FAILURE(start(script_text(frames), "0"));

  // Stopped while paused: the pause ends, the frame it held plays, and nothing after it.
  ASSERT_TRUE(play(path)) << "no frame came";
  ASSERT_TRUE(wait_until([&] { return reached(path) >= 10; }, 20s)) << reached(path) << " frames";
  ASSERT_TRUE(hold_with_pause()) << "Alt+T does not hold the playback";
  const size_t held_at = reached(path);
  // Held, nothing moves until the stop is taken.
  ASSERT_TRUE(press_until(kCtrl, 'B', [&] { return reached(path) > held_at; }, kStopBound))
      << "the frame in hand did not play";
  ASSERT_TRUE(quiet_after(held_at + 1, path, 1s)) << "the endless run goes on";
  EXPECT_EQ(reached(path), held_at + 1);
  ASSERT_NO_FATAL_FAILURE(expect_fresh_run(path));

  // Stopped while playing: the run ends soon after the key, long before the end of its first
  // pass (four seconds of frames), and the next run starts afresh.
  ASSERT_TRUE(wait_until([&] { return reached(path) >= 10; }, 20s)) << reached(path) << " frames";
  PressProof stopped;
  ASSERT_TRUE(stop_until_quiet(&stopped)) << "the endless run goes on";
  std::vector<DWORD> times;
  const size_t ran_to = reached(path, &times);
  EXPECT_LT(ran_to, static_cast<size_t>(kFrames));
  EXPECT_LE(tick_ms(stopped.sent_at, times.back()), 1000) << "frames went on " << ran_to << " frames in";
  ASSERT_NO_FATAL_FAILURE(expect_fresh_run(path));
  EXPECT_TRUE(stop_until_quiet()) << "the last run goes on";
}

}  // namespace
}  // namespace qzr::e2e
