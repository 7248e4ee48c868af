// A script plays where its window is now: clicks follow a moved window, wait for a window that
// opens late, find the window of the recorded title among several of its class, and never land
// anywhere when the window does not come; unticked, they land at the recorded screen points.
// The windows are the test's own (driver/named_window.h), away from the program's, which opens
// in the middle of the screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/named_window.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";
const wchar_t kClass[] = L"QzrFollowed";
// Where the script was recorded, and where the window is when it plays.
const RECT kRecorded{20, 20, 420, 320};
const RECT kMoved{840, 450, 1240, 750};
// The points clicked, from the recorded window's corner.
const POINT kOffsets[] = {{50, 40}, {200, 100}, {350, 250}};

// A hand-written wn of the test's own windows.
std::string wn(const std::string& title, const RECT& r = kRecorded, int dpi = 96) {
  return "qzr_e2e.exe|QzrFollowed|" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + "|" + std::to_string(dpi) + "|" +
         title;
}

// The pointer goes to the window's corner in frame 0 (with wn), then a click a frame at each
// offset, then back to the corner.
std::string clicks_script(const std::string& window_name, const RECT& r = kRecorded) {
  std::string text = "[0]\r\nwn=" + window_name + "\r\nx=" + std::to_string(r.left + 5) + "\r\ny=" +
                     std::to_string(r.top + 5) + "\r\n";
  int n = 1;
  for (POINT o : kOffsets) {
    const std::string p = std::to_string(r.left + o.x) + "," + std::to_string(r.top + o.y);
    text += "[" + std::to_string(n++) + "]\r\nev=Ld" + p + " Lu" + p + "\r\nx=" + std::to_string(r.left + o.x) +
            "\r\ny=" + std::to_string(r.top + o.y) + "\r\n";
  }
  text += "[" + std::to_string(n++) + "]\r\nx=" + std::to_string(r.left + 5) + "\r\ny=" + std::to_string(r.top + 5) + "\r\n";
  return text + "[all]\r\nvalue=" + std::to_string(n) + "\r\n";
}

// The downs and ups at each offset from the corner, in order.
std::vector<Xy> expected_at(const RECT& corner) {
  std::vector<Xy> out;
  for (POINT o : kOffsets) {
    out.push_back({corner.left + o.x, corner.top + o.y});
    out.push_back({corner.left + o.x, corner.top + o.y});
  }
  return out;
}

std::vector<Xy> points_of(const NamedWindow& w) {
  std::vector<Xy> out;
  for (const NamedWindowButton& b : w.buttons()) out.push_back(xy(b.at));
  return out;
}

class WindowFollow : public testing::Test {
 protected:
  void start(const std::string& script, const std::string& play_options = "") {
    ASSERT_TRUE(place_pointer({640, 790}));
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936(kHotkeys + play_options)}, {"jb_rec.ini", script}});
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
  }
  // Shift+F2, until the first effect shows.
  bool play(const std::function<bool()>& started, std::chrono::milliseconds bound = 3s) {
    return press_until(kShift, VK_F2, started, bound);
  }
  std::string line() { return qzr_->text("Label_message"); }
  std::optional<QzrProcess> qzr_;
};

TEST_F(WindowFollow, ClicksLandAtTheSameOffsetInTheMovedWindowAndNoneAtTheOldPoints) {
  NamedWindow followed({kClass, L"Follow A", kMoved});
  // Another program's window where the followed one was recorded.
  NamedWindow catcher({L"QzrCatcher", L"catcher", kRecorded});
  start(clicks_script(wn("Follow A")));
  ASSERT_TRUE(play([&] { return followed.button_count() > 0; })) << qzr_->state();
  ASSERT_TRUE(wait_until([&] { return followed.button_count() >= 6; })) << followed.button_count();
  EXPECT_EQ(points_of(followed), expected_at(kMoved));
  EXPECT_EQ(catcher.button_count(), 0u);
  EXPECT_EQ(line(), "");
}

