// Playing scripts whose frames hold ev: each event arrives at the window under its point, a
// click inside one frame as one click, the middle and extra buttons and the wheel with their
// data; keys type into an edit as recorded, with the program's own hotkeys left out; and when
// the playback is over nothing it pressed is still down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include "driver/cp936.h"
#include "driver/data_files.h"
#include "driver/input.h"
#include "driver/input_window.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/settle.h"
#include "driver/wait_until.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

// The program runs with Shift+F2 as the start hotkey and Ctrl+B as the stop hotkey. play() presses
// the first, and the key test puts both combinations inside its script, so a change here has to be
// matched in those two places.
const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";
constexpr auto kStartBound = 2s;

struct EvFrame {
  // Where the frame leaves the pointer. The events in ev carry points of their own, which may
  // differ from this one.
  POINT at{};
  // Tokens separated by blanks, in the order they are to play.
  std::string ev;  // none when empty
};

// Numbers the sections from 0 and closes with the frame count. A single frame at 5,6 with "Ld5,6"
// becomes [0] with ev=Ld5,6, x=5 and y=6, then [all] with value=1; an empty list gives just [all]
// with value=0.
std::string ev_script(const std::vector<EvFrame>& frames) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    text += "[" + std::to_string(i) + "]\r\n";
    if (!frames[i].ev.empty()) text += "ev=" + frames[i].ev + "\r\n";
    text += "x=" + std::to_string(frames[i].at.x) + "\r\ny=" + std::to_string(frames[i].at.y) + "\r\n";
  }
  return text + "[all]\r\nvalue=" + std::to_string(frames.size()) + "\r\n";
}

// The form a point has inside an ev token, so the same text builds the script and is compared with
// what the window logged.
std::string xy(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string xy_of(const InputMessage& m) { return xy(m.at); }

// The high bit is the key's state now; the low bit, which tells of an earlier press, is masked
// out.
bool down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

class PlaybackEvents : public testing::Test {
 protected:
  // `options` is appended after the [stop] section, so it must begin with a section header of its
  // own. A failed ASSERT here returns from this helper alone, which is why the tests wrap the call
  // in ASSERT_NO_FATAL_FAILURE.
  void start(const std::vector<EvFrame>& frames, const std::string& options = "") {
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936(kHotkeys + options)}, {"jb_rec.ini", ev_script(frames)}});
    ASSERT_TRUE(qzr_->wait_ready());
  }
  // The play hotkey; the playback's first event shows within the bound.
  bool play(const std::function<bool()>& first_event) {
    return press_until(kShift, VK_F2, first_event, kStartBound);
  }

  // Empty until start(), because the script holds screen points that a test first has to ask its
  // window for.
  std::optional<QzrProcess> qzr_;
};

