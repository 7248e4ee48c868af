// Recording injected input: Ctrl+Q … Ctrl+W leaves the pointer's path and its button, wheel and
// key events in jb_rec.ini, frame by frame, and names the recording in the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>

#include "driver/cp936.h"
#include "driver/data_files.h"
#include "driver/input.h"
#include "driver/input_window.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

struct Frame {
  Xy at;
  std::string kp;  // empty: none
  std::string ev;  // empty: none
};

ScriptContents scratch_script(QzrProcess& qzr) {
  auto bytes = read_bytes(qzr.folder() + L"\\jb_rec.ini");
  return bytes ? parse_script(*bytes) : ScriptContents{};
}

// The frames sampled so far: sections named by a number that hold both x and y.
std::vector<Frame> frames_of(const ScriptContents& script) {
  std::vector<Frame> frames;
  for (const auto& s : script.sections) {
    if (s.name.empty() || s.name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto x = s.integer("x"), y = s.integer("y");
    if (x && y) frames.push_back({{*x, *y}, s.value("kp").value_or(""), s.value("ev").value_or("")});
  }
  return frames;
}

// The latest frame shows the pointer at p: the recorder has sampled it there.
bool sampled_at(QzrProcess& qzr, POINT p) {
  auto frames = frames_of(scratch_script(qzr));
  return !frames.empty() && frames.back().at == xy(p);
}
bool wait_sampled(QzrProcess& qzr, POINT p) {
  return wait_until([&] { return sampled_at(qzr, p); });
}

// Ctrl+Q: a recording is under way within the bound of a start (frames, and no frame count
// yet, which a file left from before has), and its latest frame comes to the pointer.
bool start_recording(QzrProcess& qzr, POINT at) {
  auto under_way = [&] {
    const ScriptContents script = scratch_script(qzr);
    return !script.frame_count() && !frames_of(script).empty();
  };
  if (!press_until(kCtrl, 'Q', under_way, 2s)) return false;
  if (wait_sampled(qzr, at)) return true;
  const auto frames = frames_of(scratch_script(qzr));
  std::fprintf(stderr, "%zu frames recorded, the last at %ld,%ld\n", frames.size(),
               frames.empty() ? -1L : static_cast<long>(frames.back().at.first),
               frames.empty() ? -1L : static_cast<long>(frames.back().at.second));
  return false;
}
// Ctrl+W: the frame count closes the file within the bound of a stop.
bool end_recording(QzrProcess& qzr) {
  return press_until(kCtrl, 'W', [&] { return scratch_script(qzr).frame_count().has_value(); }, 1s);
}

// A frame that holds the event has been sampled, so the next event goes to a later frame.
bool wait_event_sampled(QzrProcess& qzr, const std::string& text) {
  return wait_until([&] {
    for (const auto& f : frames_of(scratch_script(qzr)))
      if (f.kp == text) return true;
    return false;
  });
}

void press_button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof in);
}

bool is_button_text(const std::string& kp) { return kp.rfind("WM_", 0) == 0; }

bool is_key_text(const std::string& kp) {
  static const std::regex key(R"([kpas][0-9]{1,3}|w[0-9]{1,3}|ppp32)");
  return std::regex_match(kp, key);
}

// Left over from an earlier recording: an event in every frame, more frames than the new
// recording will have, and a section the recorder never writes.
std::string old_recording() {
  std::vector<ScriptFrame> frames(400, ScriptFrame{5, 5, "WM_RBUTTONDOWN"});
  return script_text(frames, "[old]\r\nmark=1\r\n");
}