TEST_F(WindowFollow, UntickedTheClicksLandAtTheRecordedScreenPoints) {
  NamedWindow followed({kClass, L"Follow A", kMoved});
  NamedWindow catcher({L"QzrCatcher", L"catcher", kRecorded});
  start(clicks_script(wn("Follow A")), "[play]\r\nnofollow=1\r\n");
  ASSERT_TRUE(play([&] { return catcher.button_count() > 0; })) << qzr_->state();
  ASSERT_TRUE(wait_until([&] { return catcher.button_count() >= 6; })) << catcher.button_count();
  EXPECT_EQ(points_of(catcher), expected_at(kRecorded));
  EXPECT_EQ(followed.button_count(), 0u);
}

TEST_F(WindowFollow, AWindowThatOpensThreeSecondsLaterGetsItsClicksAfterTheLineShowedTheWait) {
  NamedWindow followed({kClass, L"Follow A", kMoved, false});
  start(clicks_script(wn("Follow A")));
  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(play([&] { return line() == "等待窗口“Follow A”…"; })) << line();
  // The scenario's own time: the window opens 3 s after the start.
  ASSERT_TRUE(wait_until([&] { return std::chrono::steady_clock::now() - pressed >= 3s; }, 5s, 50ms));
  EXPECT_EQ(followed.button_count(), 0u);
  followed.show();
  ASSERT_TRUE(wait_until([&] { return followed.button_count() >= 6; })) << followed.button_count();
  EXPECT_EQ(points_of(followed), expected_at(kMoved));
}

TEST_F(WindowFollow, AWindowThatNeverOpensEndsThePlaybackAfterTheWaitWithoutAClick) {
  // Where the window was recorded another program's window would take a blind click.
  NamedWindow catcher({L"QzrCatcher", L"catcher", kRecorded});
  start(clicks_script(wn("Follow A")), "[play]\r\nwait=2\r\n");
  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(play([&] { return line() == "等待窗口“Follow A”…"; })) << line();
  ASSERT_TRUE(wait_until([&] { return line() == "找不到窗口“Follow A”，播放已停止"; }, 15s)) << line();
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, 2s);
  // Ended: nothing comes later either (the frame count would have taken under a second).
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_until([&] { return std::chrono::steady_clock::now() - ended >= 1s; }, 3s, 50ms));
  EXPECT_EQ(catcher.button_count(), 0u);
}

TEST_F(WindowFollow, OfTwoWindowsOfTheClassTheOneWithTheRecordedTitleGetsTheClicksAlsoWhenLower) {
  NamedWindow titled({kClass, L"Follow A", kMoved});
  const RECT over{kMoved.left - 20, kMoved.top - 20, kMoved.right - 20, kMoved.bottom - 20};
  NamedWindow other({kClass, L"Follow B", over});
  SetWindowPos(other.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  start(clicks_script(wn("Follow A")));
  ASSERT_TRUE(play([&] { return titled.button_count() > 0; })) << qzr_->state() << " other: " << other.button_count() << " line: " << line();
  ASSERT_TRUE(wait_until([&] { return titled.button_count() >= 6; })) << titled.button_count();
  EXPECT_EQ(points_of(titled), expected_at(kMoved));
  EXPECT_EQ(other.button_count(), 0u);
}

ScriptContents scratch(QzrProcess& qzr) {
  const std::optional<std::string> bytes = read_bytes(qzr.folder() + L"\\jb_rec.ini");
  return bytes ? parse_script(*bytes) : ScriptContents{};
}

// The frames' ev so far, joined.
std::string recorded_events(QzrProcess& qzr) {
  std::string all;
  for (const ScriptSection& s : scratch(qzr).sections)
    if (auto ev = s.value("ev")) all += *ev + " ";
  return all;
}

// The points of the recorded left downs and ups, in order.
std::vector<Xy> recorded_clicks(QzrProcess& qzr) {
  std::vector<Xy> out;
  std::istringstream tokens(recorded_events(qzr));
  for (std::string t; tokens >> t;) {
    if (t.rfind("Ld", 0) != 0 && t.rfind("Lu", 0) != 0) continue;
    const size_t comma = t.find(',');
    out.push_back({std::stol(t.substr(2, comma - 2)), std::stol(t.substr(comma + 1))});
  }
  return out;
}

void button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof in);
}

