// Tasks that wait for an image, under Wine: the task window captures a patch of a window of the
// test's own without its hover and writes the image and the task; the watcher finds the patch
// where it shows in the task's area, within the tolerance and the share, plays once it is gone,
// and names an image it cannot read while the other tasks go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <variant>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/patch_window.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"
#include "tasks/bmp_image.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;
using Look = PatchWindow::Look;

const std::string kCaptureQuestion =
    "按Ctrl+5进行抓点颜色，选\"是\"则最小化程序进行抓点，选\"否\"直接进行抓点";

void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}
bool checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::string corner_text(POINT p) { return "x" + std::to_string(p.x) + "y" + std::to_string(p.y); }
std::string clicks_at(POINT p) {
  return script_text({{p.x, p.y, ""}, {p.x, p.y, "WM_LBUTTONDOWN"}, {p.x, p.y, "WM_LBUTTONUP"}});
}
std::string area_keys(RECT r) {
  return "x=" + std::to_string(r.left) + "\r\ny=" + std::to_string(r.top) + "\r\nt=0\r\nw=" +
         std::to_string(r.right - r.left) + "\r\nh=" + std::to_string(r.bottom - r.top) + "\r\n";
}

TEST(ImageTasks, TheWindowCapturesThePatchWithoutItsHoverAndTheTaskFiresWhereThePatchShowsNext) {
  TargetWindow target({{40, 60, 240, 200}, RGB(200, 200, 200)});
  const POINT click = target.point(100, 70);
  // Right of the program's windows, which open in the middle of the screen.
  std::optional<PatchWindow> patch(std::in_place, POINT{1000, 100});
  move_pointer({1200, 760});
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  fs::create_directories(fs::path(qzr.folder()) / L"jb_rec");
  {
    std::ofstream out(fs::path(qzr.folder()) / L"jb_rec" / L"abc.ini", std::ios::binary);
    const std::string script = clicks_at(click);
    out.write(script.data(), static_cast<std::streamsize>(script.size()));
  }
  // jb_img is made by the first capture's add.
  ASSERT_FALSE(fs::exists(fs::path(qzr.folder()) / L"jb_img"));
  press(qzr.control("sbu_task"));
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), L"TForm_task")) != nullptr; }));
  auto control = [&](const char* name) { return find_control(window, name); };

  // 按图像 offers the whole virtual screen as the search area.
  HWND by_image = control("CheckBox_image");
  ASSERT_TRUE(by_image);
  EXPECT_EQ(window_text(by_image), "按图像");
  press(by_image);
  ASSERT_TRUE(wait_until([&] { return checked(by_image) && window_text(control("Edit_aw")) == "1280"; }))
      << window_text(control("Edit_aw"));
  EXPECT_EQ(window_text(control("Edit_al")), "0");
  EXPECT_EQ(window_text(control("Edit_ah")), "800");
  EXPECT_EQ(window_text(control("Edit_iw")), "32");
  set_text(control("Edit_iw"), "40");
  set_text(control("Edit_ih"), "40");

  press(control("SpeedButton_getcolor"));
  auto box = qzr.wait_message_box_with(kCaptureQuestion);
  ASSERT_TRUE(box) << qzr.state();
  box->answer(IDNO);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(box->window); }));
  // The pointer on the patch: it lights up.
  const POINT rest = patch->centre();
  ASSERT_TRUE(place_pointer(rest));
  const POINT corner = patch->corner();
  ASSERT_TRUE(wait_until([&] { return patch->lit(); })) << "the patch does not light up under the pointer";
  EXPECT_TRUE(posts_handled(qzr)) << qzr.state();
  ASSERT_TRUE(press_until(kCtrl, '5', [&] { return window_text(control("Label_xy")) == corner_text(corner); }, 3s))
      << "Ctrl+5 captures nothing: " << window_text(control("Label_xy"));
  // The pointer came back.
  EXPECT_TRUE(wait_until(
      [&] {
        POINT now{};
        GetCursorPos(&now);
        return xy(now) == xy(rest);
      },
      10s))
      << "the pointer stays away";
  ASSERT_TRUE(select_combo_item(control("ComboBox_jbname"), "abc"));
  press(control("sbu_addtask"));
  const std::string stored = "[abc]\r\nx=0\r\ny=0\r\nt=1\r\nw=1280\r\nh=800\r\nimg=abc.bmp\r\nix=" +
                             std::to_string(corner.x) + "\r\niy=" + std::to_string(corner.y) + "\r\nidpi=96\r\n";
  EXPECT_TRUE(wait_until([&] { return read_bytes(qzr.folder() + L"\\btask.ini") == stored; }))
      << read_bytes(qzr.folder() + L"\\btask.ini").value_or("(no file)");
  // The image as the patch shows without the pointer: not lit.
  const std::optional<std::string> file = read_bytes(qzr.folder() + L"\\jb_img\\abc.bmp");
  ASSERT_TRUE(file) << "no jb_img\\abc.bmp";
  const auto image = read_bmp(*file);
  ASSERT_TRUE(std::holds_alternative<Image>(image));
  EXPECT_EQ(std::get<Image>(image), PatchWindow::pattern()) << "the image is not the patch as it shows unlit";

  // The patch elsewhere in the area: the task fires.
  patch.reset();
  move_pointer({1200, 760});
  PatchWindow moved({1100, 600});
  press(control("sbu_statask"));
  EXPECT_TRUE(wait_until([&] { return target.button_count() >= 2; }, 30s)) << "the task does not fire";
  ASSERT_FALSE(target.buttons().empty());
  EXPECT_EQ(xy(target.buttons().front().at), xy(click));
  press(control("sbu_stoptask"));
  press(control("sbu_taskexit"));
  EXPECT_TRUE(wait_until([&] { return !IsWindow(window); }));
}