TEST_F(PlaybackEvents, EveryMouseEventOfAFrameArrivesAtItsPointWithItsData) {
  InputWindow window;
  // Every point is different, so an event delivered at another frame's point shows up in the
  // comparison.
  const POINT rest = window.point(10, 10), click = window.point(60, 50), from = window.point(100, 80),
              to = window.point(180, 90), middle = window.point(220, 120), extra = window.point(260, 150),
              wheel = window.point(300, 200);
  // The drag's frame lies at `to` while its Ld names `from`: the press has to land at the event's
  // point, not at the frame's.
  const std::vector<EvFrame> frames = {
      {rest},
      // A click inside one frame, as a quick click is recorded; and a quick drag.
      {click, "Ld" + xy(click) + " Lu" + xy(click)},
      {to, "Ld" + xy(from) + " Lu" + xy(to)},
      {middle, "Md" + xy(middle) + " Mu" + xy(middle)},
      {extra, "Xd" + xy(extra) + " Xu" + xy(extra)},
      // Three notches towards the user, one frame and two.
      {wheel, "V-120," + xy(wheel)},
      {wheel, "V-120," + xy(wheel) + " V-120," + xy(wheel)},
      {rest},
  };
  ASSERT_NO_FATAL_FAILURE(start(frames));
  ASSERT_TRUE(play([&] { return !window.log().empty(); })) << "no event came";
  // Three releases are due: the click's, the drag's and the extra button's.
  const auto buttons = [&] { return window.log_of(WM_LBUTTONUP).size() + window.log_of(WM_XBUTTONUP).size(); };
  ASSERT_TRUE(wait_until([&] { return window.log_of(WM_MOUSEWHEEL).size() >= 3 && buttons() >= 3; }, 20s))
      << window.log().size() << " messages";
  // The counts above are only minimums. Waiting for the log to stop growing lets a surplus or
  // repeated event arrive before the lists are compared.
  ASSERT_TRUE(wait_settled([&] { return window.log().size(); }, 1500ms, 20s));

  std::vector<std::string> got;
  int wheel_total = 0;
  for (const InputMessage& m : window.log()) {
    // Turns each message back into a token like those of the script. The extra button also gets
    // its number from wparam, so "Xd" in the script is expected as "X1d", the first extra button.
    switch (m.msg) {
      case WM_LBUTTONDOWN: got.push_back("Ld" + xy_of(m)); break;
      case WM_LBUTTONUP: got.push_back("Lu" + xy_of(m)); break;
      case WM_MBUTTONDOWN: got.push_back("Md" + xy_of(m)); break;
      case WM_MBUTTONUP: got.push_back("Mu" + xy_of(m)); break;
      case WM_XBUTTONDOWN: got.push_back("X" + std::to_string(GET_XBUTTON_WPARAM(m.wparam)) + "d" + xy_of(m)); break;
      case WM_XBUTTONUP: got.push_back("X" + std::to_string(GET_XBUTTON_WPARAM(m.wparam)) + "u" + xy_of(m)); break;
      case WM_MOUSEWHEEL:
        got.push_back("V" + std::to_string(GET_WHEEL_DELTA_WPARAM(m.wparam)) + "," + xy_of(m));
        wheel_total += GET_WHEEL_DELTA_WPARAM(m.wparam);
        break;
      // Any other kind of message stays in the list under its number, so it fails the comparison
      // instead of being passed over.
      default: got.push_back("message " + std::to_string(m.msg)); break;
    }
  }
  const std::vector<std::string> want = {
      "Ld" + xy(click),  "Lu" + xy(click),  "Ld" + xy(from),  "Lu" + xy(to),
      "Md" + xy(middle), "Mu" + xy(middle), "X1d" + xy(extra), "X1u" + xy(extra),
      "V-120," + xy(wheel), "V-120," + xy(wheel), "V-120," + xy(wheel),
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(wheel_total, -360);
}

TEST_F(PlaybackEvents, KeysTypeAsRecordedAndTheProgramsOwnHotkeysAreLeftOut) {
  InputWindow window({.with_edit = true});
  const POINT edit = window.edit_point();
  // A key token holds the virtual key, then the scan code, with an e for an extended key such as
  // the right Ctrl. Only Shift+A, b and 1 may leave text, hence "Ab1". If the stop hotkey lost
  // just its Ctrl, its B would type too and give "Abb1"; if Alt+T got through, the playback would
  // hold before the 1.
  const std::vector<EvFrame> frames = {
      {edit, "Ld" + xy(edit) + " Lu" + xy(edit)},  // the edit takes the keys
      {edit, "Kd160,42 Kd65,30 Ku65,30 Ku160,42"},  // Shift+A
      {edit, "Kd162,29 Kd81,16 Ku81,16 Ku162,29"},  // Ctrl+Q: a recording would start
      {edit, "Kd66,48 Ku66,48"},                    // b
      {edit, "Kd164,56 Kd84,20 Ku84,20 Ku164,56"},  // Alt+T: the playback would hold
      {edit, "Kd163,29e Kd66,48 Ku66,48 Ku163,29e"},  // Ctrl+B, the stop hotkey here
      {edit, "Kd160,42 Kd113,60 Ku113,60 Ku160,42"},  // Shift+F2: the script would play again inside
      {edit, "Kd49,2 Ku49,2"},                      // 1
      {edit, "Kd164,56 Ku164,56"},                  // a lone Alt
      {edit}, {edit}, {edit},
  };
  ASSERT_NO_FATAL_FAILURE(start(frames));
  // Taken when the program is ready and before the play hotkey, so that a difference later on
  // comes from the playback. An empty list would leave nothing to compare.
  const auto files = data_files(qzr_->folder());
  ASSERT_FALSE(files.empty());
  ASSERT_TRUE(play([&] { return !window.edit_text().empty(); })) << "nothing was typed";
  // At least three characters, not exactly three: text that is too long must also get as far as
  // the comparison, which then shows it.
  EXPECT_TRUE(wait_until([&] { return window.edit_text().size() >= 3; }, 20s));
  ASSERT_TRUE(wait_settled([&] { return window.edit_text().size(); }, 1500ms, 20s));
  EXPECT_EQ(window.edit_text(), L"Ab1");
  EXPECT_EQ(changes(files, data_files(qzr_->folder())), "") << "files of the program changed";
  // After a recording this panel shows a number behind the colon; the bare label means none was
  // made.
  EXPECT_EQ(qzr_->panel(1), "帧数:") << "a recording started";
  // These codes cover the left and the right key alike, so the script's left Shift and right Ctrl
  // are both checked.
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_FALSE(down(vk)) << vk << " left down";
}

TEST_F(PlaybackEvents, NothingThePlaybackPressedIsDownAfterIt) {
  InputWindow window;
  const POINT p = window.point(150, 150);
  // Counts the releases of one key, since the log holds those of Shift as well.
  const auto key_ups = [&](WPARAM vk) {
    size_t n = 0;
    for (const InputMessage& m : window.log_of(WM_KEYUP)) n += m.wparam == vk;
    return n;
  };
  // A click that gives the window the keys; then Shift, K and the left button go down and never
  // come up in the script.
  ASSERT_NO_FATAL_FAILURE(start({{p, "Ld" + xy(p) + " Lu" + xy(p)}, {p, "Kd160,42 Kd75,37 Ld" + xy(p)}, {p}, {p}}));
  ASSERT_TRUE(play([&] { return !window.log_of(WM_LBUTTONDOWN).empty(); })) << "the click did not come";
  // The first down belongs to the complete click, the second to the press the script never
  // releases.
  ASSERT_TRUE(wait_until([&] { return window.log_of(WM_LBUTTONDOWN).size() == 2; }, 10s)) << "no second down";
  // The script holds one Lu, so a second up can only come from the playback letting go at its end.
  // The same goes for the K below, which has no Ku at all.
  EXPECT_TRUE(wait_until([&] { return window.log_of(WM_LBUTTONUP).size() == 2; }, 10s)) << "the button stays down";
  EXPECT_TRUE(wait_until([&] { return key_ups('K') == 1; }, 10s)) << "the key stays down";
  // The window's messages show what was delivered; this asks the system itself, and covers Shift,
  // whose release is not counted above.
  EXPECT_TRUE(wait_until([&] { return !down(VK_LBUTTON) && !down('K') && !down(VK_SHIFT); }, 5s))
      << "left " << down(VK_LBUTTON) << ", K " << down('K') << ", Shift " << down(VK_SHIFT);
  std::vector<InputMessage> k_downs;
  for (const InputMessage& m : window.log_of(WM_KEYDOWN))
    if (m.wparam == 'K') k_downs.push_back(m);
  // Exactly one, which also guards the index below.
  ASSERT_EQ(k_downs.size(), 1u);
  EXPECT_TRUE(k_downs[0].shift) << "the K came without its Shift";
}

TEST_F(PlaybackEvents, WithNoKeysInOptionIniTheBoxIsUntickedAndOnlyTheMousePlays) {
  InputWindow window;
  const POINT p = window.point(150, 150);
  // The keys and the click share a frame, so the option has to drop the keys without dropping the
  // mouse events beside them.
  ASSERT_NO_FATAL_FAILURE(start({{p}, {p, "Kd65,30 Ku65,30 Ld" + xy(p) + " Lu" + xy(p)}, {p}},
                                "[play]\r\nnokeys=1\r\n"));
  HWND box = qzr_->control("CB_playkeys");
  ASSERT_TRUE(box);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ASSERT_TRUE(play([&] { return !window.log_of(WM_LBUTTONUP).empty(); })) << "the click did not come";
  // Gives a late key message time to arrive; right after the click an empty key log would prove
  // little.
  ASSERT_TRUE(wait_settled([&] { return window.log().size(); }, 1500ms, 20s));
  EXPECT_TRUE(window.log_of(WM_KEYDOWN).empty());
  EXPECT_EQ(window.log_of(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(PlaybackEvents, TheKeyboardBoxLiesInsideItsTabClearOfTheOtherControls) {
  // No frames are needed, as nothing is played; without a [play] section the box must start
  // ticked.
  ASSERT_NO_FATAL_FAILURE(start({}));
  HWND box = qzr_->control("CB_playkeys");
  ASSERT_TRUE(box);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  RECT b{}, page{};
  // Both rectangles are in screen coordinates, so they compare directly even though the controls
  // have different parents.
  GetWindowRect(box, &b);
  GetWindowRect(qzr_->control("TabSheet1"), &page);
  EXPECT_TRUE(b.left >= page.left && b.top >= page.top && b.right <= page.right && b.bottom <= page.bottom)
      << "the box " << b.left << "," << b.top << "-" << b.right << "," << b.bottom << " is not inside its tab "
      << page.left << "," << page.top << "-" << page.right << "," << page.bottom;
  for (const char* other : {"SpeedButton2", "SpeedButton3", "Label_hot2", "Image3"}) {
    RECT o{}, overlap{};
    GetWindowRect(qzr_->control(other), &o);
    // True only for an overlap with an area: a control whose left edge is at 100 does not overlap
    // a box whose right edge is at 100.
    EXPECT_FALSE(IntersectRect(&overlap, &b, &o)) << "the box overlaps " << other;
  }
}

}  // namespace
}  // namespace qzr::e2e