TEST(Recording, WritesThePointersPathAndItsButtonsFrameByFrame) {
  TargetWindow target;
  QzrProcess qzr({{"jb_rec.ini", old_recording()}});
  ASSERT_TRUE(qzr.wait_ready());

  // The buttons and keys are injected; the pointer is placed (see move_pointer_settled for why
  // not with injected moves).
  const POINT start = target.point(30, 30);
  ASSERT_TRUE(place_pointer(start));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(start_recording(qzr, start)) << "Ctrl+Q starts no recording, or its frames do not come to the pointer; " << qzr.state();

  // Each button goes down and up in frames of its own, the left one at `left`, the right
  // one at `right`.
  struct Step {
    DWORD flag;
    const char* text;
  };
  const POINT left = target.point(120, 80);
  ASSERT_TRUE(place_pointer(left));
  ASSERT_TRUE(wait_sampled(qzr, left));
  for (Step s : {Step{MOUSEEVENTF_LEFTDOWN, "WM_LBUTTONDOWN"}, Step{MOUSEEVENTF_LEFTUP, "WM_LBUTTONUP"}}) {
    press_button(s.flag);
    ASSERT_TRUE(wait_event_sampled(qzr, s.text)) << s.text << " not recorded";
  }
  const POINT right = target.point(250, 200);
  ASSERT_TRUE(place_pointer(right));
  ASSERT_TRUE(wait_sampled(qzr, right));
  for (Step s : {Step{MOUSEEVENTF_RIGHTDOWN, "WM_RBUTTONDOWN"}, Step{MOUSEEVENTF_RIGHTUP, "WM_RBUTTONUP"}}) {
    press_button(s.flag);
    ASSERT_TRUE(wait_event_sampled(qzr, s.text)) << s.text << " not recorded";
  }
  const POINT last = target.point(350, 260);
  ASSERT_TRUE(place_pointer(last));
  ASSERT_TRUE(wait_sampled(qzr, last));

  ASSERT_TRUE(end_recording(qzr)) << "the recording did not end with its frame count";
  const auto elapsed_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();

  const auto bytes = read_bytes(qzr.folder() + L"\\jb_rec.ini");
  ASSERT_TRUE(bytes);
  const ScriptContents script = parse_script(*bytes);
  const int n = *script.frame_count();
  EXPECT_TRUE(script.crlf_only);

  // Sections "0" … "N-1" in order, then "all" as the last one; nothing of the old file.
  ASSERT_EQ(script.sections.size(), static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(script.sections[i].name, std::to_string(i));
  EXPECT_EQ(script.sections.back().name, "all");
  const std::vector<Frame> frames = frames_of(script);
  ASSERT_EQ(frames.size(), static_cast<size_t>(n)) << "a frame without x or y";

  // The path: the points the pointer was placed at, first reached in that order. Under Wine
  // the pointer now and then goes back to a point it left, for real (a click then lands
  // there), so a return to an earlier point is no fault of the recorder.
  const std::vector<Xy> placed = {xy(start), xy(left), xy(right), xy(last)};
  std::vector<Xy> reached;
  for (const auto& f : frames) {
    EXPECT_NE(std::find(placed.begin(), placed.end(), f.at), placed.end())
        << "a frame at " << f.at.first << "," << f.at.second;
    if (std::find(reached.begin(), reached.end(), f.at) == reached.end()) reached.push_back(f.at);
  }
  EXPECT_EQ(reached, placed);

  // The buttons in frame order, each in a frame at the point where the target window got it;
  // every other event is a key of the hotkeys.
  std::vector<std::pair<std::string, Xy>> buttons;
  for (const auto& f : frames) {
    if (is_button_text(f.kp)) {
      buttons.emplace_back(f.kp, f.at);
    } else if (!f.kp.empty()) {
      EXPECT_TRUE(is_key_text(f.kp)) << "kp=" << f.kp;
    }
  }
  std::vector<std::pair<std::string, Xy>> received;
  for (const auto& e : target.buttons()) received.emplace_back(button_name(e.message), xy(e.at));
  EXPECT_EQ(buttons, received);
  std::vector<std::string> texts;
  for (const auto& b : buttons) texts.push_back(b.first);
  EXPECT_EQ(texts, (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_RBUTTONDOWN", "WM_RBUTTONUP"}));

  EXPECT_TRUE(wait_until([&] { return qzr.panel(1) == "帧数:" + std::to_string(n); })) << qzr.panel(1);
  EXPECT_EQ(qzr.panel(0), "文件名:jb_rec");

  // One frame per 20 ms wait at the most.
  EXPECT_LE(n, elapsed_ms / 20 + 1) << n << " frames in " << elapsed_ms << " ms";
}

// A double click's second down is recorded as WM_LBUTTONDBLCLK in the frame in hand, the frame
// still gets its position, and the sampling goes on after it.
TEST(Recording, TakesADoubleClickAndGoesOnSampling) {
  TargetWindow target({.double_clicks = true});
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready());
  // The pointer stays at one point for the whole recording, so that no click can land at a
  // point the pointer left, and both downs fall inside the double-click rectangle.
  const POINT at = target.point(150, 120);
  ASSERT_TRUE(place_pointer(at) && place_pointer(at));
  ASSERT_TRUE(start_recording(qzr, at)) << "Ctrl+Q starts no recording, or its frames do not come to the pointer; " << qzr.state();

  // Down, up, down in one batch: the pair is inside the double-click time however slow the
  // machine, and the double click is the last event before the release.
  std::vector<INPUT> pair(3);
  for (INPUT& in : pair) in.type = INPUT_MOUSE;
  pair[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  pair[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  pair[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(static_cast<UINT>(pair.size()), pair.data(), sizeof(INPUT));
  ASSERT_TRUE(wait_event_sampled(qzr, "WM_LBUTTONDBLCLK")) << "the double click is not in a complete frame";
  const size_t after_double = frames_of(scratch_script(qzr)).size();
  EXPECT_TRUE(wait_until([&] { return frames_of(scratch_script(qzr)).size() >= after_double + 10; }))
      << "the frames stop after the double click at " << after_double;
  press_button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(wait_until([&] {
    std::string last;
    for (const Frame& f : frames_of(scratch_script(qzr)))
      if (is_button_text(f.kp)) last = f.kp;
    return last == "WM_LBUTTONUP";
  })) << "the release is not recorded after the double click";
  ASSERT_TRUE(end_recording(qzr)) << "the recording did not end with its frame count";

  const ScriptContents script = scratch_script(qzr);
  const std::vector<Frame> frames = frames_of(script);
  ASSERT_EQ(frames.size(), static_cast<size_t>(*script.frame_count())) << "a frame without x or y";
  std::vector<std::pair<std::string, Xy>> buttons;
  for (const Frame& f : frames)
    if (is_button_text(f.kp)) buttons.emplace_back(f.kp, f.at);
  // The first click may share a frame with the double click; the last two events never do.
  ASSERT_GE(buttons.size(), 2u);
  EXPECT_EQ(buttons[buttons.size() - 2].first, "WM_LBUTTONDBLCLK");
  EXPECT_EQ(buttons.back().first, "WM_LBUTTONUP");
  for (size_t i = 0; i + 2 < buttons.size(); ++i)
    EXPECT_TRUE(buttons[i].first == "WM_LBUTTONDOWN" || buttons[i].first == "WM_LBUTTONUP") << buttons[i].first;
  // The system saw a double click too, at the point of its frame.
  const std::vector<TargetEvent> received = target.buttons();
  std::vector<std::string> names;
  for (const auto& e : received) names.push_back(button_name(e.message));
  ASSERT_EQ(names, (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDBLCLK", "WM_LBUTTONUP"}));
  EXPECT_EQ(buttons[buttons.size() - 2].second, xy(received[2].at));
}

// An ev token without its point: "Ld640,400" gives "Ld", "V-120,5,6" gives "V-120"; a key's
// token is kept whole.
std::string without_point(const std::string& token) {
  if (token.empty() || token[0] == 'K') return token;
  const size_t comma = token[0] == 'V' || token[0] == 'H' ? token.find(',') : 2;
  return token.substr(0, comma);
}

// The point of a button's or a wheel's token.
std::optional<POINT> point_of(const std::string& token) {
  static const std::regex button(R"([LRMXY][du](-?[0-9]+),(-?[0-9]+))"), wheel(R"([VH]-?[0-9]+,(-?[0-9]+),(-?[0-9]+))");
  std::smatch m;
  if (std::regex_match(token, m, button) || std::regex_match(token, m, wheel))
    return POINT{std::stol(m[1].str()), std::stol(m[2].str())};
  return std::nullopt;
}

// F13 to F24: the keys of the presses' end markers (driver/proven_press.h), which the recorder
// takes like any key that is no hotkey of QZR's. Their sentinels it leaves out.
bool is_sentinel_key(const std::string& token) {
  static const std::regex key(R"(K[du]([0-9]+),[0-9]+e?)");
  std::smatch m;
  if (!std::regex_match(token, m, key)) return false;
  const int vk = std::stoi(m[1].str());
  return vk >= VK_F13 && vk <= VK_F24;
}

INPUT mouse_input(DWORD flags, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  return in;
}

std::string key_token(const char* kind, WORD vk) {
  return std::string(kind) + std::to_string(vk) + "," + std::to_string(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
}

// Every event of the recording in ev, in order: a fast click (down and up in one input), a
// middle click, the first extra button, three wheel notches down and Shift+A, B, 1; none of
// Ctrl+Q, Ctrl+W and their Ctrl.
TEST(Recording, WritesEveryButtonWheelAndKeyEventInEvWithoutItsOwnHotkeys) {
  TargetWindow target;
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready());
  const POINT at = target.point(200, 150);
  ASSERT_TRUE(place_pointer(at));
  ASSERT_TRUE(start_recording(qzr, at)) << "Ctrl+Q starts no recording, or its frames do not come to the pointer; " << qzr.state();

  // Each batch is recorded (its last token is in a sampled frame) before the next is sent.
  auto recorded = [&](const std::string& last_token) {
    return wait_until([&] {
      for (const Frame& f : frames_of(scratch_script(qzr))) {
        std::istringstream tokens(f.ev);
        for (std::string t; tokens >> t;)
          if (without_point(t) == last_token) return true;
      }
      return false;
    });
  };
  send_inputs({mouse_input(MOUSEEVENTF_LEFTDOWN), mouse_input(MOUSEEVENTF_LEFTUP)});
  ASSERT_TRUE(recorded("Lu")) << "the fast click's up is in no frame";
  // The click made the target the foreground window, which takes the keys below.
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == target.window(); }))
      << "the target window is not in the foreground";
  send_inputs({mouse_input(MOUSEEVENTF_MIDDLEDOWN), mouse_input(MOUSEEVENTF_MIDDLEUP)});
  ASSERT_TRUE(recorded("Mu")) << "the middle click is in no frame";
  send_inputs({mouse_input(MOUSEEVENTF_XDOWN, XBUTTON1), mouse_input(MOUSEEVENTF_XUP, XBUTTON1)});
  ASSERT_TRUE(recorded("Xu")) << "the extra button is in no frame";
  const DWORD down_notch = static_cast<DWORD>(-WHEEL_DELTA);
  send_inputs({mouse_input(MOUSEEVENTF_WHEEL, down_notch), mouse_input(MOUSEEVENTF_WHEEL, down_notch),
               mouse_input(MOUSEEVENTF_WHEEL, down_notch)});
  ASSERT_TRUE(recorded("V-120")) << "the wheel is in no frame";
  send_inputs({key_input(VK_SHIFT, false), key_input('A', false), key_input('A', true), key_input(VK_SHIFT, true), key_input('B', false),
               key_input('B', true), key_input('1', false), key_input('1', true)});
  ASSERT_TRUE(recorded(key_token("Ku", '1'))) << "the typed keys are in no frame";
  ASSERT_TRUE(end_recording(qzr)) << "the recording did not end with its frame count";

  const ScriptContents script = scratch_script(qzr);
  const std::vector<Frame> frames = frames_of(script);
  ASSERT_EQ(frames.size(), static_cast<size_t>(*script.frame_count())) << "a frame without x or y";
  std::vector<std::string> tokens;
  for (const Frame& f : frames) {
    std::istringstream in(f.ev);
    for (std::string t; in >> t;) {
      if (is_sentinel_key(t)) continue;
      if (const auto p = point_of(t)) EXPECT_TRUE(target.contains(*p)) << t << " outside the target window";
      tokens.push_back(without_point(t));
    }
    // kp is as it always was: the fast click's frame ends with its up.
    if (f.ev.find("Lu") != std::string::npos) EXPECT_EQ(f.kp, "WM_LBUTTONUP") << f.ev;
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{
                        "Ld", "Lu", "Md", "Mu", "Xd", "Xu", "V-120", "V-120", "V-120",
                        key_token("Kd", VK_SHIFT), key_token("Kd", 'A'), key_token("Ku", 'A'), key_token("Ku", VK_SHIFT),
                        key_token("Kd", 'B'), key_token("Ku", 'B'), key_token("Kd", '1'), key_token("Ku", '1')}));
}


// The witness of the buttons and keys (raw input) sees synthesized input under Wine, as the
// seam's test shows: during a long stretch of moves, clicks and keys that the hooks report, it
// finds nothing missing, so the message line stays empty and every event is in the script.
TEST(Recording, ALongStretchOfMovesClicksAndKeysRaisesNoHookAlarm) {
  TargetWindow target;
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready());
  const POINT at = target.point(200, 150);
  ASSERT_TRUE(place_pointer(at));
  ASSERT_TRUE(start_recording(qzr, at)) << qzr.state();
  HWND message_line = qzr.control("Label_message");
  ASSERT_TRUE(message_line);

  auto count = [&](const std::string& token) {
    int n = 0;
    for (const Frame& f : frames_of(scratch_script(qzr))) {
      std::istringstream tokens(f.ev);
      for (std::string t; tokens >> t;) n += without_point(t) == token;
    }
    return n;
  };
  constexpr int kRounds = 12;
  for (int i = 0; i < kRounds; ++i) {
    const POINT p = target.point(150 + 10 * i, 120 + 5 * i);
    SetCursorPos(p.x, p.y);
    INPUT move = mouse_input(MOUSEEVENTF_MOVE);
    move.mi.dx = 3;
    move.mi.dy = 2;
    send_inputs({move, mouse_input(MOUSEEVENTF_LEFTDOWN), mouse_input(MOUSEEVENTF_LEFTUP), key_input('C', false),
                 key_input('C', true)});
    ASSERT_TRUE(wait_until([&] { return count(key_token("Ku", 'C')) == i + 1; })) << "round " << i << " not recorded";
  }
  // Past the witness's grace, in frames the recorder sampled after the last event.
  const size_t frames_at_last = frames_of(scratch_script(qzr)).size();
  ASSERT_TRUE(wait_until([&] { return frames_of(scratch_script(qzr)).size() >= frames_at_last + 75; }, 20s));
  ASSERT_TRUE(end_recording(qzr));
  EXPECT_EQ(count("Ld"), kRounds);
  EXPECT_EQ(count("Lu"), kRounds);
  EXPECT_EQ(count(key_token("Kd", 'C')), kRounds);
  EXPECT_EQ(window_text(message_line), "") << "the message line named a dropped hook";
}

// What the recording's ev holds plays back as it came: Shift+A, B, 1 typed during a recording
// type "Ab1" into a fresh edit, and nothing of Ctrl+Q and Ctrl+W plays (no recording starts,
// no file changes).
TEST(Recording, TypedKeysPlayBackIntoAFreshEditAndTheHotkeysStayOut) {
  QzrProcess qzr({{"option.ini", to_cp936("[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n")}});
  ASSERT_TRUE(qzr.wait_ready());
  std::wstring typed_while_recording;
  {
    InputWindow first({.with_edit = true});
    const POINT at = first.edit_point();
    ASSERT_TRUE(place_pointer(at));
    ASSERT_TRUE(start_recording(qzr, at)) << "Ctrl+Q starts no recording; " << qzr.state();
    send_inputs({key_input(VK_SHIFT, false), key_input('A', false), key_input('A', true), key_input(VK_SHIFT, true),
                 key_input('B', false), key_input('B', true), key_input('1', false), key_input('1', true)});
    ASSERT_TRUE(wait_until([&] {
      for (const Frame& f : frames_of(scratch_script(qzr)))
        if (f.ev.find(key_token("Ku", '1')) != std::string::npos) return true;
      return false;
    })) << "the typed keys are in no frame";
    ASSERT_TRUE(end_recording(qzr)) << "the recording did not end with its frame count";
    typed_while_recording = first.edit_text();
  }

  InputWindow fresh({.with_edit = true});
  const POINT edit = fresh.edit_point();
  ASSERT_TRUE(place_pointer(edit));
  send_inputs({mouse_input(MOUSEEVENTF_LEFTDOWN), mouse_input(MOUSEEVENTF_LEFTUP)});
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == fresh.hwnd(); })) << "the fresh edit is not in front";
  const DataFiles files = data_files(qzr.folder());
  ASSERT_TRUE(press_until(kShift, VK_F2, [&] { return !fresh.edit_text().empty(); }, 2s))
      << "the playback typed nothing (while recording, the first edit got " << typed_while_recording.size()
      << " characters)";
  ASSERT_TRUE(wait_settled([&] { return fresh.edit_text().size(); }, 1500ms, 20s));
  EXPECT_EQ(fresh.edit_text(), L"Ab1");
  EXPECT_EQ(changes(files, data_files(qzr.folder())), "") << "files of the program changed: a recording started";
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_FALSE(GetAsyncKeyState(vk) & 0x8000) << vk << " left down";
}

}  // namespace
}  // namespace qzr::e2e