// Image tasks written by the test, each with a script that clicks the target at a point of its
// own, and after them a task that plays at every tick: once it has played, every task before
// it has been looked at.
class ImageWatcher : public testing::Test {
 protected:
  struct Task {
    std::string name, keys;  // keys without img
    POINT clicks;
    std::string image;  // the bytes of jb_img\<name>.bmp
  };
  void start(const std::vector<Task>& tasks) {
    std::string file;
    std::vector<ProgramFile> files{{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")}};
    for (const Task& t : tasks) {
      file += "[" + t.name + "]\r\n" + t.keys + "img=" + t.name + ".bmp\r\n";
      files.push_back({"jb_rec\\" + t.name + ".ini", clicks_at(t.clicks)});
      files.push_back({"jb_img\\" + t.name + ".bmp", t.image});
    }
    file += "[tick]\r\nx=-100000\r\ny=-100000\r\nc=FFFFFFFF\r\nt=0\r\n";
    files.push_back({"jb_rec\\tick.ini", clicks_at(tick_)});
    files.push_back({"btask.ini", file});
    move_pointer({1200, 760});
    qzr_.emplace(files);
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
  }
  size_t clicks(POINT p) const {
    const auto buttons = target_.buttons();
    return static_cast<size_t>(std::count_if(buttons.begin(), buttons.end(), [&](const TargetEvent& e) {
      return e.message == WM_LBUTTONDOWN && xy(e.at) == xy(p);
    }));
  }
  bool ticks_pass(size_t n) {
    const size_t before = clicks(tick_);
    return wait_until([&] { return clicks(tick_) >= before + n; }, 30s);
  }

  static std::string plain() { return write_bmp(PatchWindow::pattern()); }
  TargetWindow target_{{{40, 60, 240, 200}, RGB(200, 200, 200)}};
  const POINT a_ = target_.point(20, 20), b_ = target_.point(60, 20), tick_ = target_.point(150, 100);
  // Right of the program's windows, which open in the middle of the screen.
  const RECT area_{900, 100, 1240, 700};
  std::optional<QzrProcess> qzr_;
};

TEST_F(ImageWatcher, ThreeStepsOfNoiseMatchAToleranceOfFiveAndNotTwo) {
  PatchWindow noisy({950, 200}, Look::kNoise3);
  ASSERT_NO_FATAL_FAILURE(start({{"v2", area_keys(area_) + "v=2\r\n", a_, plain()},
                                 {"v5", area_keys(area_) + "v=5\r\n", b_, plain()}}));

  EXPECT_TRUE(wait_until([&] { return clicks(b_) >= 1; }, 30s)) << "v=5 does not match three steps of noise; " << qzr_->text("Label_message");
  ASSERT_TRUE(ticks_pass(2)) << qzr_->state();
  EXPECT_EQ(clicks(a_), 0u) << "v=2 matches three steps of noise";
}

TEST_F(ImageWatcher, FourPerCentChangedMatchesAShareOf95AndNot100) {
  PatchWindow changed({1000, 400}, Look::kChanged4Percent);
  ASSERT_NO_FATAL_FAILURE(start({{"p100", area_keys(area_), a_, plain()},
                                 {"p95", area_keys(area_) + "p=95\r\n", b_, plain()}}));
  EXPECT_TRUE(wait_until([&] { return clicks(b_) >= 1; }, 30s)) << "p=95 does not match 4 % changed";
  ASSERT_TRUE(ticks_pass(2)) << qzr_->state();
  EXPECT_EQ(clicks(a_), 0u) << "p=100 matches 4 % changed";
}

TEST_F(ImageWatcher, ACorruptedImageIsNamedOnTheLineWhileTheOthersFireAndOneGoneFiresOnce) {
  std::string corrupt = plain();
  corrupt.resize(corrupt.size() / 2);
  std::optional<PatchWindow> patch(std::in_place, POINT{1050, 300});
  ASSERT_NO_FATAL_FAILURE(start({{"bad", area_keys(area_), a_, corrupt},
                                 {"gone", area_keys(area_) + "n=1\r\n", b_, plain()}}));
  ASSERT_TRUE(ticks_pass(3)) << qzr_->state();
  EXPECT_EQ(qzr_->text("Label_message"), "任务“bad”的图像无法读取");
  EXPECT_EQ(clicks(b_), 0u) << "played while the image is there";
  patch.reset();
  EXPECT_TRUE(wait_until([&] { return clicks(b_) >= 1; }, 30s)) << "no playback once the image went";
  ASSERT_TRUE(ticks_pass(3)) << qzr_->state();
  EXPECT_EQ(clicks(b_), 1u) << "played again without the image coming back";
  EXPECT_EQ(clicks(a_), 0u);
}

TEST_F(ImageWatcher, PlayingWhereFoundTheClickLandsOnThePatchAtItsNewPlaceNotAtTheRecordedPoint) {
  // Captured with its corner at (950, 150), the script clicking its centre; shown at (1100, 500).
  const POINT recorded{970, 170};
  ASSERT_NO_FATAL_FAILURE(start({{"where", area_keys(area_) + "o=1\r\nix=950\r\niy=150\r\n", recorded, plain()}}));
  PatchWindow patch({1100, 500});
  ASSERT_TRUE(wait_until([&] { return !patch.clicks().empty(); }, 30s))
      << "no click on the patch; " << qzr_->text("Label_message");
  EXPECT_EQ(xy(patch.clicks().front()), xy(POINT{1120, 520}));
}

TEST_F(ImageWatcher, TheWindowAnswersWithinItsSlicesWhileAWholeScreenSearchGoesOnAndAltFStopsIt) {
  // A 138 x 138 image of noise, absent, over the whole screen at a share of 50: about as much as
  // the bound lets one search do (a second or more here), in slices of 20 ms.
  Image noise{138, 138, {}};
  uint32_t seed = 12345;
  for (int i = 0; i < 138 * 138; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.pixels.push_back(seed >> 8 & 0xFFFFFF);
  }
  ASSERT_NO_FATAL_FAILURE(start({{"big", "x=0\r\ny=0\r\nt=0\r\nw=1280\r\nh=800\r\np=50\r\n", a_, write_bmp(noise)}}));
  ASSERT_TRUE(ticks_pass(1)) << qzr_->state();
  EXPECT_EQ(qzr_->text("Label_message"), "");
  // The window's answer to a message, again and again for three seconds of searching: loosely,
  // never as late as a whole search.
  HWND main = qzr_->main_window();
  double slowest = 0;
  for (const auto until = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < until;) {
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) << "the window does not answer";
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
    Sleep(5);
  }
  EXPECT_LT(slowest, 300) << "the window waited for a search";
  EXPECT_TRUE(press_until(kAlt, 'F', [&] { return qzr_->panel(2) == "任务:未启"; }, 1s)) << qzr_->panel(2);
  EXPECT_EQ(clicks(a_), 0u);
}

}  // namespace
}  // namespace qzr::e2e