TEST_F(WindowFollow, AWindowTitledWithALineBreakAndAnEmojiRecordsAndPlaysWhereItIsNow) {
  NamedWindow window({kClass, L"\u884c1\r\n\u884c2 \U0001F600", kRecorded});
  start("");
  const POINT first{kRecorded.left + kOffsets[0].x, kRecorded.top + kOffsets[0].y};
  ASSERT_TRUE(place_pointer(first));
  ASSERT_TRUE(press_until(kCtrl, 'Q', [&] {
    const ScriptContents script = scratch(*qzr_);
    return !script.frame_count() && script.section("0");
  }, 2s)) << qzr_->state();
  // Under Wine a button right after a placement now and then lands at the point before it: the
  // clicks are taken where the recording says they were, inside the window.
  size_t clicks = 0;
  for (POINT o : kOffsets) {
    ASSERT_TRUE(place_pointer({kRecorded.left + o.x, kRecorded.top + o.y}));
    button(MOUSEEVENTF_LEFTDOWN);
    button(MOUSEEVENTF_LEFTUP);
    ++clicks;
    ASSERT_TRUE(wait_until([&] { return recorded_clicks(*qzr_).size() >= 2 * clicks; })) << recorded_events(*qzr_);
  }
  ASSERT_TRUE(press_until(kCtrl, 'W', [&] { return scratch(*qzr_).frame_count().has_value(); }, 1s));
  const std::vector<Xy> recorded = recorded_clicks(*qzr_);
  ASSERT_EQ(points_of(window), recorded) << "the clicks as recorded";

  // The window is named once, with its title's UTF-8 escaped, and every other key reads.
  const ScriptContents script = scratch(*qzr_);
  std::vector<std::string> names;
  for (const ScriptSection& s : script.sections) {
    if (auto name = s.value("wn")) names.push_back(*name);
    if (s.name != "all") EXPECT_TRUE(s.integer("x") && s.integer("y")) << s.name;
  }
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], wn("%E8%A1%8C1%0D%0A%E8%A1%8C2 %F0%9F%98%80"));

  window.move_to(kMoved.left, kMoved.top);
  ASSERT_TRUE(wait_until([&] { return window.rect().left == kMoved.left; }));
  ASSERT_TRUE(play([&] { return window.button_count() > 6; })) << qzr_->state() << " " << line();
  ASSERT_TRUE(wait_until([&] { return window.button_count() >= 12; })) << window.button_count();
  std::vector<Xy> moved;
  for (const Xy& p : recorded) moved.push_back({p.first + kMoved.left - kRecorded.left, p.second + kMoved.top - kRecorded.top});
  const std::vector<Xy> all = points_of(window);
  EXPECT_EQ(std::vector<Xy>(all.begin() + 6, all.end()), moved);
}

// In a prefix at 144 DPI (its own ctest entry): a wn recorded at 96 DPI plays its offsets scaled
// by one and a half.
TEST(WindowFollow144, AWindowRecordedAt96DpiPlaysItsOffsetsScaled) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(dpi, 144) << "run in the 144-DPI prefix";
  // As large as the recorded window at 144 DPI.
  const RECT now{640, 300, 1240, 750};
  NamedWindow window({kClass, L"Follow A", now});
  ASSERT_TRUE(place_pointer({640, 790}));
  QzrProcess qzr({{"option.ini", to_cp936(kHotkeys)}, {"jb_rec.ini", clicks_script(wn("Follow A"))}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  ASSERT_TRUE(press_until(kShift, VK_F2, [&] { return window.button_count() > 0; }, 3s)) << qzr.state();
  ASSERT_TRUE(wait_until([&] { return window.button_count() >= 6; })) << window.button_count();
  std::vector<Xy> scaled;
  for (POINT o : kOffsets) {
    const Xy p{now.left + (o.x * 3 + 1) / 2, now.top + (o.y * 3 + 1) / 2};
    scaled.push_back(p);
    scaled.push_back(p);
  }
  EXPECT_EQ(points_of(window), scaled);
}

}  // namespace
}  // namespace qzr::e2e
